// The real message box, file dialog and desktop opener behind the dialog
// seams, and the other services the widget layer gives the core.
#include "core/gui/widgetservices.h"

#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QUrl>

namespace {
QWidget *dialogParent() { return QApplication::activeWindow(); }

// Sets the icon from the type, turns the request's button bits into Qt standard buttons, runs the
// box modally, and maps the pressed button back to the seam's result code.
int showMessageBox(const MessageRequest &r)
{
    const QString &caption = r.caption;
    const QString &text = r.text;
    const TMsgDlgType type = r.type;
    const int buttons = r.buttons;
    QMessageBox box(dialogParent());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Each row links a seam button bit, its Qt button and its seam result; the same table turns
    // bits into buttons and the pressed button back into a result.
    struct Map { int bit; QMessageBox::StandardButton qt; int result; };
    static const Map map[] = {
        {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore}};
    QMessageBox::StandardButtons set;
    for (const Map &m : map)
        if (buttons & m.bit)
            set |= m.qt;
    // With no known bit set, the box gets a lone Ok, so it always has a way to be closed.
    if (!set)
        set = QMessageBox::Ok;
    box.setStandardButtons(set);
    const int pressed = box.exec();
    for (const Map &m : map)
        if (pressed == m.qt)
            return m.result;
    // A pressed value outside the table gives mrCancel, or mrNo when No was offered without
    // Cancel; for mbYes|mbNo that is mrNo.
    return (buttons & mbCancel) ? mrCancel : ((buttons & mbNo) ? mrNo : mrCancel);
}


// Sets up the dialog for the request's kind and returns the chosen paths, or an empty list when it
// is not accepted; on acceptance it writes the chosen filter back into request.filterIndex,
// counted from one.
QStringList showFileDialog(FileDialogRequest &request)
{
    QFileDialog dialog(dialogParent(), request.caption, request.initialDir,
                       ConvertDialogFilter(request.filter));
    // setDefaultSuffix takes the suffix without its dot, so ".txt" becomes "txt"; an empty result
    // sets no suffix.
    QString ext = request.defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext);
    switch (request.kind) {
    case FileDialogRequest::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
    case FileDialogRequest::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
    case FileDialogRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case FileDialogRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.fileName.isEmpty()) {
        // The name box takes a name: a proposed path opens its folder when
        // that exists, and its folder part never becomes part of the name
        // (the dialog would join it to the folder shown).
        const QFileInfo proposed(request.fileName);
        if (request.fileName.contains(QLatin1Char('/'))) {
            if (proposed.absoluteDir().exists())
                dialog.setDirectory(proposed.absolutePath());
            dialog.selectFile(proposed.fileName());
        } else {
            dialog.selectFile(request.fileName);
        }
    }
    const QStringList filters = dialog.nameFilters();
    // filterIndex counts from one: 2 selects filters.at(1), and 0 or a value past the list leaves
    // the dialog's own choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A selected filter not found in the list gives -1 and leaves filterIndex as it was.
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0)
        request.filterIndex = chosen + 1;
    return dialog.selectedFiles();
}


// A local file's address is made of its name's own bytes: one that is not
// UTF-8 would otherwise name another file.
QUrl localFileUrl(const QString &path)
{
    // A relative path is joined to the current folder, and the result is cleaned, before it is
    // encoded.
    const QString absolute =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    const QByteArray bytes = EncodeFileName(absolute);
    // When the encoded name equals its UTF-8 form, the standard conversion is used; otherwise the
    // raw bytes are percent-encoded with '/' left literal.
    if (bytes == absolute.toUtf8())
        return QUrl::fromLocalFile(absolute);
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
}

// False when the desktop has no program for it (no xdg-open, no browser).
bool openUrl(const QString &fileOrAddress)
{
    // An absolute path, or one that exists, opens as a local file; any other string is taken as an
    // address.
    const QUrl url = QDir::isAbsolutePath(fileOrAddress) || PathExists(fileOrAddress) ? localFileUrl(fileOrAddress)
                                                                                      : QUrl(fileOrAddress);
    return QDesktopServices::openUrl(url);
}

QString probeDefaultFontName()
{
    // Takes the first of these families that is installed, compared case-insensitively, and
    // otherwise the system's fixed-width font.
    const QStringList families = QFontDatabase::families();
    for (const char *name : {"Consolas", "Courier New"})
        if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}
}

// Registers the three dialog handlers with the seam and sets the probe that picks the default font
// name.
void InstallWidgetServices()
{
    SetDefaultDialogHandlers(showMessageBox, showFileDialog, openUrl);
    DefaultFontNameProbe = probeDefaultFontName;
}
