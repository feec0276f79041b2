// The file clipboard on the system clipboard: Cut, Copy and Paste of the
// current-folder panel.
#pragma once

#include <QString>
#include <QStringList>

// Qt names clipboard formats by their MIME text, so registering only fixes
// that text for the run; kept for the start-up sequence.
QString RegisterFileClipboardFormat();

// Replaces the whole clipboard with the paths as a copy or a move. False,
// with errorText, when a path cannot go on the clipboard; nothing is put
// then. An empty list does nothing and counts as done.
bool PutFilesOnClipboard(const QStringList &paths, bool copy, QString &errorText);

// Pastes the clipboard's file list into target; pathsRead receives the
// paths read. False with errorText (one line per failed path) when any
// failed; true when the clipboard holds no file list of ours. The
// clipboard keeps its content.
bool PasteFiles(QStringList &pathsRead, const QString &target, QString &errorText);
