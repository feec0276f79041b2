/*
 * Routes every message box, file dialog and desktop open through function slots held in
 * function-local statics, which exist from first use whatever order static initialisation runs in.
 * Each call tries the test handler first, then the default installed by the widget layer, then a
 * fixed fallback that shows nothing.
 */
#include "core/uiseam.h"


namespace {
MessageHandler &messageHandler() { static MessageHandler h; return h; }
FileDialogHandler &fileDialogHandler() { static FileDialogHandler h; return h; }
// What stands behind the seams when no test handler is installed: the real
// boxes, installed by the widget layer; without them nothing is shown.
MessageHandler &defaultMessageHandler() { static MessageHandler h; return h; }
FileDialogHandler &defaultFileDialogHandler() { static FileDialogHandler h; return h; }
DesktopOpener &defaultOpenUrlHandler() { static DesktopOpener h; return h; }
}

void SetDefaultDialogHandlers(MessageHandler message, FileDialogHandler fileDialog, DesktopOpener openUrl)
{
    defaultMessageHandler() = std::move(message);
    defaultFileDialogHandler() = std::move(fileDialog);
    defaultOpenUrlHandler() = std::move(openUrl);
}

void SetMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }
void SetFileDialogHandler(FileDialogHandler handler) { fileDialogHandler() = std::move(handler); }

int MessageDlg(const QString &caption, const QString &text, TMsgDlgType type, int buttons)
{
    if (messageHandler())
        return messageHandler()(MessageRequest{caption, text, type, buttons});

    if (defaultMessageHandler())
        return defaultMessageHandler()(MessageRequest{caption, text, type, buttons});
    // With no handler at all, the result is that of a closed box: mbYes|mbNo gives mrNo, and mbOK
    // alone gives mrCancel.
    return (buttons & mbCancel) ? mrCancel : ((buttons & mbNo) ? mrNo : mrCancel);
}

QString ConvertDialogFilter(const QString &filter)
{
    // The filter alternates name and pattern. "Text (*.txt)|*.txt;*.log" becomes "Text (*.txt
    // *.log)", because Qt separates patterns with blanks. A last name with no pattern is kept as
    // written, and an empty name drops its pair.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        if (name.isEmpty())
            continue;
        const int open = name.lastIndexOf(QLatin1Char('('));
        if (pattern.isEmpty()) {
            out << name;
        } else if (open >= 0 && name.endsWith(QLatin1Char(')'))) {
            // Qt filters by what the parentheses hold, so they must hold the
            // pattern: "All Files (*.*)" with "*" must also list names
            // without a dot.
            out << name.left(open) + QLatin1Char('(') + QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '))
                       + QLatin1Char(')');
        } else
            out << QStringLiteral("%1 (%2)").arg(name, QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

// Works on a copy, so the handler's write to filterIndex is thrown away.
QStringList FileDialog(const FileDialogRequest &request)
{
    FileDialogRequest copy = request;
    return FileDialog(copy);
}

QStringList FileDialog(FileDialogRequest &request)
{
    if (fileDialogHandler())
        return fileDialogHandler()(request);

    if (defaultFileDialogHandler())
        return defaultFileDialogHandler()(request);
    return {};
}

namespace {
OpenUrlHandler &openUrlHandler() { static OpenUrlHandler h; return h; }
}

void SetOpenUrlHandler(OpenUrlHandler handler) { openUrlHandler() = std::move(handler); }

// A test handler returns no result and counts as success. The default reports its own result, and
// with neither installed the call returns false.
bool OpenUrlExternally(const QString &fileOrAddress)
{
    if (openUrlHandler()) {
        openUrlHandler()(fileOrAddress);
        return true;
    }
    return defaultOpenUrlHandler() && defaultOpenUrlHandler()(fileOrAddress);
}
