#include "core/uiseam.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
MessageHandler &messageHandler() { static MessageHandler h; return h; }
FileDialogHandler &fileDialogHandler() { static FileDialogHandler h; return h; }

QWidget *dialogParent() { return QApplication::activeWindow(); }
}

void SetMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }
void SetFileDialogHandler(FileDialogHandler handler) { fileDialogHandler() = std::move(handler); }

int MessageDlg(const QString &caption, const QString &text, TMsgDlgType type, int buttons)
{
    if (messageHandler())
        return messageHandler()(MessageRequest{caption, text, type, buttons});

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
    if (!set)
        set = QMessageBox::Ok;
    box.setStandardButtons(set);
    const int pressed = box.exec();
    for (const Map &m : map)
        if (pressed == m.qt)
            return m.result;
    return (buttons & mbCancel) ? mrCancel : ((buttons & mbNo) ? mrNo : mrCancel);
}

QString ConvertDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        if (name.isEmpty())
            continue;
        if (name.contains(QLatin1Char('(')) || pattern.isEmpty())
            out << name;
        else
            out << QStringLiteral("%1 (%2)").arg(name, QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

QStringList FileDialog(const FileDialogRequest &request)
{
    FileDialogRequest copy = request;
    return FileDialog(copy);
}

QStringList FileDialog(FileDialogRequest &request)
{
    if (fileDialogHandler())
        return fileDialogHandler()(request);

    QFileDialog dialog(dialogParent(), request.caption, request.initialDir,
                       ConvertDialogFilter(request.filter));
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
        break;
    case FileDialogRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const QStringList filters = dialog.nameFilters();
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0)
        request.filterIndex = chosen + 1;
    return dialog.selectedFiles();
}

namespace {
OpenUrlHandler &openUrlHandler() { static OpenUrlHandler h; return h; }
}

void SetOpenUrlHandler(OpenUrlHandler handler) { openUrlHandler() = std::move(handler); }

void OpenUrlExternally(const QString &fileOrAddress)
{
    if (openUrlHandler()) {
        openUrlHandler()(fileOrAddress);
        return;
    }
    const QUrl url = QFileInfo(fileOrAddress).isAbsolute() || QFileInfo::exists(fileOrAddress)
        ? QUrl::fromLocalFile(QFileInfo(fileOrAddress).absoluteFilePath())
        : QUrl(fileOrAddress);
    QDesktopServices::openUrl(url);
}
