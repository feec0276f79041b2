// The history file on disk: reading it, writing it safely, the backup file
// that collects rolled-over histories, and where the history is saved.
#pragma once

#include "core/historylinelist.h"
#include "core/safefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The outcome of a file operation: ErrorText is what the user is told (the
// I/O error's text with the system's reason, or why the file was not read
// or written), Error the failure for a "File I/O error." box.
struct THistoryFileStatus {
    bool Ok = true;
    QString ErrorText;
    TFileError Error;
};

// Bytes as text: UTF-8 where they form it, every other byte as Latin-1, so
// no byte of an old history is lost. A leading byte-order mark is skipped.
QString DecodeHistoryText(const QByteArray &bytes);

// Lines of a text with LF or CRLF line ends; the final line end ends the
// last line rather than starting an empty one.
QStringList SplitHistoryLines(const QString &text);

// One history entry per line: a command holding line breaks (pasted text)
// becomes its lines, empty ones dropped.
QStringList HistoryEntriesOf(const QString &command);

// The most bytes a history file is read with, for a line limit.
qint64 MaxHistoryFileBytes(int maxLines);

// Reads a history file; a missing file reads as empty and is not an error.
// A file that is not a regular one, or is larger than MaxHistoryFileBytes
// of Maxlinecount, is not read: an error (logged) with the reason in words.
THistoryFileStatus LoadHistoryFile(const QString &fileName, THistoryLineList &lines);

// The lines from `from` on as UTF-8 joined by LF, the text an editor shows.
QByteArray HistoryEditorText(const THistoryLineList &lines, qsizetype from = 0);

// Writes every line with CRLF (lines read from a file as they were read,
// others in UTF-8) through a temporary file that replaces the old one only
// when everything was written: on failure the old file is untouched. The
// history is private: the file is 0600.
THistoryFileStatus SaveHistoryFile(const QString &fileName, const THistoryLineList &lines);

// Appends the lines (CRLF each) to the backup file, creating it (0600) when
// missing; a failed append leaves the file as it was.
THistoryFileStatus AppendHistoryBackup(const QString &backupFile, const THistoryLineList &lines);

// The configuration folder's "history.hst".
QString DefaultHistoryFile();

// "history_backup.hst" in the history file's folder; for an empty or blank
// name, in the default history file's folder.
QString HistoryBackupFileName(const QString &historyFile);

// Where the history goes at exit, from the History/File setting.
struct THistorySavePlan {
    enum Kind { Skip, Write, Ask };
    Kind Action = Skip;
    QString FileName;   // Write: the file (the setting takes it)
    QString InitialDir; // Ask: the save dialog's folder
};
THistorySavePlan PlanHistorySave(bool useHistoryFile, const QString &historyFile, const QString &configFolder);

// The texts of saving: the session log's lines and the error box's text.
QString HistorySavedLogLine(const QString &fileName);
QString HistorySaveErrorLogLine(const QString &errorText, const QString &fileName);
QString HistorySaveErrorMessage(const QString &errorText);
