// The main window: the seven panels in their layout, the close sequence,
// dropped and command-line files, and the unhandled-exception handler.
#pragma once

#include <QMainWindow>
#include <QSet>
#include <QList>
#include <QStringList>
#include <functional>
#include <exception>
#include <optional>

class QTimer;

class TconsoleFrame;
class TOctaveSession;
class TVexmiraFrame;
class THistoryFrame;
class TscriptsFrame;
class TDirFilesFrame;
class TVarListFrame;
class TVarViewFrame;
class TCurrentPathFrame;
class TPanelHost;
class QStackedWidget;
class Tmytoolbar;
class TNoticeBar;
struct TNoticeChoice;
struct TSavedLayout;
struct TWindowPlacement;

class TMainIDE : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainIDE(QWidget *parent = nullptr);
    ~TMainIDE() override;

    bool CommandLineFilesOpened = false;
    bool LayoutRestored = false;
    THistoryFrame *HistoryFrame = nullptr;
    TscriptsFrame *scriptsFrame = nullptr;
    TDirFilesFrame *DirFilesFrame = nullptr;
    TVarListFrame *VarListFrame = nullptr;
    TVarViewFrame *VarViewFrame = nullptr;
    TCurrentPathFrame *CurrentPathFrame = nullptr;
    TconsoleFrame *consoleFrame = nullptr;
    // The Octave session the console shows and the panels listen to.
    TOctaveSession *Session = nullptr;
    bool SkipSettingsSave = false;
    int UserToolbarTipIndex = -1;
    Tmytoolbar *UserToolbar = nullptr;
    TPanelHost *Panels() const { return m_host; }

    // Files named on the command line; opened once, after the first connection.
    QStringList CommandLineFiles;
    void OpenCommandLineFiles();
    void ApplicationProperties1DropFiles(const QStringList &fileNames);
    void SetCurrentFolder(const QString &folder);
    // The folder Octave is in took, or stopped taking, the program's own
    // requests: the panels they feed are greyed meanwhile, and the user is
    // told why once for each folder.
    void ShowFolderTrust(bool trusted, const QString &folder, const QString &reason);
    // A command of the program's own was not sent for what the folder holds.
    void TellRequestWithheld(const QString &folder, const QString &reason, bool onSearchPath = false);
    // Where the program's unasked notices and questions wait for a click.
    TNoticeBar *Notices() const { return m_notices; }
    void idedirspathSet(const QString &folder);
    void ShowFrame(const QString &caption);

    // Closes window for a restart; a refused close (a kept script, the
    // launcher not started) leaves no restart pending for a later exit.
    static bool CloseForRestart(QWidget *window);
    // The same after the settings were read from a file: the exit writes
    // none of its own over them, unless the close is refused.
    static bool CloseForRestartKeepingSettings(QWidget *window);
    // The console takes the keys.
    void FocusConsole();
    // Octave starts with the settings as they are now, unless one runs.
    void ConnectOctave();
    // The close question and the close sequence; false when the close is refused.
    bool FormCloseQuery();
    bool FormClose();
    // Tells the user, once a run, that the settings cannot be saved.
    void WarnSettingsCannotBeSaved();
    // The handler of every exception that no code caught.
    void ApplicationProperties1Exception(const std::exception *e);
    static QString DumpException(const std::exception *e);

    // Test seams: where the restart launcher is started (path, arguments),
    // and how the exception dump is shown.
    static std::function<bool(const QString &, const QStringList &)> StartLauncher;
    static std::function<void(QWidget *parent, const QString &text)> ShowExceptionWindow;

    // Shows the window as it was left at the last exit: its bounds, and
    // maximized only when it was; maximized at a first start, over bounds
    // in the middle of the screen.
    void ShowAsLeft();
    // What the exit saves: maximized or not, and the bounds the window has
    // when it is neither, its frame's top left and its client size, also
    // while it is maximized.
    TWindowPlacement Placement() const;

    // Binds the actions no panel owns, after every panel bound its own.
    void BindActions();
    // The frames in creation order.
    QList<TVexmiraFrame *> Frames() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void bind(const char *actionName, std::function<void()> handler);
    void LoadLayout();
    // Sets the saved bounds (the middle of the screen without any);
    // whether the window was left maximized.
    bool applySavedPlacement(const std::optional<TSavedLayout> &saved);
    // Follows the bounds the window has while it is neither maximized nor
    // minimized; once the frame of a restored placement is known, keeps it
    // on the screen.
    void keepNormalPlacement();
    // Leaving maximized or full screen: puts the normal placement back once
    // the window manager's own answer has settled.
    void restoreNormalPlacement(bool settled = false);
    void endOctave();
    QString FolderNoticeReason(const QString &reason) const;
    QList<TNoticeChoice> FolderNoticeChoices();

    TPanelHost *m_host = nullptr;
    QStackedWidget *m_ribbon = nullptr;
    bool m_closed = false;
    bool m_settingsWarned = false;
    bool m_placed = false; // the saved placement was applied before the show
    QRect m_normalBounds;  // the frame's top left and the client size when neither maximized nor minimized
    bool m_checkFrame = false; // the frame of the placement restored is still to be seen
    TNoticeBar *m_notices = nullptr;
    bool m_restoring = false;  // leaving maximized: the normal placement is being put back
    int m_restoreTries = 0;
    QTimer *m_restoreSettle = nullptr; // no geometry change for a while: the window manager has answered
    bool m_maximizedUnderFullScreen = false; // the window was maximized when it went full screen
    bool m_commandLineFilesWaiting = false; // the connection ended before the first show
};

extern TMainIDE *MainIDE;
