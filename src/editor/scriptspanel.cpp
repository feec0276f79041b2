// The Scripts panel: one editor tab per open script, the shared find bar and
// highlighter, the lists of open and recent scripts.
#include "editor/scriptspanel.h"

#include "core/dialogfolder.h"
#include "core/filenames.h"

#include "core/debugcommands.h"
#include "ui_scriptspanel.h"

#include "core/actionstate.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/octavesession.h"
#include "core/gui/editwidget.h"
#include "core/gui/noticebar.h"
#include "core/gui/actionregistry.h"
#include "core/gui/consolepanel.h"
#include "core/gui/editorprint.h"
#include "core/gui/qtcolor.h"
#include "core/tcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "editor/octavefile.h"
#include "editor/scriptstatusbar.h"
#include "core/octavehighlighter.h"
#include "editor/gotoline.h"
#include "editor/replacebar.h"
#include "mainwindow/mainide.h"
#include "widgets/icons.h"
#include "widgets/tabstrip.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPalette>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Paths name the same file when their canonical forms are equal (the
// absolute form for a file that is gone); case counts.
QString ComparablePath(const QString &fileName)
{
    return CanonicalFolder(fileName); // on the name's own bytes; files too
}

// Empty names never match, not even two empty ones. Names that differ only as strings still match
// when their ComparablePath results are equal, and the plain comparison first spares the canonical
// lookup when the strings already agree.
bool SamePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && (a == b || ComparablePath(a) == ComparablePath(b));
}

// A thin wrapper over SendScintilla that narrows the result to long. w and l default to 0 for
// messages that take no arguments.
long Send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}

// A line is blank when every byte from its start to its end, line end excluded, is 32 or less, so
// spaces, tabs and control bytes count as blank. An empty line is blank because the loop never
// runs.
bool BlankLine(QsciScintilla *ed, long line)
{
    const long from = Send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long to = Send(ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    // The byte is cast to unsigned char so bytes of 128 and up, such as UTF-8 continuation bytes,
    // count as text rather than as negative values.
    for (long p = from; p < to; ++p)
        if (static_cast<unsigned char>(Send(ed, QsciScintillaBase::SCI_GETCHARAT, p)) > 32)
            return false;
    return true;
}

// Menu entries that run main-window actions; "-" is a separator, a name in
// braces opens a submenu that the next names fill up to "}".
void FillMenu(QMenu *menu, const QStringList &entries)
{
    // The stack's last entry is the menu being filled; it starts with the top menu. For
    // {"{Select", "S_selectall", "}"}, the stack gets a "Select" submenu, S_selectall goes into
    // it, and "}" drops back to the top menu.
    QList<QMenu *> stack{menu};
    for (const QString &e : entries) {
        if (e == QLatin1String("-")) {
            stack.last()->addSeparator();
        } else if (e.startsWith(QLatin1Char('{'))) {
            // The caption is the entry with its leading brace removed, so "{Script Path" opens a
            // submenu titled "Script Path".
            stack << stack.last()->addMenu(e.mid(1));
        } else if (e == QLatin1String("}")) {
            stack.removeLast();
        } else if (QAction *a = FindAction(e)) {
            stack.last()->addAction(a);
        }
    }
}

} // namespace

// The constructor builds the form, copies its widgets into members, creates the six menus and the
// three drop-down buttons, and wires the context menus. The find bar, highlighter and reopened
// scripts come later, in Setup.
TscriptsFrame::TscriptsFrame(QWidget *parent)
    : TVexmiraFrame(parent), ui(std::make_unique<Ui::TscriptsFrameUi>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("scriptsFrame"));
    setWindowTitle(rsscripts);
    // The panel's window colour comes from Background_color. Auto-fill makes Qt paint that colour
    // behind the children.
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    setAutoFillBackground(true);

    scriptsnotebook = ui->scriptsnotebook;
    PageHeader = ui->PageHeader;
    Status = ui->Status;
    // The tab strip above draws the pages; the page control's own tabs stay hidden.
    scriptsnotebook->tabBar()->hide();
    PageHeader->setObjectName(QStringLiteral("PageHeader"));

    // Each menu is a child of the frame and goes with it. Only the function and previous-files
    // menus fill themselves on aboutToShow; buildMenus and UpdateDebugState fill the others.
    functionPopup = new QMenu(this);
    functionPopup->setObjectName(QStringLiteral("functionPopup"));
    PopupPreviousFiles = new QMenu(this);
    PopupPreviousFiles->setObjectName(QStringLiteral("PopupPreviousFiles"));
    Popupfolding = new QMenu(this);
    Popupfolding->setObjectName(QStringLiteral("Popupfolding"));
    DebugPopup = new QMenu(this);
    DebugPopup->setObjectName(QStringLiteral("DebugPopup"));
    PopupNotebook = new QMenu(this);
    PopupNotebook->setObjectName(QStringLiteral("PopupNotebook"));
    ScriptPopup = new QMenu(this);
    ScriptPopup->setObjectName(QStringLiteral("ScriptPopup"));
    connect(functionPopup, &QMenu::aboutToShow, this, &TscriptsFrame::functionPopupPopup);
    connect(PopupPreviousFiles, &QMenu::aboutToShow, this, &TscriptsFrame::PopupPreviousFilesPopup);

    // Each button is a direct child of the frame whose object name matches an entry in
    // buildToolBar's list. buildToolBar finds the buttons that way with FindDirectChildrenOnly, so
    // the names must stay in step.
    const auto dropDown = [this](const char *name, const QString &hint, QMenu *menu) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setAutoRaise(true);
        // Enabled by the action-state timer once there is something to show.
        b->setEnabled(false);
        return b;
    };
    ToolBtn_fcn = dropDown("ToolBtn_fcn", QStringLiteral("Show functions"), functionPopup);
    ToolBtn_fcn->setIcon(RibbonIcon(QStringLiteral("format-justify-left#3584e4")));
    Toolbtn_debugStack = dropDown("Toolbtn_debugStack", QStringLiteral("Debugging Stack"), DebugPopup);
    Toolbtn_debugStack->setIcon(RibbonIcon(QStringLiteral("format-justify-fill#3584e4")));
    // The folding button gets no icon here; setFoldingPicture gives it the icon of the fold or
    // unfold action when the toolbar is built.
    ToolBtn_folding = dropDown("ToolBtn_folding", QStringLiteral("Folding.."), Popupfolding);

    // A right click on the tab header or on the notebook opens PopupNotebook where the click was,
    // mapped to screen coordinates.
    for (QWidget *w : {static_cast<QWidget *>(PageHeader), static_cast<QWidget *>(scriptsnotebook)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { PopupNotebook->popup(w->mapToGlobal(pos)); });
    }
}

TscriptsFrame::~TscriptsFrame()
{
    // FSettingsOwner is set only in Setup, once the providers exist. The lists are read through
    // the providers while they still work, and then the providers are cleared, because each
    // captures this.
    if (FSettingsOwner) {
        // Settings saved after this panel has gone still get its lists.
        StoredOpenScripts = SettingsProviders.openScripts();
        StoredActiveScript = SettingsProviders.activeScript();
        StoredRecentScripts = RecentScripts;
        SettingsProviders.openScripts = nullptr;
        SettingsProviders.activeScript = nullptr;
        SettingsProviders.recentScripts = nullptr;
    }
    // The scripts go first: their tabs live in the notebook.
    const QList<TOctavefile *> scripts = ScriptFiles;
    ScriptFiles.clear();
    ActiveScript = nullptr;
    qDeleteAll(scripts);
    // The editors' lexers use the highlighter, which goes with this object.
    while (scriptsnotebook->count() > 0)
        delete scriptsnotebook->widget(0);
}

// Setup runs once: FindReplaceFrame doubles as the flag. The find bar and highlighter must exist
// before reopenStoredScripts, because createScript hands both to every script. The settings
// providers are installed last.
void TscriptsFrame::Setup()
{
    if (FindReplaceFrame)
        return;
    // The bar starts hidden as a child of the frame. PlaceIn and Attach move it into a script's
    // tab when it is needed. This is the bar that records its searches for F3.
    FindReplaceFrame = new TReplacerFrame(this);
    FindReplaceFrame->setObjectName(QStringLiteral("FindReplaceFrame"));
    FindReplaceFrame->SetRecordsLastSearch(true);
    FindReplaceFrame->hide();

    // FHighlighter owns the highlighter; ScriptsHighlighter is the plain pointer shared with each
    // script and with NoticeSettings.
    FHighlighter = std::make_unique<TSynOctaveHlFold>();
    ScriptsHighlighter = FHighlighter.get();
    ApplyHighlighterSettings(*ScriptsHighlighter);

    // The header draws the notebook's tabs and is repainted on every page change.
    PageHeader->PageControl = scriptsnotebook;
    connect(PageHeader, &TmyPageHeader::OnCloseTab, this, &TscriptsFrame::TabCloseClick);
    connect(scriptsnotebook, &QTabWidget::currentChanged, PageHeader, qOverload<>(&QWidget::update));
    PageHeader->update();

    // The list is emptied so the loads in reopenStoredScripts start from nothing; that function
    // then puts the remembered list back.
    RecentScripts.clear();
    reopenStoredScripts();

    FSettingsOwner = true;
    // Files are listed in tab order, not in ScriptFiles order. Untitled scripts and scripts whose
    // file no longer exists are left out: tabs [untitled, a.m, deleted b.m] give [a.m].
    SettingsProviders.openScripts = [this] {
        QStringList files;
        for (int i = 0; i < scriptsnotebook->count(); ++i)
            for (const TOctavefile *s : std::as_const(ScriptFiles))
                if (s->TabSheet == scriptsnotebook->widget(i) && s->HasFile && IsExistingFile(s->FileName))
                    files << s->FileName;
        return files;
    };
    // Empty when no script is active or the active one has no file yet.
    SettingsProviders.activeScript = [this] {
        return ActiveScript && ActiveScript->HasFile ? ActiveScript->FileName : QString();
    };
    SettingsProviders.recentScripts = [this] { return RecentScripts; };
}

void TscriptsFrame::reopenStoredScripts()
{
    // The stored lists are taken and cleared before any file opens. Each open, even one that
    // fails, adds exactly one script.
    const QStringList files = StoredOpenScripts;
    const QString active = StoredActiveScript;
    StoredOpenScripts.clear();
    StoredActiveScript.clear();
    int activeIndex = -1;
    for (int i = 0; i < files.size(); ++i) {
        OpenInNewTab(files.at(i));
        // With no scripts open before this runs, file i becomes ScriptFiles[i]. For files [a, b,
        // c] with b active, activeIndex is 1. If a file is listed twice, its first position wins.
        if (activeIndex < 0 && SamePath(files.at(i), active))
            activeIndex = i;
    }
    if (activeIndex >= 0 && activeIndex < ScriptFiles.size())
        Activate(ScriptFiles.at(activeIndex));
    // The loads above went to the recent list; the remembered one replaces it.
    RecentScripts = StoredRecentScripts;
    StoredRecentScripts.clear();
}

// ---- Scripts --------------------------------------------------------------------

void TscriptsFrame::adopt(TOctavefile *script)
{
    // Each script reports to the frame through these signals; the frame keeps no other link to a
    // script's events.
    connect(script, &TOctavefile::activated, this, [this](TOctavefile *s) {
        ActiveScript = s;
        // A click on the stopped script's tab brought the stop forward.
        if (s == m_stopBehind)
            m_stopBehind.clear();
        showStop();
    });
    // A debugger step taken from inside a script brings a waiting stop forward, the same as the
    // bound debug actions do.
    connect(script, &TOctavefile::debuggerActed, this, &TscriptsFrame::BringStopForward);
    connect(script, &TOctavefile::debugMarksShown, this, &TscriptsFrame::showStop);
    connect(script, &TOctavefile::recentFile, this, &TscriptsFrame::AddfiletoPreviousFiles);
    connect(script, &TOctavefile::newFileRequested, this, [this] { NewFile(); });
    connect(script, &TOctavefile::openFilesRequested, this, &TscriptsFrame::OpenFiles);
    connect(script, &TOctavefile::showScriptsRequested, this, [] { ExecuteAction(QStringLiteral("I_showScripts")); });
    connect(script, &TOctavefile::forwardRequested, this, [] {
        if (MainIDE)
            MainIDE->ShowFrame(rsscripts);
    });
    connect(script, &TOctavefile::tabsChanged, PageHeader, qOverload<>(&QWidget::update));
    connect(script, &TOctavefile::closed, this, &TscriptsFrame::scriptClosed);
}

TOctavefile *TscriptsFrame::createScript(bool background)
{
    // Every script gets the same notebook, highlighter, find bar, status bar and popup menus.
    TScriptsShared shared;
    shared.Notebook = scriptsnotebook;
    shared.Highlighter = ScriptsHighlighter;
    shared.FindReplaceFrame = FindReplaceFrame;
    shared.Status = Status;
    shared.ScriptPopup = ScriptPopup;
    shared.FunctionPopup = functionPopup;
    // A background request on an empty notebook becomes a normal one.
    shared.Background = background && scriptsnotebook->count() > 0;
    auto *script = new TOctavefile(shared, this);
    adopt(script);
    // Scripts are appended, so ScriptFiles keeps creation order, not tab order. The indices from
    // AutoOpenStepOf and StackMenuTarget count in this order, because their inputs are built from
    // ScriptFiles.
    ScriptFiles << script;
    // The new tab showed itself before anyone listened.
    if (scriptsnotebook->currentWidget() == script->TabSheet) {
        ActiveScript = script;
        script->UpdateStatus();
    }
    PageHeader->update();
    return script;
}

TOctavefile *TscriptsFrame::NewFile(bool takeFocus)
{
    TOctavefile *script = createScript(false);
    // The panel is shown and the editor focused only once StartupComplete is set, so scripts
    // reopened during startup neither raise the panel nor take the keys.
    if (MainIDE && StartupComplete)
        MainIDE->ShowFrame(rsscripts);
    if (takeFocus && StartupComplete)
        script->TextEditor->setFocus();
    return script;
}

TOctavefile *TscriptsFrame::OpenInNewTab(const QString &fileName, bool takeFocus)
{
    // The tab is created before loading and stays even when the load fails; the error goes to a
    // dialog and the script is returned either way.
    TOctavefile *script = NewFile(takeFocus);
    QString error;
    if (!script->LoadFromFile(fileName, &error))
        MessageDlg(rserror, error, mtError, mbOK);
    PageHeader->update();
    return script;
}

TOctavefile *TscriptsFrame::FindScript(const QString &fileName) const
{
    // Returns the first match in creation order; untitled scripts never match.
    for (TOctavefile *s : ScriptFiles)
        if (s->HasFile && SamePath(s->FileName, fileName))
            return s;
    return nullptr;
}

void TscriptsFrame::Activate(TOctavefile *script, bool takeFocus)
{
    // A null script, or one without a tab page, is ignored.
    if (!script || !script->TabSheet)
        return;
    scriptsnotebook->setCurrentWidget(script->TabSheet);
    ActiveScript = script;
    script->UpdateStatus();
    PageHeader->update();
    // The debugger brings the stopped script forward after every command:
    // that leaves the focus where the user is typing.
    if (takeFocus && StartupComplete && script->TextEditor)
        script->TextEditor->setFocus();
}

void TscriptsFrame::ShowOrOpen(const QString &fileName)
{
    bool matched = false;
    // Every tab that holds the file is activated in turn, so the last such script in ScriptFiles
    // order ends up in front. A new tab opens only when none matched.
    for (TOctavefile *s : std::as_const(ScriptFiles))
        if (s->HasFile && SamePath(s->FileName, fileName)) {
            Activate(s, true);
            matched = true;
        }
    if (!matched)
        OpenInNewTab(fileName);
}

void TscriptsFrame::scriptClosed(TOctavefile *script)
{
    ScriptFiles.removeAll(script);
    // Deletion is deferred because the call comes from the script's own closed signal.
    script->deleteLater();
    ActiveScript = nullptr;
    // The active script becomes whichever script's tab the notebook now shows. With none, every
    // status panel is blanked.
    for (TOctavefile *s : std::as_const(ScriptFiles))
        if (s->TabSheet && s->TabSheet == scriptsnotebook->currentWidget())
            ActiveScript = s;
    if (ActiveScript)
        ActiveScript->UpdateStatus();
    else
        for (int i = 0; i < TScriptStatusBar::PanelCount; ++i)
            Status->SetPanelText(i, QString());
    PageHeader->update();
}

void TscriptsFrame::TabCloseClick(QWidget *page)
{
    // Only the first script that owns the page is asked to close; Close is told whether that
    // script is modified.
    for (TOctavefile *s : std::as_const(ScriptFiles))
        if (s->TabSheet == page) {
            s->Close(s->Modified());
            return;
        }
}

bool TscriptsFrame::CloseAll(bool exceptActive)
{
    // A copy is walked because closing can change ScriptFiles. ActiveScript is captured first
    // because it changes as scripts close.
    const QList<TOctavefile *> scripts = ScriptFiles;
    TOctavefile *active = ActiveScript;
    // Scripts close from the most recently created backwards. The first Close that returns false
    // stops the loop and leaves the remaining scripts open.
    for (int i = int(scripts.size()) - 1; i >= 0; --i) {
        TOctavefile *s = scripts.at(i);
        if (exceptActive && s == active)
            continue;
        if (!s->Close(s->Modified()))
            return false;
    }
    return true;
}

bool TscriptsFrame::AnyModified() const
{
    for (const TOctavefile *s : ScriptFiles)
        if (s->Modified())
            return true;
    return false;
}

// ---- Opening ----------------------------------------------------------------------

void TscriptsFrame::OpenFiles()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::OpenMany;
    r.caption = rsscriptdialogtitle;
    r.filter = rsscriptfilter;
    r.filterIndex = 1;
    // The dialog opens in the folder DialogFolder picks for Octave's current directory.
    r.initialDir = DialogFolder({CurrentOctaveDir});
    const QStringList chosen = FileDialog(r);
    if (chosen.isEmpty())
        return;
    if (MainIDE)
        MainIDE->ShowFrame(rsscripts);
    // Every chosen file opens, whichever filter showed it; a file already
    // open gets a second tab.
    for (const QString &name : chosen)
        if (QFileInfo(name).suffix() != QLatin1String("xfig"))
            OpenInNewTab(name);
}

void TscriptsFrame::AddfiletoPreviousFiles(const QString &fileName)
{
    // Names of files that do not exist are not recorded.
    if (!IsExistingFile(fileName))
        return;
    // The list runs from oldest to newest. Every entry for the same file is removed before the
    // name goes to the end, so adding a to [a, b, c] gives [b, c, a].
    for (int i = int(RecentScripts.size()) - 1; i >= 0; --i)
        if (SamePath(RecentScripts.at(i), fileName))
            RecentScripts.removeAt(i);
    RecentScripts << fileName;
}

void TscriptsFrame::PopupPreviousFilesPopup()
{
    PopupPreviousFiles->clear();
    int index = 0;
    // Newest first, with at most Previousfilecount entries. With 5 recent files and a count of 3,
    // indices 4, 3 and 2 become menu_it_0 to menu_it_2.
    for (int i = int(RecentScripts.size()) - 1; i >= 0 && index < Previousfilecount; --i, ++index) {
        const QString file = RecentScripts.at(i);
        // "&" in a caption would be a mnemonic: the path itself travels in the data.
        QAction *item = PopupPreviousFiles->addAction(QString(file).replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setObjectName(QStringLiteral("menu_it_%1").arg(index));
        item->setData(file);
        // The menu is cleared and rebuilt on every showing, so each item's connection lives only
        // as long as that item.
        connect(item, &QAction::triggered, this, [this, item] { PreviousFileClick(item); });
    }
}

void TscriptsFrame::PreviousFileClick(QAction *item)
{
    // The path comes from the item's data, not from its caption, which has "&" doubled.
    const QString file = item ? item->data().toString() : QString();
    // A file that has gone away does nothing and stays in the recent list.
    if (file.isEmpty() || !IsExistingFile(file))
        return;
    if (TOctavefile *open = FindScript(file)) {
        Activate(open, true);
        return;
    }
    OpenInNewTab(file);
    if (MainIDE)
        MainIDE->ShowFrame(rsscripts);
}

// Opens the files named in a list file, one name per line with "\n" or "\r\n" endings, then
// deletes the list file. A missing list gives the rserror22 dialog; an open or read error shows
// its I/O text and leaves the list in place.
void TscriptsFrame::OpenFromListFile(const QString &listFileName)
{
    if (!QFileInfo::exists(listFileName)) {
        MessageDlg(rserror, rserror22, mtError, mbOK);
        return;
    }
    QFile list(listFileName);
    if (!list.open(QIODevice::ReadOnly)) {
        QString text;
        IOErrorText(IOResultOf(list.error(), true), text);
        MessageDlg(rserror, text, mtError, mbOK);
        return;
    }
    const QByteArray bytes = list.readAll();
    if (list.error() != QFileDevice::NoError) {
        QString text;
        IOErrorText(IOResultOf(list.error(), true), text);
        MessageDlg(rserror, text, mtError, mbOK);
        return;
    }
    list.close();
    bool any = false;
    // Each line is a copy so its trailing "\r" can be cut. Blank lines and names of missing files
    // are skipped.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString file = DecodeFileName(line);
        if (file.isEmpty() || !IsExistingFile(file))
            continue;
        any = true;
        // A file named twice is opened the first time and only activated the second time.
        if (TOctavefile *open = FindScript(file))
            Activate(open, true);
        else
            OpenInNewTab(file);
    }
    // The list file is removed even when none of its names could be used.
    list.remove();
    if (any && MainIDE)
        MainIDE->ShowFrame(rsscripts);
}

void TscriptsFrame::functionPopupPopup()
{
    // The menu is filled from the active script each time it opens; with no active script it shows
    // empty.
    if (ActiveScript)
        ActiveScript->FillFunctionMenu();
    else
        functionPopup->clear();
}

// ---- What others read ---------------------------------------------------------------

QString TscriptsFrame::ActiveScriptFileName() const
{
    return ActiveScript ? ActiveScript->FileName : QString();
}

QString TscriptsFrame::ActiveScriptCaption() const
{
    return ActiveScript ? ActiveScript->TabCaption : QString();
}

QString TscriptsFrame::SelectedScriptText() const
{
    return ActiveScript && ActiveScript->TextEditor ? ActiveScript->TextEditor->selectedText() : QString();
}

QString TscriptsFrame::ExistingScriptFolder(const QString &fileName)
{
    // The folder is the name up to and including its last "/": "/home/u/a.m" gives "/home/u/". A
    // name with no "/" leaves nothing, so the result is empty.
    if (fileName.isEmpty() || !IsExistingFile(fileName))
        return QString();
    const QString folder = fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    return !folder.isEmpty() && IsExistingFolder(folder) ? folder : QString();
}

void TscriptsFrame::FillActionState(TActionState &state) const
{
    // The general edit flags come from the focused widget only when the commands do not go to the
    // script. The script flags are filled only when there is an active editor; otherwise they keep
    // whatever state already held.
    state.ScriptActive = ActiveScript && ActiveScript->TextEditor;
    state.AnyScriptModified = AnyModified();
    state.HaveLastSearchText = HaveLastSearchText();
    state.EditOnScript = EditsActiveScript();
    if (!state.EditOnScript) {
        const TEditAbility can = FocusedEditAbility();
        state.EditCanCut = can.Cut;
        state.EditCanCopy = can.Copy;
        state.EditCanPaste = can.Paste;
        state.EditCanSelectAll = can.SelectAll;
        state.EditCanUndo = can.Undo;
        state.EditCanRedo = can.Redo;
    }
    if (!state.ScriptActive)
        return;
    QsciScintilla *ed = ActiveScript->TextEditor;
    state.ScriptModified = ed->isModified();
    state.ScriptHasSelection = ed->hasSelectedText();
    state.ScriptCanPaste = !ed->isReadOnly() && ClipboardMayHoldText();
    state.ScriptCanUndo = ed->isUndoAvailable();
    state.ScriptCanRedo = ed->isRedoAvailable();
    int line = 0, index = 0;
    ed->getCursorPosition(&line, &index);
    // The whole text of the caret's line.
    state.ScriptCaretLine = ed->text(line);
}

bool TscriptsFrame::EditsActiveScript() const
{
    // Four cases decide. No focus gives true, and focus outside this frame gives false. Focus in a
    // script editor gives true. Any other widget in the frame gives true unless it is a text
    // field.
    QWidget *focus = EditFocus();
    // Without a focus anywhere the user is in no other panel either.
    if (!focus)
        return true;
    if (!isAncestorOf(focus))
        return false;
    for (const TOctavefile *s : ScriptFiles)
        if (s->TextEditor == focus)
            return true;
    // The find bar's boxes take the commands themselves.
    return !IsTextField(focus);
}

void TscriptsFrame::NoticeSettings()
{
    // Before Setup there is no highlighter and no script, so nothing is applied.
    if (!ScriptsHighlighter)
        return;
    ApplyHighlighterSettings(*ScriptsHighlighter);
    for (TOctavefile *s : std::as_const(ScriptFiles))
        s->ApplySettings();
}

// ---- Actions ------------------------------------------------------------------------

void TscriptsFrame::setFoldingPicture(const char *actionName)
{
    // The button shows the icon of the fold or unfold command used last; an unregistered name
    // leaves the icon as it was.
    if (QAction *a = FindAction(QLatin1String(actionName)))
        ToolBtn_folding->setIcon(a->icon());
}

void TscriptsFrame::buildMenus()
{
    // Each menu is cleared first, so building again does not duplicate entries.
    Popupfolding->clear();
    FillMenu(Popupfolding, {QStringLiteral("s_fold"), QStringLiteral("s_unfold")});
    PopupNotebook->clear();
    FillMenu(PopupNotebook, {QStringLiteral("S_CloseActive"), QStringLiteral("-"),
                             QStringLiteral("S_closeallexceptActive"), QStringLiteral("S_closeAll")});
    ScriptPopup->clear();
    // The nesting: "Format" holds the "Toggle case of selection" submenu, which the first "}"
    // after the case commands closes. The "}" after S_unindent closes Format itself.
    FillMenu(ScriptPopup,
             {QStringLiteral("S_evalselection"), QStringLiteral("SE_Run"), QStringLiteral("{Script Path"),
              QStringLiteral("S_setfilepath"), QStringLiteral("S_addpath"), QStringLiteral("}"),
              QStringLiteral("S_CloseActive"), QStringLiteral("-"), QStringLiteral("S_Undo"),
              QStringLiteral("S_Redo"), QStringLiteral("-"), QStringLiteral("S_Cut"), QStringLiteral("S_Copy"),
              QStringLiteral("S_paste"), QStringLiteral("-"), QStringLiteral("{Select"),
              QStringLiteral("S_selectall"), QStringLiteral("S_selectline"), QStringLiteral("S_selectparagraf"),
              QStringLiteral("}"), QStringLiteral("-"), QStringLiteral("{Format"),
              QStringLiteral("{Toggle case of selection"), QStringLiteral("S_selectedtexttoLowercase"),
              QStringLiteral("S_selectedtexttoUppercase"), QStringLiteral("}"), QStringLiteral("-"),
              QStringLiteral("S_comment"), QStringLiteral("S_uncomment"), QStringLiteral("-"),
              QStringLiteral("S_Indent"), QStringLiteral("S_unindent"), QStringLiteral("}"),
              QStringLiteral("{Folding"), QStringLiteral("s_fold"), QStringLiteral("s_unfold"),
              QStringLiteral("}"), QStringLiteral("S_print")});
}

void TscriptsFrame::buildToolBar()
{
    QToolBar *bar = ui->ToolBar1;
    bar->clear();
    // The buttons stand close: the whole bar fits the Scripts panel of the
    // three-column layouts instead of folding its end away.
    bar->layout()->setSpacing(0);
    // Each entry resolves in order: "|" becomes a separator, then a direct child button of this
    // frame with that name (the three drop-downs), then a registered action. Names that match
    // neither are dropped.
    const QStringList buttons = {
        "S_NewFile", "S_openfile", "S_save", "S_saveas", "S_saveall", "S_print", "|", "S_Cut", "S_Copy",
        "S_paste", "|", "S_Undo", "S_Redo", "|", "S_find", "ToolBtn_fcn", "|", "SE_Run", "Toolbtn_debugStack",
        "SE_DBstep", "SE_dbdown", "SE_dbup", "se_dbquit", "|", "S_Indent", "S_unindent", "S_comment",
        "S_uncomment", "|", "ToolBtn_folding"};
    for (const QString &name : buttons) {
        if (name == QLatin1String("|")) {
            bar->addSeparator();
        } else if (auto *own = findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly)) {
            bar->addWidget(own);
        } else if (QAction *a = FindAction(name)) {
            // S_openfile becomes a split button: a click runs the open action, and its arrow shows
            // the recent files.
            if (name == QLatin1String("S_openfile")) {
                auto *open = new QToolButton(bar);
                open->setObjectName(QStringLiteral("ToolButton_openfile"));
                open->setDefaultAction(a);
                open->setMenu(PopupPreviousFiles);
                open->setPopupMode(QToolButton::MenuButtonPopup);
                open->setAutoRaise(true);
                bar->addWidget(open);
            } else {
                bar->addAction(a);
            }
        }
    }
    setFoldingPicture("s_fold");
}

void TscriptsFrame::BindActions()
{
    // The debugger's steps; each is sent only while Octave is stopped in it.
    // A step, a continue or a move on the stack brings the stop forward.
    const auto running = [this](bool (*send)(), bool follow) {
        return [this, send, follow] {
            if (follow && DebugMode)
                BringStopForward();
            send();
        };
    };
    Bind("SE_DBContinue", running(&DebugContinue, true));
    Bind("SE_DBstep", running(&DebugStep, true));
    Bind("SE_dbup", running(&DebugUp, true));
    Bind("SE_dbdown", running(&DebugDown, true));
    Bind("se_dbquit", running(&DebugQuit, false));
    buildMenus();
    buildToolBar();

    // Each handler that needs the active script does nothing without one.
    const auto withScript = [this](std::function<void(TOctavefile *)> f) {
        return [this, f] {
            if (ActiveScript && ActiveScript->TextEditor)
                f(ActiveScript);
        };
    };
    // The edit commands act on the active script only while the user is in
    // it; elsewhere they go to the focused widget, or the line commands do
    // nothing.
    const auto onScript = [this, withScript](std::function<void(TOctavefile *)> f) {
        return [this, f, withScript] {
            if (EditsActiveScript())
                withScript(f)();
        };
    };
    // Unlike onScript, a command outside the script is not dropped: it goes to RouteEditCommand
    // for the focused widget.
    const auto edit = [this, withScript](TEditCommand command, std::function<void(TOctavefile *)> f) {
        return [this, command, f, withScript] {
            if (EditsActiveScript())
                withScript(f)();
            else
                RouteEditCommand(command);
        };
    };
    Bind("SE_Run", withScript([](TOctavefile *s) { s->Run(); }));
    Bind("S_evalselection", withScript([](TOctavefile *s) { s->EvaluateSelection(); }));
    Bind("S_NewFile", [this] { NewFile(); });
    Bind("S_openfile", [this] { OpenFiles(); });
    // Cut needs a selection and a writable editor; otherwise nothing happens and the status is not
    // updated.
    Bind("S_Cut", edit(TEditCommand::Cut, [](TOctavefile *s) {
        if (s->TextEditor->hasSelectedText() && !s->TextEditor->isReadOnly()) {
            s->TextEditor->cut();
            s->UpdateStatus();
        }
    }));
    Bind("S_Copy", edit(TEditCommand::Copy, [](TOctavefile *s) {
        if (s->TextEditor->hasSelectedText()) {
            s->TextEditor->copy();
            s->UpdateStatus();
        }
    }));
    Bind("S_paste", edit(TEditCommand::Paste, [](TOctavefile *s) {
        if (s->TextEditor->isReadOnly())
            return;
        s->TextEditor->paste();
        s->UpdateStatus();
    }));
    Bind("S_Undo", edit(TEditCommand::Undo, [](TOctavefile *s) {
        // The status is refreshed only when the script's own Undo reports that it undid something.
        if (s->Undo())
            s->UpdateStatus();
    }));
    Bind("S_Redo", edit(TEditCommand::Redo, [](TOctavefile *s) {
        if (s->TextEditor->isRedoAvailable()) {
            s->TextEditor->redo();
            s->UpdateStatus();
        }
    }));
    Bind("S_Indent", onScript([](TOctavefile *s) { s->IndentSelection(); }));
    Bind("S_unindent", onScript([](TOctavefile *s) { s->UnindentSelection(); }));
    Bind("S_comment", onScript([](TOctavefile *s) { s->CommentSelection(); }));
    Bind("S_uncomment", onScript([](TOctavefile *s) { s->UncommentSelection(); }));
    Bind("S_save", withScript([](TOctavefile *s) { s->Save(false); }));
    Bind("S_saveas", withScript([](TOctavefile *s) { s->Save(true); }));
    Bind("S_saveall", [this] {
        // Every script is saved in creation order, through a copy of the list.
        const QList<TOctavefile *> scripts = ScriptFiles;
        for (TOctavefile *s : scripts)
            s->Save(false);
    });
    Bind("S_print", withScript([](TOctavefile *s) { s->Print(); }));
    Bind("S_find", withScript([](TOctavefile *s) { s->ShowFindBar(); }));
    Bind("S_FindandReplace", withScript([](TOctavefile *s) { s->ShowReplaceBar(); }));
    Bind("s_fold", withScript([this](TOctavefile *s) {
        s->FoldAll();
        setFoldingPicture("s_fold");
    }));
    Bind("s_unfold", withScript([this](TOctavefile *s) {
        s->UnfoldAll();
        setFoldingPicture("s_unfold");
    }));
    // true lowers the case and false raises it.
    Bind("S_selectedtexttoLowercase", onScript([](TOctavefile *s) { s->ChangeCase(true); }));
    Bind("S_selectedtexttoUppercase", onScript([](TOctavefile *s) { s->ChangeCase(false); }));
    Bind("S_CloseActive", withScript([](TOctavefile *s) { s->Close(s->Modified()); }));
    Bind("S_closeAll", [this] { CloseAll(false); });
    Bind("S_closeallexceptActive", [this] { CloseAll(true); });
    Bind("S_selectall", edit(TEditCommand::SelectAll, [](TOctavefile *s) { s->TextEditor->selectAll(true); }));
    Bind("S_selectline", onScript([](TOctavefile *s) {
        QsciScintilla *ed = s->TextEditor;
        // The selection runs from the caret line's start to its end, leaving the line-end
        // characters out.
        const long line = Send(ed, QsciScintillaBase::SCI_LINEFROMPOSITION, Send(ed, QsciScintillaBase::SCI_GETCURRENTPOS));
        Send(ed, QsciScintillaBase::SCI_SETSEL, Send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line),
             Send(ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
        s->UpdateStatus();
    }));
    Bind("S_selectparagraf", onScript([](TOctavefile *s) {
        // The run of non-blank lines around the caret.
        QsciScintilla *ed = s->TextEditor;
        const long lines = Send(ed, QsciScintillaBase::SCI_GETLINECOUNT);
        long first = Send(ed, QsciScintillaBase::SCI_LINEFROMPOSITION, Send(ed, QsciScintillaBase::SCI_GETCURRENTPOS));
        long last = first;
        if (!BlankLine(ed, first)) {
            while (first > 0 && !BlankLine(ed, first - 1))
                --first;
            while (last + 1 < lines && !BlankLine(ed, last + 1))
                ++last;
        }
        Send(ed, QsciScintillaBase::SCI_SETSEL, Send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, first),
             Send(ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, last));
        s->UpdateStatus();
    }));
    Bind("S_gotoline", withScript([](TOctavefile *s) {
        int line = 0;
        if (GotoLineDialog(line) == mrOk)
            s->GotoLine(std::max(line, 0));
    }));
    const auto findAgain = [this, withScript](bool backward) {
        return withScript([this, backward](TOctavefile *s) {
            // Nothing happens until some search has been recorded. The bar is moved into this
            // script's tab and attached as a writable find bar, not a replace bar, before the
            // search repeats.
            if (!HaveLastSearchText() || !FindReplaceFrame)
                return;
            FindReplaceFrame->PlaceIn(s->TabSheet);
            FindReplaceFrame->Attach(s->TextEditor, false, false);
            FindReplaceFrame->SearchAgain(s->TextEditor, backward);
        });
    };
    Bind("S_findnext", findAgain(false));
    Bind("S_findprevious", findAgain(true));
    Bind("S_printerMargin", [] {
        // The margins are edited on a copy and stored only when the dialog exists and accepts.
        TPageMargins margins = PageMargins;
        if (PageSetupDialog && PageSetupDialog(margins))
            PageMargins = margins;
    });
    Bind("S_setfilepath", [this] {
        // Untitled scripts and scripts whose file or folder is gone do nothing. Otherwise Octave's
        // current directory moves to the script's folder and the variables are requested again.
        const QString folder = ExistingScriptFolder(ActiveScriptFileName());
        if (folder.isEmpty())
            return;
        ChangeOctaveDir(folder);
        RequestVariables(true);
    });
    Bind("S_addpath", [this] {
        const QString folder = ExistingScriptFolder(ActiveScriptFileName());
        // A refusal from AddOctavePath is shown with PathRefusedText for that folder.
        if (!folder.isEmpty() && !AddOctavePath(folder))
            MessageDlg(rserror, PathRefusedText(folder), mtError, mbOK);
    });
}

// ---- The debugger's state ------------------------------------------------------------

void TscriptsFrame::Listen(TOctaveSession *session)
{
    // A null session is ignored; the debugger's state and marks are then followed through these
    // two signals.
    if (!session)
        return;
    connect(session, &TOctaveSession::debugStateChanged, this, &TscriptsFrame::UpdateDebugState);
    connect(session, &TOctaveSession::debugMarksChanged, this, &TscriptsFrame::UpdateDebugMarks);
}

namespace {

// Bringing target's page forward in a page control around it would hide
// the widget that has the keys, which then lose them.
bool BringingForwardHides(const QWidget *target, const QWidget *keys)
{
    if (!keys)
        return false;
    // Walks up from target. Wherever an ancestor lies in a stacked page control that shows a
    // different page, and that page holds the widget with the keys, bringing target forward would
    // hide that widget.
    for (const QWidget *w = target; w && w->parentWidget(); w = w->parentWidget()) {
        const auto *pages = qobject_cast<const QStackedWidget *>(w->parentWidget());
        if (pages && pages->currentWidget() != w && pages->currentWidget()
            && pages->currentWidget()->isAncestorOf(keys))
            return true;
    }
    return false;
}

} // namespace

void TscriptsFrame::UpdateDebugState()
{
    // The stack menu is rebuilt from scratch on every change, with "&" doubled in captions and the
    // raw caption kept in the data.
    const TDebugState state = DebugStateOf(DebugStackFrames);
    DebugPopup->clear();
    for (const QString &caption : state.StackCaptions) {
        QAction *item = DebugPopup->addAction(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setData(caption);
        connect(item, &QAction::triggered, this, [this, item] { StackMenuClick(item); });
    }

    // The paths are listed in ScriptFiles order, so step.Activate indexes ScriptFiles directly.
    QVector<TScriptPaths> open;
    for (const TOctavefile *s : std::as_const(ScriptFiles))
        open << TScriptPaths::Of(s->FileName);
    const TAutoOpenStep step = AutoOpenStepOf(DebugStackFrames, DebugShownFrame, AutoOpenDebugScript, open);
    // The follow flag is used up here: only the first update after the user drives the debugger
    // may take the front. A stop that waited is forgotten on each update, so only the latest stop
    // waits.
    const bool followed = m_followStop;
    m_followStop = false;
    m_stopBehind.clear();
    TOctavefile *stopped = step.Activate >= 0 && step.Activate < ScriptFiles.size() ? ScriptFiles[step.Activate]
                                                                                   : nullptr;
    if (step.ShowScripts && (stopped || !step.Open.isEmpty())) {
        // The stop never takes the keys: while the user types in another
        // script, the stopped one waits behind it until the user next
        // drives the debugger. The window's own focus widget counts, so a
        // dialog open meanwhile gives the keys back where they were.
        QWidget *keys = window() ? window()->focusWidget() : nullptr;
        // For example, the user types in a.m and Octave stops in b.m without being followed:
        // behind is true and b.m waits. If the keys were in b.m already, or the user followed, b.m
        // comes forward.
        const bool behind = !followed && keys && scriptsnotebook->isAncestorOf(keys)
                            && !(stopped && stopped->TabSheet && stopped->TabSheet->isAncestorOf(keys));
        if (!stopped) {
            // A stop in a file no script has open gets a new script, created in the background
            // when it must wait.
            stopped = createScript(behind);
            QString error;
            // Told where the keys the user goes on typing cannot answer it.
            if (!stopped->LoadFromFile(step.Open, &error))
                AskUnasked(QStringLiteral("stop:") + step.Open, rserror, error, mtError, mbOK, {});
        }
        if (behind) {
            m_stopBehind = stopped;
        } else {
            Activate(stopped);
            if (MainIDE && !BringingForwardHides(this, keys))
                MainIDE->ShowFrame(rsscripts);
        }
        // The place reads like "/x/f.m:12". The caret moves only when the place changes, so
        // repeated updates at one stop leave the caret where the user put it.
        const QString place = stopped->FileName + QLatin1Char(':') + QString::number(step.Line);
        if (place != m_stopPlace && stopped->TextEditor && step.Line > 0) {
            // Several frames may be in one file: the caret shows the one
            // Octave shows, unless the user is typing there meanwhile.
            const int line = stopped->StopLineNow(step.Line);
            // Lines here count from 1 and QScintilla's from 0, hence line - 1 when the view only
            // scrolls.
            if (followed || !stopped->TextEditor->hasFocus())
                stopped->GotoLine(line);
            else
                stopped->TextEditor->ensureLineVisible(line - 1);
        }
        m_stopPlace = place;
    } else {
        // With no stop shown, the place is forgotten, so a later stop at the same line moves the
        // caret again.
        m_stopPlace.clear();
    }
    showStop();
}

void TscriptsFrame::BringStopForward()
{
    // The next stop may come forward too: the user follows the debugger.
    m_followStop = true;
    if (TOctavefile *script = m_stopBehind) {
        m_stopBehind.clear();
        Activate(script);
        if (MainIDE)
            MainIDE->ShowFrame(rsscripts);
    }
}

TOctavefile *TscriptsFrame::StopBehind() const
{
    return m_stopBehind;
}

TOctavefile *TscriptsFrame::StoppedScript() const
{
    // The shown frame must index DebugStackFrames; the first script whose paths match that frame's
    // file is the stopped one.
    if (DebugShownFrame < 0 || DebugShownFrame >= DebugStackFrames.size())
        return nullptr;
    const QString &file = DebugStackFrames.at(DebugShownFrame).FileName;
    for (TOctavefile *s : ScriptFiles)
        if (TScriptPaths::Of(s->FileName).Matches(file))
            return s;
    return nullptr;
}

void TscriptsFrame::showStop()
{
    // The stopped script's tab carries the stop's picture; while another
    // script is in front, the status line says where Octave stopped.
    TOctavefile *stopped = StoppedScript();
    for (TOctavefile *s : std::as_const(ScriptFiles)) {
        // Only the stopped script's tab gets the stop icon; every other tab's icon is cleared.
        const int index = s->TabSheet ? scriptsnotebook->indexOf(s->TabSheet) : -1;
        if (index >= 0)
            scriptsnotebook->setTabIcon(index, s == stopped ? QIcon(DebugMarkPicture(dmStop)) : QIcon());
    }
    QStringList text;
    if (stopped && stopped != ActiveScript) {
        // stopped is non-null only when DebugShownFrame is in range, so this index is valid.
        const T_debugStack &f = DebugStackFrames.at(DebugShownFrame);
        text << FormatStr2(rsstoppedat, f.FunctionName, QString::number(f.Line));
    }
    if (ActiveScript && !ActiveScript->MarksFollowText())
        text << rsmarksofsavedfile;
    // The parts are joined with "; "; with neither part present, the stop text becomes empty.
    Status->SetStopText(text.join(QStringLiteral("; ")));
    PageHeader->update();
}

void TscriptsFrame::UpdateDebugMarks()
{
    for (TOctavefile *s : std::as_const(ScriptFiles))
        s->ShowDebugMarks();
}

void TscriptsFrame::StackMenuClick(QAction *item)
{
    if (!item)
        return;
    QStringList captions;
    for (const TOctavefile *s : std::as_const(ScriptFiles))
        captions << s->TabCaption;
    // The target is an index in ScriptFiles order, because the captions are listed in that order.
    // When no open script matches, the variables are requested again instead.
    const int target = StackMenuTarget(DebugStackFrames, item->data().toString(), captions);
    if (target >= 0 && target < ScriptFiles.size())
        Activate(ScriptFiles[target]);
    else
        RequestVariables();
}
