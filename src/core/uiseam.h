// The one seam through which every message box and file dialog of the
// system is shown. Tests install handlers so that no modal loop runs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Modal results, kept as the integers callers compare with.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                    mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8 };

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button set, a bit mask.
enum TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16,
                  mbRetry = 32, mbIgnore = 64 };

struct MessageRequest {
    QString caption;
    QString text;
    TMsgDlgType type = mtInformation;
    int buttons = mbOK;
};

using MessageHandler = std::function<int(const MessageRequest &)>;

// Shows a message box (or asks the installed handler) and returns the
// modal result of the button pressed; closing the box gives mrCancel, or
// mrNo when there is no Cancel button.
int MessageDlg(const QString &caption, const QString &text, TMsgDlgType type, int buttons);
// Installs a handler in place of the real box; an empty handler restores it.
void SetMessageHandler(MessageHandler handler);

struct FileDialogRequest {
    enum Kind { Open, OpenMany, Save, Folder };
    Kind kind = Open;
    QString caption;
    QString initialDir;
    QString filter;      // "Name (*.ext)|*.ext|..." as the callers write it
    QString defaultExt;  // with or without the dot
    QString fileName;    // proposed name
    int filterIndex = 1; // 1-based: the filter shown first, and after the dialog the one chosen
    // Save: the dialog itself asks before replacing a file; callers that
    // change the name afterwards ask themselves.
    bool confirmOverwrite = true;
};

using FileDialogHandler = std::function<QStringList(FileDialogRequest &)>;

// Returns the chosen files (one for Open, Save and Folder); empty when cancelled.
// The request's filterIndex is set to the filter the user left chosen.
QStringList FileDialog(FileDialogRequest &request);
QStringList FileDialog(const FileDialogRequest &request);
void SetFileDialogHandler(FileDialogHandler handler);

// "HTML File (*.html)|*.html|All (*.*)|*.*" -> "HTML File (*.html);;All (*.*)";
// the parentheses shown take the pattern: "All Files (*.*)|*" -> "All Files (*)".
QString ConvertDialogFilter(const QString &filter);

// Opens a local file or an address with the desktop's default program;
// false when no program could be started for it. A test's handler counts
// as having opened it.
using OpenUrlHandler = std::function<void(const QString &)>;
bool OpenUrlExternally(const QString &fileOrAddress);
void SetOpenUrlHandler(OpenUrlHandler handler);

// The real boxes and dialogs behind the seams, used when no handler above is
// installed; the widget layer installs them (InstallWidgetServices).
using DesktopOpener = std::function<bool(const QString &)>;
void SetDefaultDialogHandlers(MessageHandler message, FileDialogHandler fileDialog, DesktopOpener openUrl);
