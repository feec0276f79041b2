// The Scripts panel: one editor tab per open script, the shared find bar and
// highlighter, the lists of open and recent scripts.
#pragma once

#include "core/gui/vexmiraframe.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class TmyPageHeader;
class TOctavefile;
class TOctaveSession;
class TReplacerFrame;
class TScriptStatusBar;
class TSynOctaveHlFold;
namespace Ui { class TscriptsFrameUi; }

class TscriptsFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TscriptsFrame(QWidget *parent = nullptr);
    ~TscriptsFrame() override;

    // Find bar, highlighter and tab strip, then the scripts open at the
    // last exit; runs before the history panel's set-up.
    void Setup();

    // The parts every script shares.
    QTabWidget *scriptsnotebook = nullptr;
    TReplacerFrame *FindReplaceFrame = nullptr;
    TSynOctaveHlFold *ScriptsHighlighter = nullptr; // owned; lives as long as the panel
    TmyPageHeader *PageHeader = nullptr;
    TScriptStatusBar *Status = nullptr;
    QMenu *functionPopup = nullptr;
    QMenu *PopupPreviousFiles = nullptr;
    QMenu *Popupfolding = nullptr;
    QMenu *DebugPopup = nullptr;
    QMenu *PopupNotebook = nullptr;
    QMenu *ScriptPopup = nullptr;
    QToolButton *ToolBtn_fcn = nullptr;
    QToolButton *ToolBtn_folding = nullptr;
    QToolButton *Toolbtn_debugStack = nullptr;

    // Recently used script files, oldest first.
    QStringList RecentScripts;
    TOctavefile *ActiveScript = nullptr;
    // The open scripts in creation order.
    QList<TOctavefile *> ScriptFiles;

    // A new empty script, made active, the panel brought forward.
    // takeFocus: false where the program, not the user, opens the file, so
    // the keys stay where the user types.
    TOctavefile *NewFile(bool takeFocus = true);
    void OpenFiles();
    void AddfiletoPreviousFiles(const QString &fileName);
    void PopupPreviousFilesPopup();
    void PreviousFileClick(QAction *item);
    // Opens the scripts a list file names (one path per line) and deletes it.
    void OpenFromListFile(const QString &listFileName);
    void TabCloseClick(QWidget *page);
    void functionPopupPopup();
    // Opens the file in a new tab; a failed load is reported and leaves the
    // empty tab.
    TOctavefile *OpenInNewTab(const QString &fileName, bool takeFocus = true);
    // The open script with exactly this file name, or none.
    TOctavefile *FindScript(const QString &fileName) const;
    // Brings the script's tab forward; with takeFocus (the user asked for this
    // script) its editor gets the next key, as a newly opened one does.
    void Activate(TOctavefile *script, bool takeFocus = false);
    // A dropped script: every open tab of exactly that file comes forward;
    // without one the file opens in a new tab.
    void ShowOrOpen(const QString &fileName);
    // Closes from the last to the first (skipping the active one when told);
    // false when the user kept one, which stops the loop.
    bool CloseAll(bool exceptActive);
    bool AnyModified() const;

    // The active script's file; empty while no script with a file is active.
    QString ActiveScriptFileName() const;
    QString ActiveScriptCaption() const;
    QString SelectedScriptText() const;
    // The folder of a script file, with its trailing "/": empty when the
    // name is empty or names no existing file.
    static QString ExistingScriptFolder(const QString &fileName);

    // After each snapshot: the stack menu and the automatic opening of the
    // script of the frame Octave shows, which never takes the keys; then
    // every open script's marks.
    void UpdateDebugState();
    void UpdateDebugMarks();
    void StackMenuClick(QAction *item);
    // The user drives the debugger: a stop waiting behind the script the
    // user typed in comes forward, and so does the next stop.
    void BringStopForward();
    // The open script of the frame Octave shows, or none.
    TOctavefile *StoppedScript() const;
    // A stop waits behind the script in front for the user's next step.
    TOctavefile *StopBehind() const;
    // Follows the session's snapshots.
    void Listen(TOctaveSession *session);

    void BindActions() override;
    void FillActionState(TActionState &state) const override;
    // The window's edit commands go to the active script: the focus is in
    // it or elsewhere in this panel outside a text field, or nowhere.
    bool EditsActiveScript() const;
    void NoticeSettings() override;

private:
    TOctavefile *createScript(bool background);
    void showStop();
    void buildMenus();
    void buildToolBar();
    void adopt(TOctavefile *script);
    void scriptClosed(TOctavefile *script);
    void reopenStoredScripts();
    void setFoldingPicture(const char *actionName);

    std::unique_ptr<Ui::TscriptsFrameUi> ui;
    std::unique_ptr<TSynOctaveHlFold> FHighlighter;
    bool FSettingsOwner = false;
    QPointer<TOctavefile> m_stopBehind;
    bool m_followStop = false;
    QString m_stopPlace; // file and line of the stop last shown
};
