// The small operations that many panels and dialogs share.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// ---- Shared helpers ------------------------------------------------------
extern bool ListSortDescending;

// Keys are 64-bit: file sizes in bytes pass 2^31 at 2 GiB.
struct TSortPair {
    qint64 Key;
    qint32 Index;
};

bool IOErrorText(int code, QString &text);
// The I/O result code standing for a file error of Qt's.
int IOResultOf(int qfileError, bool exists);
// The I/O result code standing for an errno value; one that none stands for
// is a write error when writing, else 0.
int IOResultOfErrno(int err, bool writing);
void OpenInDefaultBrowser(const QString &fileOrAddress);
bool IsScriptsFolderValid(const QString &folder);
bool FileExistsAndOpenable(const QString &fileName);
bool FileCanBeOpened(const QString &fileName);
// A file is text when its first up to 1024 bytes hold only tab, line feed,
// form feed, carriage return, the end-of-file mark and bytes 32 to 255 (a
// byte-order mark skipped; zero bytes allowed after a UTF-16 one); an empty
// file is text; a full sample without line ends is not.
bool IsTextFile(const QString &fileName);
bool IsTextSample(const QByteArray &sample);
// The text of a grid rectangle (tab between cells, CR LF between rows).
QString GridRectangleText(const QVector<QStringList> &rows);
void ForceFileExtension(const QString &fileName, const QString &ext, QString &outFileName);
QString StripTrailingDelimiter(const QString &path, bool addBack);
QString GetField(const QString &separator, const QString &text, int n);
void ShellSortPairs(QVector<TSortPair> &pairs, int lastIndex);
int ClampedFontSize(int size, int step);
bool IsOctaveRunning();
QString FormatStr1(const QString &fmt, const QString &a);
QString FormatStr2(const QString &fmt, const QString &a, const QString &b);
QString FormatStr3(const QString &fmt, const QString &a, const QString &b, const QString &c);
QString FormatStr5(const QString &fmt, const QString &a, const QString &b, const QString &c,
                   const QString &d, const QString &e);
// printf-style %s and %d filled in order with the given texts; %% is a percent sign.
QString FormatStr(const QString &fmt, const QStringList &args);

// The name of a QFileDevice::FileError as the File I/O box shows it.
QString FileErrorClassName(int qfileError);
// The "Error" box for a failed file operation: "File I/O error.", class, message.
void ShowFileIOError(const QString &className, const QString &message);
