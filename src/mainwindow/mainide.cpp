#include "mainwindow/mainide.h"

#include "core/filenames.h"

#include "core/gui/dialogseam.h"
#include "core/gui/noticebar.h"

#include "core/octavesession.h"
#include "core/workspacesnapshot.h"

#include "core/conststrings.h"
#include "core/gui/consolepanel.h"
#include "core/globalvariables.h"
#include "core/helperscripts.h"
#include "core/octaveprocess.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/safefile.h"
#include "core/siblingfiles.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "editor/historypanel.h"
#include "environment/pluginmanager.h"
#include "editor/scriptspanel.h"
#include "editor/completionpopup.h"
#include "editor/replacebar.h"
#include "editor/octavefile.h"
#include "core/historylines.h"
#include "mainwindow/actionstates.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/mainwiring.h"
#include "mainwindow/ribbon.h"
#include "widgets/usertoolbar.h"
#include "core/gui/tips.h"
#include "mainwindow/pathbar.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <typeinfo>

TMainIDE *MainIDE = nullptr;

std::function<bool(const QString &, const QStringList &)> TMainIDE::StartLauncher =
    [](const QString &program, const QStringList &args) { return QProcess::startDetached(program, args); };

std::function<void(QWidget *, const QString &)> TMainIDE::ShowExceptionWindow = [](QWidget *parent,
                                                                                  const QString &text) {
    QDialog window(parent);
    window.setObjectName(QStringLiteral("ExceptionWindow"));
    window.setWindowTitle(QStringLiteral("Program Exception"));
    window.resize(600, 400);
    auto *layout = new QVBoxLayout(&window);
    auto *memo = new QPlainTextEdit(&window);
    memo->setReadOnly(true);
    memo->setPlainText(text);
    layout->addWidget(memo);
    ExecDialog(window);
};

TMainIDE::TMainIDE(QWidget *parent) : QMainWindow(parent)
{
    MainIDE = this;
    setObjectName(QStringLiteral("MainIDE"));
    LayoutRestored = false;
    setWindowTitle(QStringLiteral("Vexmira"));
    setAcceptDrops(true);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The ribbon's pages are switched by actions only, never by tabs.
    m_ribbon = new QStackedWidget(central);
    m_ribbon->setObjectName(QStringLiteral("PageControl1"));
    m_ribbon->setFixedHeight(RibbonHeight);
    layout->addWidget(m_ribbon);
    // What the program raises on its own waits there for a click.
    m_notices = new TNoticeBar(central);
    SetNoticeBar(m_notices);
    layout->addWidget(m_notices);
    m_host = new TPanelHost(central);
    m_host->setObjectName(QStringLiteral("PanelHost"));
    layout->addWidget(m_host, 1);
    setCentralWidget(central);

    scriptsFrame = new TscriptsFrame(m_host);
    // The history editor takes the scripts' highlighter.
    scriptsFrame->Setup();
    HistoryFrame = new THistoryFrame(m_host);
    HistoryFrame->Setup(scriptsFrame->ScriptsHighlighter);
    DirFilesFrame = new TDirFilesFrame(m_host);
    DirFilesFrame->CreateFileList();
    VarListFrame = new TVarListFrame(m_host);
    VarViewFrame = new TVarViewFrame(m_host);
    CurrentPathFrame = new TCurrentPathFrame(m_host);
    CurrentPathFrame->CreatePathBar();
    CurrentPathFrame->OnPathChange = [this](const QString &folder) { idedirspathSet(folder); };
    Session = new TOctaveSession(this);
    // A new Octave answers the lost one's question.
    connect(Session, &TOctaveSession::processStarted, m_notices,
            [this] { m_notices->Drop(QStringLiteral("reconnect")); });
    consoleFrame = new TconsoleFrame(m_host, Session);
    consoleFrame->SetHistory(HistoryFrame->Lines());
    consoleFrame->SetFindBar(new TReplacerFrame);
    InstallConsoleCompletion(consoleFrame);
    consoleFrame->DoonCreate();

    m_host->SetFrame(TFrameId::Scripts, scriptsFrame);
    m_host->SetFrame(TFrameId::History, HistoryFrame);
    m_host->SetFrame(TFrameId::DirFiles, DirFilesFrame);
    m_host->SetFrame(TFrameId::VarList, VarListFrame);
    m_host->SetFrame(TFrameId::VarView, VarViewFrame);
    m_host->SetFrame(TFrameId::CurrentPath, CurrentPathFrame);
    m_host->SetFrame(TFrameId::Console, consoleFrame);
    m_host->ServeLayoutToSettings();
    m_host->SetPlacementSource([this] { return Placement(); });
    if (TRibbon *ribbon = BuildRibbon(this)) {
        for (TVexmiraFrame *frame : Frames())
            frame->BindActions();
        BindActions();
        // The Open buttons offer the scripts panel's recent files too.
        for (const QString &page : {QStringLiteral("Tab_file"), QStringLiteral("Tab_scripts")})
            if (QToolButton *open = ribbon->Button(page, QStringLiteral("S_openfile"))) {
                open->setMenu(scriptsFrame->PopupPreviousFiles);
                open->setPopupMode(QToolButton::MenuButtonPopup);
            }
        if (QWidget *page = ribbon->Page(QStringLiteral("Tab_user"))) {
            UserToolbar = new Tmytoolbar(page);
            if (page->layout())
                page->layout()->addWidget(UserToolbar);
            if (AppSession)
                UserToolbar->LoadFromFile(AppSession->AppTempFolder() + QStringLiteral("local.ini"),
                                          QStringLiteral("usertoolbar"));
        }
    }
    WireMainWindow(this);
    connect(VarListFrame, &TVarListFrame::openVariableRequested, VarViewFrame, &TVarViewFrame::OpenVariableInViewer);

    if (GuideMessages)
        UserToolbarTipIndex = GuideMessages->AddTip(UserToolbarTipBody, UserToolbarTipTitle);
    // Every file the program writes, or has Octave write, is listed once
    // it is in place; the temporary files of saves still in work never.
    SetFileInPlaceHook([this](const QString &fileName) {
        if (DirFilesFrame)
            DirFilesFrame->FileInPlace(fileName);
    });
    connect(Session, &TOctaveSession::outputSettled, this, [] { SiblingFiles().Settle(); });
    // Once every command sent is answered, or Octave is gone, a save whose
    // file is still beside its target can no longer finish (interrupted
    // before it ran, or dropped): it goes.
    connect(Session, &TOctaveSession::busyChanged, this, [](bool busy) {
        if (!busy)
            SiblingFiles().DropAll();
    });
    connect(Session, &TOctaveSession::disconnected, this, [] { SiblingFiles().DropAll(); });
    DirFilesFrame->OpenScriptInEditor = [this](const QString &path) {
        scriptsFrame->ShowOrOpen(path);
        ShowFrame(rsscripts);
    };
    scriptsFrame->Listen(Session);
    // The file list shows the reported folder before the path bar does.
    connect(Session, &TOctaveSession::currentFolderChanged, DirFilesFrame, &TDirFilesFrame::ShowFolder);
    connect(Session, &TOctaveSession::currentFolderChanged, this, &TMainIDE::SetCurrentFolder);
    // A snapshot whose folder cannot be shown leaves no stale folder behind.
    connect(Session, &TOctaveSession::snapshotApplied, this, [this] {
        if (CurrentOctaveDir.isEmpty())
            SetCurrentFolder(QString());
    });
    // The design size, but never larger than the screen it opens on.
    QSize start(1200, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        start = start.boundedTo(screen->availableGeometry().size());
    resize(start);
}

QList<TVexmiraFrame *> TMainIDE::Frames() const
{
    QList<TVexmiraFrame *> frames;
    for (TVexmiraFrame *f : std::initializer_list<TVexmiraFrame *>{scriptsFrame, HistoryFrame, DirFilesFrame, VarListFrame,
                                                                  VarViewFrame, CurrentPathFrame, consoleFrame})
        if (f)
            frames << f;
    return frames;
}

TMainIDE::~TMainIDE()
{
    // The panels go before the window does: nothing may ask them for the
    // state of the actions as the focus leaves them.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (MainIDE == this) {
        MainIDE = nullptr;
        SetFileInPlaceHook({});
    }
}

bool TMainIDE::applySavedPlacement(const std::optional<TSavedLayout> &saved)
{
    TWindowPlacement place;
    if (saved) {
        QVector<QRect> screens;
        for (QScreen *s : QGuiApplication::screens())
            screens << s->availableGeometry();
        place = SaneWindowPlacement(*saved, screens);
    } else {
        // A first start: maximized, over the design size in the middle of
        // the screen, where un-maximizing puts it.
        place.Maximized = true;
        place.Bounds = QRect(QPoint(), size());
        if (const QScreen *where = screen()) {
            const QRect available = where->availableGeometry();
            place.Bounds.setSize(place.Bounds.size().boundedTo(available.size() * 4 / 5));
            place.Bounds.moveCenter(available.center());
        }
    }
    if (place.Bounds.isValid()) {
        // The position is the frame's, as the window system gives it to the
        // frame (a window placed by its client area comes back with its
        // title bar above the screen); the size is the client area's.
        move(place.Bounds.topLeft());
        resize(place.Bounds.size());
        m_checkFrame = true;
        // Until the window is seen un-maximized, the exit writes back what
        // was read: a start on a smaller screen leaves the larger one's
        // placement as it was.
        m_normalBounds = place.Bounds;
        if (saved)
            m_normalBounds = QRect(saved->IDELeft, saved->IDETop, saved->IDEWidth.value_or(place.Bounds.width()),
                                   saved->IDEHeight.value_or(place.Bounds.height()));
    }
    return place.Maximized;
}

void TMainIDE::LoadLayout()
{
    const std::optional<TSavedLayout> saved =
        AppSession ? ReadLayoutFile(AppSession->iniLoc()) : std::optional<TSavedLayout>();
    if (saved && !m_placed && applySavedPlacement(saved))
        setWindowState(windowState() | Qt::WindowMaximized);
    m_host->RestoreLayout(saved);
}

void TMainIDE::ShowAsLeft()
{
    // The state is asked for before the window is mapped: a window manager
    // takes a later change as the user's, and without one a maximize that
    // never happens would still be reported, and saved, as maximized.
    const std::optional<TSavedLayout> saved =
        AppSession ? ReadLayoutFile(AppSession->iniLoc()) : std::optional<TSavedLayout>();
    const bool maximized = applySavedPlacement(saved);
    m_placed = true;
    if (maximized)
        showMaximized();
    else
        showNormal();
}

TWindowPlacement TMainIDE::Placement() const
{
    TWindowPlacement placement = TPanelHost::PlacementOf(this);
    // Full screen is no state the next start takes: it keeps what it covers.
    if (windowState() & Qt::WindowFullScreen)
        placement.Maximized = m_maximizedUnderFullScreen;
    if (m_normalBounds.isValid())
        placement.Bounds = m_normalBounds;
    return placement;
}

namespace {

// Neither maximized, minimized nor full screen: the placement is the user's.
bool normalState(Qt::WindowStates state)
{
    return !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

} // namespace

void TMainIDE::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    keepNormalPlacement();
}

void TMainIDE::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    keepNormalPlacement();
}

void TMainIDE::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(e)->oldState();
    const Qt::WindowStates now = windowState();
    if ((now & Qt::WindowFullScreen) && !(old & Qt::WindowFullScreen))
        m_maximizedUnderFullScreen = old & Qt::WindowMaximized;
    if (!normalState(now)) {
        m_restoring = false;
        return;
    }
    if (!(old & (Qt::WindowMaximized | Qt::WindowFullScreen)) || !m_normalBounds.isValid())
        return;
    // A window manager restores the size it saw when the window was mapped,
    // which for a window that started maximized is the screen's: the
    // normal placement the user left is put back instead. Its answer to the
    // un-maximize comes in pieces and late under load, so the geometry is
    // judged once it has settled.
    m_restoring = true;
    m_restoreTries = 4;
    if (!m_restoreSettle) {
        m_restoreSettle = new QTimer(this);
        m_restoreSettle->setSingleShot(true);
        m_restoreSettle->setInterval(300);
        connect(m_restoreSettle, &QTimer::timeout, this, [this] { restoreNormalPlacement(true); });
    }
    m_restoreSettle->start();
}

void TMainIDE::restoreNormalPlacement(bool settled)
{
    if (!m_restoring)
        return;
    if (!normalState(windowState())) {
        m_restoring = false;
        return;
    }
    // The window manager's answer comes in pieces, and its size may be a
    // maximize's arriving before its state: only a geometry that has
    // settled is judged, and a request of ours never crosses its answer
    // (one still on its way when the user maximizes again would shrink
    // the maximized window).
    if (!settled) {
        m_restoreSettle->start();
        return;
    }
    const QRect now(frameGeometry().topLeft(), size());
    // A window manager that will not have it (a smaller screen) has the
    // last word after a few tries.
    if (now == m_normalBounds || m_restoreTries-- <= 0) {
        m_restoring = false;
        keepNormalPlacement();
        return;
    }
    m_restoreSettle->start();
    move(m_normalBounds.topLeft());
    resize(m_normalBounds.size());
}

void TMainIDE::keepNormalPlacement()
{
    if (m_restoring) {
        restoreNormalPlacement();
        return;
    }
    if (!isVisible() || !normalState(windowState()))
        return;
    const QRect frame = frameGeometry();
    const QScreen *where = screen();
    const QRect available = where ? where->availableGeometry() : QRect();
    // A window manager may send a maximize's new size before the state
    // that says so: a frame filling the screen is no normal placement.
    if (frame == available)
        return;
    if (m_checkFrame && frame != geometry() && available.isValid()) {
        // The frame of the placement restored is known now: all of it goes
        // on the screen, the title bar first.
        m_checkFrame = false;
        QRect fits = frame;
        fits.setSize(frame.size().boundedTo(available.size()));
        fits.moveLeft(std::clamp(fits.left(), available.left(), available.right() + 1 - fits.width()));
        fits.moveTop(std::clamp(fits.top(), available.top(), available.bottom() + 1 - fits.height()));
        if (fits != frame) {
            const QSize client = size() - (frame.size() - fits.size());
            m_normalBounds = QRect(fits.topLeft(), client);
            move(fits.topLeft());
            resize(client);
            return;
        }
    }
    m_normalBounds = QRect(frame.topLeft(), size());
}

void TMainIDE::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!LayoutRestored) {
        LoadLayout();
        LayoutRestored = true;
        consoleFrame->FocusConsole();
    }
    // Once the window is on the screen, so that what they open stands over it.
    if (m_commandLineFilesWaiting) {
        m_commandLineFilesWaiting = false;
        QTimer::singleShot(0, this, &TMainIDE::OpenCommandLineFiles);
    }
}

void TMainIDE::ShowFrame(const QString &caption)
{
    m_host->ShowFrame(caption);
}

namespace {

const QString folderNoticeKey = QStringLiteral("folder:");
const QString withheldNoticeKey = QStringLiteral("withheld:");
const QString searchPathNoticeKey = QStringLiteral("withheld-path:");

} // namespace

void TMainIDE::SetCurrentFolder(const QString &folder)
{
    if (CurrentPathFrame && CurrentPathFrame->idedirs)
        CurrentPathFrame->idedirs->SetPath(folder);
    // What was held back for another folder is told of no more.
    for (const QString &key : m_notices->Keys())
        if (key.startsWith(withheldNoticeKey) && !key.startsWith(withheldNoticeKey + folder + QLatin1Char('\n')))
            m_notices->Drop(key);
}

namespace {

// The files a folder holds, as many as a notice can name.
QString shownEntries(const QStringList &entries)
{
    const int shown = 12;
    QStringList names;
    for (const QString &entry : entries.mid(0, shown))
        names << ShownName(entry, 40);
    const QString list = names.join(QStringLiteral(", "));
    return entries.size() > shown ? FormatStr(rsfolderholdsmore, {list, QString::number(entries.size() - shown)})
                                  : list;
}

} // namespace

QString TMainIDE::FolderNoticeReason(const QString &reason) const
{
    const TFolderGuard::TUntrusted &u = Session->Untrusted();
    QStringList why;
    if (!u.OtherReason.isEmpty() || u.Entries.isEmpty())
        why << ShownName(u.OtherReason.isEmpty() ? reason : u.OtherReason, 200);
    if (!u.Entries.isEmpty())
        why << FormatStr1(rsfolderholds, shownEntries(u.Entries));
    return why.join(QStringLiteral(", and "));
}

QList<TNoticeChoice> TMainIDE::FolderNoticeChoices()
{
    return {{rsrestartoctave, [this] { Session->RestartInSafeFolder(); }}};
}

void TMainIDE::ShowFolderTrust(bool trusted, const QString &folder, const QString &reason)
{
    const QString shown = folder.isEmpty() ? QStringLiteral("(unknown)") : ShownName(folder);
    const QString way = Session->Untrusted().TakesCd ? rsleavebyrestart : rsleavebycd;
    const QString text =
        trusted ? QString() : FormatStr(rsfoldernottrusted, {shown, FolderNoticeReason(reason), way});
    for (QWidget *panel : std::initializer_list<QWidget *>{VarListFrame, VarViewFrame}) {
        if (!panel)
            continue;
        panel->setEnabled(trusted);
        panel->setToolTip(text);
    }
    if (CurrentPathFrame)
        CurrentPathFrame->setToolTip(text);
    RefreshActionStates(this);
    // A row that only a click answers: the user goes on typing meanwhile.
    if (trusted) {
        m_notices->DropAll(folderNoticeKey);
        m_notices->DropAll(withheldNoticeKey);
        m_notices->DropAll(searchPathNoticeKey);
        return;
    }
    m_notices->DropAll(folderNoticeKey);
    m_notices->Show(folderNoticeKey + folder, mtWarning, text, FolderNoticeChoices());
}

void TMainIDE::TellRequestWithheld(const QString &folder, const QString &reason, bool onSearchPath)
{
    const QString shown = folder.isEmpty() ? QStringLiteral("(unknown)") : ShownName(folder);
    const bool takesCd = !Session->FolderTrusted() && Session->Untrusted().TakesCd;
    const QString text = FormatStr(onSearchPath ? rsrequestwithheldpath : rsrequestwithheld,
                                   {shown, ShownName(reason, 300), takesCd ? rsleavebyrestart : rsleavebycd});
    // A folder of the search path stays one wherever Octave goes.
    m_notices->Show((onSearchPath ? searchPathNoticeKey : withheldNoticeKey) + folder + QLatin1Char('\n') + reason,
                    mtWarning, text, FolderNoticeChoices());
}

void TMainIDE::idedirspathSet(const QString &folder)
{
    ChangeOctaveDir(folder, true);
}

// ---- files ------------------------------------------------------------------

void TMainIDE::ApplicationProperties1DropFiles(const QStringList &fileNames)
{
    bool nonScript = false;
    for (const QString &name : fileNames) {
        const QString base = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot >= 0 ? base.mid(dot) : QString();
        if (ext == GetString(strScriptExt)) {
            if (scriptsFrame)
                scriptsFrame->ShowOrOpen(name);
            continue;
        }
        nonScript = true;
        const QString option = LoadOptionForFile(name);
        if (!option.isEmpty()) {
            LoadFileName = name;
            LoadVariablesFromFile(name, option);
        } else if (IsTextFile(name) && VariableCommandHooks.OpenImportFile) {
            VariableCommandHooks.OpenImportFile(name, QStringLiteral(" "));
        }
    }
    // The loads are the program's own requests: a command the user runs
    // meanwhile stays busy until its own prompt.
    if (nonScript)
        RequestVariables();
}

void TMainIDE::OpenCommandLineFiles()
{
    if (CommandLineFilesOpened)
        return;
    // Start-up connects before the window is shown: a dialog a file opens
    // (the import) would stand behind the window mapped after it.
    if (!isVisible()) {
        m_commandLineFilesWaiting = true;
        return;
    }
    QStringList files;
    for (const QString &arg : std::as_const(CommandLineFiles))
        if (IsExistingFile(arg))
            files << AbsolutePath(arg);
    if (!files.isEmpty())
        ApplicationProperties1DropFiles(files);
    CommandLineFilesOpened = true;
}

void TMainIDE::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TMainIDE::dropEvent(QDropEvent *e)
{
    QStringList files;
    for (const QUrl &url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (!files.isEmpty()) {
        ApplicationProperties1DropFiles(files);
        e->acceptProposedAction();
    }
}

// ---- closing -------------------------------------------------------------------

bool TMainIDE::FormCloseQuery()
{
    if (!scriptsFrame || !scriptsFrame->AnyModified())
        return true;
    MessageDlg(rswarning, rsfoundmodifiedfiles, mtWarning, mbOK);
    // The most recently opened first; the first save not done keeps the window.
    const QList<TOctavefile *> scripts = scriptsFrame->ScriptFiles;
    for (int i = int(scripts.size()) - 1; i >= 0; --i)
        if (scripts.at(i)->Modified() && !scripts.at(i)->Save(true))
            return false;
    return true;
}

void TMainIDE::endOctave()
{
    Session->connectionlosttimer()->stop();
    Session->StopPolling();
    Session->EndOctave();
    if (!CleanTempScriptsFolder())
        MessageDlg(rswarning, rstempfilesnotremoved, mtWarning, mbOK);
}

bool TMainIDE::CloseForRestart(QWidget *window)
{
    RestartRequested = true;
    if (window && window->close())
        return true;
    RestartRequested = false;
    return false;
}

bool TMainIDE::CloseForRestartKeepingSettings(QWidget *window)
{
    if (MainIDE)
        MainIDE->SkipSettingsSave = true;
    if (CloseForRestart(window))
        return true;
    // A refused close keeps the program running: what it changes from now
    // on is saved at its exit as usual.
    if (MainIDE)
        MainIDE->SkipSettingsSave = false;
    return false;
}

void TMainIDE::FocusConsole()
{
    if (consoleFrame)
        consoleFrame->FocusConsole();
}

void TMainIDE::ConnectOctave()
{
    if (Session && !IsOctaveRunning())
        Session->ConnectToOctave();
}

bool TMainIDE::FormClose()
{
    if (RestartRequested) {
        RestartRequested = false;
        const QString launcher = (AppSession ? AppSession->ExePath() : QString()) + GetString(strLauncherName);
        if (QFileInfo(launcher).isFile()) {
            // The launcher waits until this process has ended, so the new
            // instance reads what this one writes below.
            if (!StartLauncher(launcher, {GetString(strLauncherSwitch).trimmed(), QStringLiteral("--pid"),
                                          QString::number(QCoreApplication::applicationPid())})) {
                // Closing now would end the program instead of restarting it.
                MessageDlg(rserror,
                           QStringLiteral("Error : Vexmira can't start the vexmiramultilang executable") +
                               QStringLiteral("\r\n") + launcher + QStringLiteral("\r\n") +
                               (QFileInfo(launcher).isExecutable() ? QStringLiteral("Vexmira stays open.")
                                                                   : QStringLiteral("It is not executable. Vexmira stays open.")),
                           mtError, mbOK);
                return false;
            }
        } else if (MessageDlg(rserror,
                              QStringLiteral("Error : Vexmira can't find vexmiramultilang executable under") +
                                  QStringLiteral("\r\n") + launcher + QStringLiteral("\r\n") +
                                  QStringLiteral("Would you like to close Vexmira?"),
                              mtError, mbYes | mbNo) != mrYes) {
            return false;
        }
    }
    // The history's save may ask for a new file name, which the settings keep.
    if (HistoryFrame)
        HistoryFrame->SaveHistory();
    // A write that fails (a full disk) keeps the old file and says why;
    // the toolbar's save of the same file failing the same way says it once.
    TFileError settingsError;
    if (!SkipSettingsSave && !SaveSettings(&settingsError)) {
        if (settingsError.ClassName.isEmpty())
            WarnSettingsCannotBeSaved();
        else
            ShowFileIOError(settingsError.ClassName, settingsError.Message);
    }
    TFileError toolbarError;
    if (UserToolbar && AppSession && AppSession->ConfigWritable()
        && !UserToolbar->SaveToFile(AppSession->AppTempFolder() + QStringLiteral("local.ini"),
                                    QStringLiteral("usertoolbar"), &toolbarError)
        && toolbarError.Message != settingsError.Message)
        ShowFileIOError(toolbarError.ClassName, toolbarError.Message);
    FreePluginManager();
    endOctave();
    if (AppSession && !AppSession->EndSession(DeleteTempFileonExit))
        MessageDlg(rserror, rscannotdeletetemp + QLatin1Char('\n') + AppSession->UndeletedLogName() + QLatin1Char('\n')
                   + rsmaybeusedbyother, mtError, mbOK);
    m_closed = true;
    return true;
}

void TMainIDE::WarnSettingsCannotBeSaved()
{
    if (m_settingsWarned)
        return;
    m_settingsWarned = true;
    const QString folder = AppSession ? AppSession->AppTempFolder() : QString();
    MessageDlg(rswarning,
               QStringLiteral("Vexmira cannot write to its configuration folder") + QStringLiteral("\r\n") + folder
                   + QStringLiteral("\r\n") + QStringLiteral("Settings cannot be saved in this session."),
               mtWarning, mbOK);
}

void TMainIDE::closeEvent(QCloseEvent *e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    if (!FormCloseQuery() || !FormClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---- unhandled exceptions ----------------------------------------------------------

QString TMainIDE::DumpException(const std::exception *e)
{
    // No stack trace: by the time the exception reaches here, the frames
    // that threw it are gone, and those left say only that an event came.
    QString text = QStringLiteral("Program exception! \r\n\r\n");
    if (e)
        text += QStringLiteral("Exception class: ") + ExceptionClassName(e) + QStringLiteral("\r\nMessage: ")
                + QString::fromLocal8Bit(e->what()) + QStringLiteral("\r\n");
    return text;
}

void TMainIDE::ApplicationProperties1Exception(const std::exception *e)
{
    if (AppSession) {
        AppSession->LogException(e, QStringLiteral("___________DumpExceptionCallStack______________"));
    }
    const QString dump = DumpException(e);
    if (AppSession)
        AppSession->LogException(e, dump);

    ShowExceptionWindow(this, QStringLiteral("An Exception Occurred. Please see the following exception message. "
                                             "Please save it if you'd like to report it.\n\n") + dump);

    if (MessageDlg(rsquestion, QStringLiteral("Would you like to continue working?"), mtConfirmation,
                   mbYes | mbNo) != mrYes) {
        // Octave and the per-session scripts folder must not outlive us.
        endOctave();
        std::_Exit(1);
    }
    MessageDlg(rsinfo, QStringLiteral("The exception was written to the following log file.\r\n") +
                           (AppSession ? AppSession->GetLogfilename() : QString()),
               mtInformation, mbOK);
}
