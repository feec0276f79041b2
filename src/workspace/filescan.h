// Scanning one folder for the file list: the entries in their order, the
// texts of their rows and the size texts the Size sort reads back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// One scanned directory entry while a scan sorts its results.
struct TFileItem {
    QString Name;
    bool IsFolder = false;
};

// Byte-wise comparison with a-z taken as A-Z: "_x" sorts after letters,
// "abc" before "abcd". Negative, zero or positive.
int CompareFileNames(const QByteArray &a, const QByteArray &b);
int CompareFileItemsByName(const TFileItem &a, const TFileItem &b);
int CompareFileItemsFoldersFirst(const TFileItem &a, const TFileItem &b);

enum class TScanOrder { None, ByName, FoldersFirst };
enum TEntryKind { ekFolders = 1, ekNonFolders = 2, ekHidden = 4 };
constexpr int AllEntryKinds = ekFolders | ekNonFolders | ekHidden;

// The entries of folder matching the masks (separated by ";", "*" and "?"
// wildcards, case-sensitive; blank means "*"), without "." and "..". An
// entry is a folder when it is one or links to one; a name beginning with
// a dot is hidden. Runs to the end without yielding.
QVector<TFileItem> ScanFolder(const QString &folder, const QString &mask, TScanOrder order, int kinds);

// Wildcard match of a whole name: "*" any run, "?" one character.
bool MaskMatches(const QString &mask, const QString &name);

// The row texts of one entry of the file list.
struct TFileRow {
    QString Name;
    QString SizeText;
    QString TypeText;     // the extension with its dot, or empty
    QString ModifiedText; // empty for folders and unreadable times
    bool IsFolder = false;
};

// Scans folder (folders first, every kind) into rows; the program's own
// files that a save has not yet put in place are left out.
QVector<TFileRow> ScanFileRows(const QString &folder);

// "1023 bytes", "1 kB", "5120 MB" (integer division); -1 gives "-1 bytes".
QString FileSizeText(qint64 size);
// Reads a size text back; anything unknown counts as 0.
qint64 SizeTextToBytes(const QString &text);
// The extension of a name from its last dot; a leading dot starts none.
QString NameExtension(const QString &name);
// Date and time in the system's short date and long time format, without
// a time-zone suffix.
QString ShortDateLongTimeText(const class QDateTime &time);
