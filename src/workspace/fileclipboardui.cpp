// The file clipboard on the system clipboard: Cut, Copy and Paste of the
// current-folder panel.
#include "workspace/fileclipboardui.h"

#include "workspace/fileclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString RegisterFileClipboardFormat()
{
    return FileClipboardFormat;
}

bool PutFilesOnClipboard(const QStringList &paths, bool copy, QString &errorText)
{
    // Cleared first so a message left from an earlier call never reads as this call's refusal.
    errorText.clear();
    if (paths.isEmpty())
        return true;
    // On refusal errorText receives the refused lines, and the clipboard keeps what it held.
    QMimeData *data = FileClipboardMimeData(paths, copy, &errorText);
    if (!data)
        return false;
    // The clipboard takes ownership of data.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool PasteFiles(QStringList &pathsRead, const QString &target, QString &errorText)
{
    errorText.clear();
    const TFileClipboardContent content = ParseFileClipboard(QGuiApplication::clipboard()->mimeData());
    // Appended, so entries already in the caller's list stay.
    pathsRead << content.Paths;
    return PasteFileContent(content, target, errorText);
}
