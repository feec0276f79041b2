// The file clipboard's data and the copy, move and naming rules of Paste.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

// The private clipboard format.
extern const QString FileClipboardFormat; // "Application/vexmira"

// The bytes for the clipboard: "c" (copy) or "x" (move) before the first
// path, every path ended by CR LF; each path as the bytes the file system
// holds (UTF-8 for every name that is UTF-8).
QByteArray FileClipboardBytes(const QStringList &paths, bool copy);
// The clipboard data for the paths, or nullptr when there are none or any
// path holds a line break (that path could never be read back whole);
// refused receives path + " cannot be copied." lines for those.
QMimeData *FileClipboardMimeData(const QStringList &paths, bool copy, QString *refused = nullptr);

struct TFileClipboardContent {
    bool Valid = false; // the data is ours and holds at least one path
    bool Copy = false;
    QStringList Paths;
};
// Reads the data back. Data whose every line is not an absolute path is
// not taken: a foreign writer's text must never name what gets moved.
TFileClipboardContent ParseFileClipboard(const QMimeData *data);
TFileClipboardContent ParseFileClipboardBytes(const QByteArray &bytes);

// The first free name for a copy of path: path itself when free; a file's
// b + "_copy" + e, then b + "_copy (1)" + e ...; a folder's path + "_copy",
// then path + "_copy (1)" ... A leading dot starts no extension. A name is
// free only when nothing holds it.
QString UniqueCopyName(const QString &path);

// Copies a whole folder: its folders (empty ones too), files with their
// times, links as links. True when everything was copied.
bool CopyFolderTree(const QString &source, const QString &destination);

// Copy and move into the target folder; errorText collects one line per
// path that failed (" cannot be copied." or " is not found on disk.", and
// for a move to another file system whose source stayed, where its copy is).
// A folder is never copied or moved into itself or below it; a move into
// the folder the entry is in already leaves it as it is.
bool CopyFileList(const QStringList &paths, const QString &target, QString &errorText);
bool MoveFileList(const QStringList &paths, const QString &target, QString &errorText);

// Pastes the content into target. Returns false with errorText when any
// path failed; true (and nothing done) for content that is not valid.
bool PasteFileContent(const TFileClipboardContent &content, const QString &target, QString &errorText);
