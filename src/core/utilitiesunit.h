// The session object with its folders and session log, and the small
// operations that many panels and dialogs share.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <exception>
#include <memory>


// Pascal-style Trim: removes blanks and control characters at both ends.
QString TrimBlanks(const QString &s);

// The session log: one line per entry in the event-log format.
class TEventLog
{
public:
    enum EventType { etInfo, etError, etCustom };

    explicit TEventLog(const QString &fileName);
    bool Active() const { return m_active; }
    QString FileName() const { return m_fileName; }
    void Open();
    void Close();
    // The entry times over, in one write: a caller tracing each of many
    // items must not pay a write and a flush for each.
    void Log(EventType type, const QString &message, int customNumber = 0, int times = 1);
    // The line written for an entry, without its line end.
    static QString FormatLine(EventType type, const QString &message, int customNumber, const QString &timeStamp);

private:
    QString m_fileName;
    bool m_active = false;
};

// Describes an exception for the log: its class, its module and its message.
struct TExceptionInfo {
    QString ClassName;
    QString UnitName;
    QString Message;
};

class TvexmiraSession
{
public:
    // Folders may be given for tests; empty means the real ones.
    explicit TvexmiraSession(const QString &exePath = QString(), const QString &configFolder = QString());
    ~TvexmiraSession();

    TEventLog *SessionLog() const { return m_log.get(); }
    bool ErrorOccured() const { return m_errorOccured; }
    void SetErrorOccured(bool v) { m_errorOccured = v; }
    QString AppTempFolder() const { return m_appTempFolder; }
    void SetAppTempFolder(const QString &f) { m_appTempFolder = f; }
    QString Logfilename() const { return GetLogfilename(); }
    QString GetLogfilename() const;
    QString ExePath() const { return m_exePath; }
    QString iniLoc() const { return m_iniLoc; }
    QString TempScriptsFolder() const { return m_tempScriptsFolder; }
    void SetTempScriptsFolder(const QString &f) { m_tempScriptsFolder = f; }
    QString HelpFolder() const { return m_helpFolder; }
    // False when the configuration folder could not be made or written to
    // at start: nothing can be saved there in this session.
    bool ConfigWritable() const { return m_configWritable; }
    // Tests make a writable folder count as read-only with this (a test
    // run as root can write everywhere).
    static bool SimulateReadOnlyConfig;

    void StartSessionLog();
    // Ends the log and removes its file when the settings ask so; false when
    // the file stayed (its name in UndeletedLogName(), for the caller's box).
    bool EndSession();
    QString UndeletedLogName() const { return m_undeletedLog; }
    void LogText(const QString &message);
    void LogNumber(qint64 number, int times = 1);
    void LogException(const TExceptionInfo *e, const QString &context);
    void LogException(const std::exception *e, const QString &context);
    QString InitialDir(const QString &folder) const;
    void ShowHelpPage(const QString &page) const;

    // The first free session log name in the temporary folder.
    static QString FreeLogFileName(const QString &tempFolder);

private:
    std::unique_ptr<TEventLog> m_log;
    bool m_errorOccured = false;
    bool m_ended = false;
    QString m_iniLoc;
    QString m_appTempFolder;
    QString m_exePath;
    QString m_tempScriptsFolder;
    QString m_helpFolder;
    bool m_configWritable = true;
    QString m_undeletedLog;
};

extern TvexmiraSession *AppSession;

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
