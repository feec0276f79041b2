// The Variable Viewer panel: requests, reply loading, tabs, editing by
// Octave commands, and the exports of the active tab.
#include "workspace/viewerpanel.h"
#include "core/filenames.h"
#include "core/gui/qtcolor.h"

#include "core/actionstate.h"
#include "core/dialogfolder.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/actionwidgets.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorutils.h"
#include "core/gui/consolepanel.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/messageserver.h"
#include "core/octavesession.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"
#include "mainwindow/mainide.h"
#include "widgets/tabstrip.h"
#include "workspace/viewergrid.h"
#include "workspace/viewermodels.h"
#include "workspace/viewertabs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Auto-sizing measures this many rows a column: every row of a large
// grid would take seconds.
constexpr int AutoSizeSampleRows = 50;
// More cells than this are not put on paper: the document would take
// minutes to lay out.
constexpr int MaxPrintedCells = 100000;

// Each row pairs an action name with the format name that SetNumberFormat takes. BindActions binds
// every action to SetNumberFormat with its second column. SetNumberFormat looks a name up here to
// find the action to tick. buildToolBar adds the actions to the format menu in this order, with a
// disabled "Bit" entry and a separator put in just before the "user" row.
const char *const kFormatActions[][2] = {
    {"VLF_none", "none"},         {"VLF_Free", "free"},         {"VLF_Rational", "rational"},
    {"VLF_short", "short"},       {"VLF_long", "long"},         {"VLF_shorte", "short e"},
    {"VLF_longe", "long e"},      {"VLF_shortE_", "short E"},   {"VLF_longE_", "long E"},
    {"VLF_shortg", "short g"},    {"VLF_longg", "long g"},      {"VLF_shortG_", "short G"},
    {"VLF_longG_", "long G"},     {"VLF_Hex", "hex"},           {"VLF_user", "user"},
};

// Every caption comparison in this panel (setRequest, tabNamed, RefreshActiveTab, CloseTab,
// GridDblClick) goes through TrimBlanks, so a tab matches a variable name only in that form.
// ActiveTabCaption alone returns the raw caption.
QString trimmedTabText(const QTabWidget *pages, int index)
{
    return TrimBlanks(pages->tabText(index));
}

} // namespace

// Stacks the toolbar, the page header, the pages and the status bar with no margins, and gives the
// pages all spare height. The tab widget's own bar is hidden; m_header is pointed at the pages
// through PageControl and stands in its place. It is repainted on every page change, and its
// OnCloseTab leads to PageHeaderClose. No tab and no grid exist yet; createTab makes them as
// replies arrive.
TVarViewFrame::TVarViewFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("VarViewFrame"));
    setWindowTitle(rsvars);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setIconSize(QSize(16, 16));
    layout->addWidget(m_toolBar);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->tabBar()->hide();
    m_pages->setDocumentMode(true);
    m_header = new TmyPageHeader(this);
    m_header->setObjectName(QStringLiteral("PageHeader"));
    m_header->PageControl = m_pages;
    layout->addWidget(m_header);
    layout->addWidget(m_pages, 1);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("varviewStatus"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    m_tm1.setObjectName(QStringLiteral("tm1"));
    // Single shot, so a message lasts five seconds from the last SetStatus. When the timer fires
    // it clears whatever message is showing then, even one put there by tellActiveTab after the
    // export.
    m_tm1.setInterval(5000);
    m_tm1.setSingleShot(true);
    connect(&m_tm1, &QTimer::timeout, m_status, &QStatusBar::clearMessage);

    connect(m_header, &TmyPageHeader::OnCloseTab, this, &TVarViewFrame::PageHeaderClose);
    connect(m_pages, &QTabWidget::currentChanged, m_header, qOverload<>(&QWidget::update));
    // Any change of page, including those made by CloseTab and LoadVariableFile, refreshes the
    // status line for the tab now shown.
    connect(m_pages, &QTabWidget::currentChanged, this, &TVarViewFrame::tellActiveTab);
    // Applies the colours once at construction. m_tabs is still empty here, so only the frame's
    // own background is set.
    NoticeSettings();
}

// Call this after the colour settings change. It recolours the frame and every grid of every open
// tab. New grids get the same colours from createTab.
void TVarViewFrame::NoticeSettings()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    for (const TViewerTab &t : std::as_const(m_tabs))
        applyGridColours(t.Grid);
}

// Sets the cell background, cell text and alternate-row colours, and gives both headers the gutter
// colour for their Button and Window roles. The text colour is set anew on each call, which
// greyGrid relies on before it lays the disabled colour over it.
void TVarViewFrame::applyGridColours(QTableView *grid) const
{
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, TColorToQColor(Background_color));
    p.setColor(QPalette::Text, TColorToQColor(IdentifierColor));
    p.setColor(QPalette::AlternateBase, TColorToQColor(AlternateRowColor));
    grid->setPalette(p);
    for (QHeaderView *h : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QPalette hp = h->palette();
        hp.setColor(QPalette::Button, TColorToQColor(GutterColor));
        hp.setColor(QPalette::Window, TColorToQColor(GutterColor));
        h->setPalette(hp);
    }
}

// ---- tabs ------------------------------------------------------------------------------

QString TVarViewFrame::ActiveTabCaption() const
{
    return m_pages->currentIndex() < 0 ? QString() : m_pages->tabText(m_pages->currentIndex());
}

// Returns a position in m_tabs, not a page index of m_pages. The entry is found by page pointer,
// and -1 comes back when no page is shown or the shown page has no entry.
int TVarViewFrame::ActiveTabIndex() const
{
    const QWidget *page = m_pages->currentWidget();
    if (!page)
        return -1;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).Page == page)
            return i;
    return -1;
}

// Gives a pointer into m_tabs for the shown page, or null. Callers use it at once, before anything
// adds to or removes from m_tabs.
TViewerTab *TVarViewFrame::activeTab()
{
    const int i = ActiveTabIndex();
    return i < 0 ? nullptr : &m_tabs[i];
}

const TViewerTab *TVarViewFrame::activeTab() const
{
    const int i = ActiveTabIndex();
    return i < 0 ? nullptr : &m_tabs.at(i);
}

// Matches the grid itself, its viewport, or either of its headers. Any of these objects can
// therefore be passed, such as the object an event arrived on. Returns null for an object of no
// open tab.
TViewerTab *TVarViewFrame::tabOfGrid(const QObject *grid)
{
    for (TViewerTab &t : m_tabs)
        if (t.Grid == grid || (t.Grid && (t.Grid->viewport() == grid || t.Grid->horizontalHeader() == grid
                                          || t.Grid->verticalHeader() == grid)))
            return &t;
    return nullptr;
}

// Takes the bounding box of every selected range and converts it to one-based grid positions. For
// example, model rows 2 to 4 and columns 0 to 1 give rows 3 to 5 and columns 1 to 2. Returns
// false, leaving *s untouched, when there is no active tab, no selection model or nothing
// selected.
bool TVarViewFrame::ActiveSelection(TViewerSelection *s) const
{
    const TViewerTab *t = activeTab();
    if (!t || !t->Grid->selectionModel())
        return false;
    const QItemSelection sel = t->Grid->selectionModel()->selection();
    if (sel.isEmpty())
        return false;
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange &r : sel) {
        top = qMin(top, r.top());
        left = qMin(left, r.left());
        bottom = qMax(bottom, r.bottom());
        right = qMax(right, r.right());
    }
    // Model position k is the grid's (and the variable's) position k + 1.
    *s = {top + 1, left + 1, bottom + 1, right + 1};
    return true;
}

// True only when the box spans more than one row or more than one column. A single selected cell
// gives false.
bool TVarViewFrame::HasMultiCellSelection() const
{
    TViewerSelection s;
    return ActiveSelection(&s) && (s.Left != s.Right || s.Top != s.Bottom);
}

// Builds a page holding one TViewerGrid, sets up the grid and appends a TViewerTab for it. No
// model is set here; LoadVariableFile installs one after calling this. GridCounter only grows, so
// each grid gets a distinct object name. The header and grid signals are wrapped so that the
// handlers get one-based indices, as Octave uses.
TViewerTab &TVarViewFrame::createTab(const QString &name, int kind)
{
    auto *page = new QWidget(m_pages);
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TViewerGrid(page);
    grid->setObjectName(QStringLiteral("SG_var_%1").arg(GridCounter++));
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Movable sections let the user drag a column or row. GridColRowMoved undoes the drag on
    // screen and turns it into a swap in Octave.
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->verticalHeader()->setSectionsMovable(true);
    // Auto-sizing (resizeColumnsToContents in LoadVariableFile) measures only AutoSizeSampleRows
    // rows per section.
    grid->horizontalHeader()->setResizeContentsPrecision(AutoSizeSampleRows);
    grid->verticalHeader()->setResizeContentsPrecision(AutoSizeSampleRows);
    // Row height is fixed at the font height plus 6 pixels, so rows are never measured one by one.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(true);
    pl->addWidget(grid);
    applyGridColours(grid);
    // The frame filters the grid's keys, so Delete and F1 reach GridKeyDown and a Shift release
    // clears ShiftHeld.
    grid->installEventFilter(this);
    // The corner holds the title of the row header ("Row" of a sparse list).
    if (auto *corner = grid->findChild<QAbstractButton *>())
        corner->installEventFilter(this);
    m_pages->addTab(page, name);

    // m_gridMenu exists only once buildToolBar has run, so a right click before BindActions shows
    // nothing.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
        if (m_gridMenu)
            m_gridMenu->popup(grid->viewport()->mapToGlobal(pos));
    });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this, grid](const QModelIndex &i) { GridDblClick(grid, i.row() + 1, i.column() + 1); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int logical) { GridHeaderClick(grid, true, logical + 1); });
    connect(grid->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int logical) { GridHeaderClick(grid, false, logical + 1); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this, grid](int, int from, int to) { GridColRowMoved(grid, true, from + 1, to + 1); });
    connect(grid->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this, grid](int, int from, int to) { GridColRowMoved(grid, false, from + 1, to + 1); });

    TViewerTab t;
    t.Name = name;
    t.Kind = kind;
    t.Page = page;
    t.Grid = grid;
    m_tabs << t;
    // The reference is to the entry just appended. LoadVariableFile keeps it as a pointer and
    // changes nothing in m_tabs while using it.
    return m_tabs.last();
}

// Only a page that belongs to an entry of m_tabs is closed; a page the header reports but the
// panel does not track is left alone.
void TVarViewFrame::PageHeaderClose(QWidget *page)
{
    for (const TViewerTab &t : std::as_const(m_tabs))
        if (t.Page == page) {
            CloseTab(m_pages->indexOf(page));
            return;
        }
}

// pageIndex is a page index of m_pages. The page count is read before anything is removed and
// passed with the index to TabAfterClose, whose result is -1 when no page remains to show.
// Deleting the page also deletes its grid and the model parented to it. Afterwards VariableName
// and Kind describe the tab now shown, or VariableName is empty when none is left.
bool TVarViewFrame::CloseTab(int pageIndex)
{
    QWidget *page = m_pages->widget(pageIndex);
    if (!page)
        return false;
    const int count = m_pages->count();
    for (int i = m_tabs.size() - 1; i >= 0; --i)
        if (m_tabs.at(i).Page == page)
            m_tabs.removeAt(i);
    // A reply still on its way for this tab must not fill the neighbour.
    if (m_requestPage == page)
        m_dropReply = true;
    if (MainIDE)
        MainIDE->FocusConsole();
    const int next = TabAfterClose(pageIndex, count);
    m_pages->removeTab(pageIndex);
    delete page;
    if (next < 0) {
        VariableName.clear();
    } else {
        VariableName = trimmedTabText(m_pages, next);
        for (const TViewerTab &t : std::as_const(m_tabs))
            if (t.Name == VariableName) {
                Kind = t.Kind;
                break;
            }
    }
    m_header->update();
    tellActiveTab();
    return true;
}

// ---- requests and replies ------------------------------------------------------------------

void TVarViewFrame::setRequest(const QString &name, int kind, bool sparse)
{
    VariableName = name;
    Kind = kind;
    IsSparse = sparse;
    m_dropReply = false;
    m_requestPage = nullptr;
    for (int i = 0; i < m_pages->count(); ++i)
        if (trimmedTabText(m_pages, i) == name) {
            m_requestPage = m_pages->widget(i);
            break;
        }
}

// Works out the viewer kind from the class text; a class with no kind sends nothing. The open
// command is built by ViewerOpenCommand, and nothing is sent when it comes back empty. The reply
// arrives later through LoadVariableFile.
void TVarViewFrame::OpenVariableInViewer(const QString &name, const QString &classText, bool sparse)
{
    VariableName = name;
    IsSparse = sparse;
    const int kind = ViewerKindOf(classText);
    if (kind == vkNone)
        return;
    setRequest(name, kind, sparse);
    // Whole numbers show as such, as their refresh shows them; the format
    // of the other numeric tabs stays as the user chose it.
    const QString format = kind == vkInteger || kind == vkLogical ? QStringLiteral("d") : NumberFormat;
    const QString command = ViewerOpenCommand(kind, name, format);
    if (!command.isEmpty())
        SendOctaveCommand(command);
}

// UniqueConnection keeps repeated calls from connecting twice; a null session is ignored.
void TVarViewFrame::Listen(TOctaveSession *session)
{
    if (session)
        connect(session, &TOctaveSession::variablesChanged, this, &TVarViewFrame::MarkGoneVariables,
                Qt::UniqueConnection);
}

// SnapshotGone holds what the workspace list says; Told holds what Octave itself answered (set in
// takeAnswer, cleared in LoadVariableFile). The tab is grey when either holds. The snapshot's own
// text comes first, otherwise Octave's. For example, a removed variable clears Told and shows the
// variable-gone text. Once the variable is listed again with the element in range, gone is false,
// Told is false and the grid turns normal.
void TVarViewFrame::setGone(TViewerTab &tab, bool gone, bool variableGone)
{
    tab.SnapshotGone = gone;
    // The whole variable gone: what Octave said of the element before no
    // longer holds (nor does it once its contents come again).
    if (variableGone)
        tab.Told = false;
    tab.Gone = gone || tab.Told;
    tab.GoneText = gone ? (variableGone ? FormatStr1(rsviewervariablegone, ViewerVariableOf(tab.Name))
                                        : FormatStr1(rsviewerelementgone, tab.Name))
                        : tab.ToldText;
    if (!tab.Gone)
        tab.GoneText.clear();
    greyGrid(tab.Grid, tab.Gone);
}

void TVarViewFrame::greyGrid(QTableView *grid, bool greyed) const
{
    // Disabled, the grid would give the keys away if it had them, and a
    // stop in a function greys every variable the function does not see:
    // greyed, it takes no clicks, shows its texts in the disabled colour,
    // and no edit reaches its variable.
    grid->viewport()->setEnabled(!greyed);
    // Only the viewport and the headers are disabled, not the grid widget itself.
    grid->horizontalHeader()->setEnabled(!greyed);
    grid->verticalHeader()->setEnabled(!greyed);
    // Colours are reset first, so un-greying also brings back the normal text colour. Greying then
    // copies the disabled text colour into the active and inactive groups.
    applyGridColours(grid);
    if (greyed) {
        QPalette p = grid->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::Text, p.color(QPalette::Disabled, QPalette::Text));
        grid->setPalette(p);
    }
}

// Reads the viewport's enabled state, which in this panel only greyGrid changes.
bool TVarViewFrame::IsGreyed(const TViewerTab &tab) const
{
    return tab.Grid && !tab.Grid->viewport()->isEnabled();
}

// Finds the page by trimmed caption, then the entry by page pointer. Returns the first page whose
// caption matches, or null when none does.
TViewerTab *TVarViewFrame::tabNamed(const QString &name)
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (trimmedTabText(m_pages, i) == name)
            for (TViewerTab &t : m_tabs)
                if (t.Page == m_pages->widget(i))
                    return &t;
    return nullptr;
}

// Only the first line, at most 256 bytes, is read to decide whether the reply holds contents or a
// short answer. Contents, or a file that cannot be opened, return false with the file kept for the
// model to load. Every answer removes the file and returns true. An answer of a changed class or
// sparsity reopens the variable as its current kind. Gone and cannot-show answers grey the tab or,
// with no tab, are only told in the status.
bool TVarViewFrame::takeAnswer(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const TViewerAnswer a = ViewerAnswerOf(f.readLine(256));
    f.close();
    if (a.Kind == TViewerAnswer::Contents)
        return false;
    QFile::remove(fileName);
    const QString name = VariableName;
    if (a.Kind == TViewerAnswer::Changed && ViewerKindOf(a.Class) != vkNone
        && (ViewerKindOf(a.Class) != Kind || a.Sparse != IsSparse)) {
        // Still there, of another kind: asked for again as what it is now.
        OpenVariableInViewer(name, a.Class, a.Sparse);
        return true;
    }
    QString text;
    if (a.Kind == TViewerAnswer::GoneVariable)
        text = FormatStr1(rsviewervariablegone, ViewerVariableOf(name));
    else if (a.Kind == TViewerAnswer::GoneElement)
        text = FormatStr1(rsviewerelementgone, name);
    else
        text = FormatStr2(rsviewercannotshow, name, a.Class);
    // Told and ToldText are set along with Gone, so a later MarkGoneVariables keeps the grid grey
    // with this text. The grid stays grey until the variable vanishes from the list or fresh
    // contents load.
    if (TViewerTab *tab = tabNamed(name)) {
        tab->Told = true;
        tab->ToldText = text;
        tab->Gone = true;
        tab->GoneText = text;
        greyGrid(tab->Grid, true);
        tellActiveTab();
    } else {
        // Nothing to grey: a new tab is not made for what is not there.
        m_status->showMessage(text);
        m_goneTold = text;
    }
    return true;
}

// m_goneTold is the last gone-text this panel showed, so only that message is cleared when the
// shown tab is no longer grey.
void TVarViewFrame::tellActiveTab()
{
    // The status speaks of the tab shown, as it is now; an export's
    // message in the meantime is left alone.
    const TViewerTab *t = activeTab();
    const QString text = t ? t->GoneText : QString();
    if (!text.isEmpty()) {
        m_status->showMessage(text);
        m_goneTold = text;
    } else if (!m_goneTold.isEmpty() && m_status->currentMessage() == m_goneTold) {
        m_status->clearMessage();
        m_goneTold.clear();
    }
}

// Runs on each workspace change and re-judges every tab against WorkspaceVariables. A name with no
// variable part is never greyed. A variable missing from the list greys the tab and drops Octave's
// earlier answer. A listed variable is checked for whether the element still fits its class and
// size.
void TVarViewFrame::MarkGoneVariables()
{
    for (TViewerTab &t : m_tabs) {
        const QString variable = ViewerVariableOf(t.Name);
        const auto listed = std::find_if(WorkspaceVariables.cbegin(), WorkspaceVariables.cend(),
                                         [&variable](const TVariable &v) { return v.Name == variable; });
        if (variable.isEmpty())
            setGone(t, false);
        else if (listed == WorkspaceVariables.cend())
            setGone(t, true, true);
        else
            // An element the variable no longer holds: asking for it would
            // only bring Octave's error.
            setGone(t, !ViewerElementWithin(t.Name, listed->VarClass, listed->Size));
    }
    tellActiveTab();
}

// Sends the refresh for the first tab whose name matches the shown page's trimmed caption. The
// reply comes back through LoadVariableFile with the request set here. The number format used is
// the one chosen for numbers, NumberFormat.
void TVarViewFrame::RefreshActiveTab()
{
    const QWidget *page = m_pages->currentWidget();
    if (!page)
        return;
    const QString caption = trimmedTabText(m_pages, m_pages->currentIndex());
    for (TViewerTab &t : m_tabs) {
        if (t.Name != caption)
            continue;
        // The snapshot says it is not there: the tab says so instead of
        // asking. What only Octave said is asked again: it may be back.
        if (t.SnapshotGone) {
            tellActiveTab();
            return;
        }
        setRequest(t.Name, t.Kind, t.Sparse);
        const QString command = ViewerRefreshCommand(t.Kind, t.Name, NumberFormat);
        if (!command.isEmpty())
            SendOctaveCommand(command);
        return;
    }
}

// ViewerKindCurrent keeps the kind of the last request; any other kind becomes the current Kind.
// Once the file is found openable, every path below removes it: the dropped reply, each answer
// takeAnswer handles, a missing model, and a load that fails or succeeds. The order matters: a
// late reply is dropped before it is read, and a short answer is handled before any model is made.
void TVarViewFrame::LoadVariableFile(int kind, const QString &fileName)
{
    if (!FileExistsAndOpenable(fileName))
        return;
    if (kind == ViewerKindCurrent)
        kind = Kind;
    else
        Kind = kind;
    // A late reply: its tab was closed, or nothing was asked for.
    if (m_dropReply || TrimBlanks(VariableName).isEmpty()) {
        m_dropReply = false;
        QFile::remove(fileName);
        return;
    }
    if (takeAnswer(fileName))
        return;
    // A kind and sparsity with no model type give null; the reply is then thrown away with no
    // message.
    auto model = CreateViewerModel(kind, IsSparse);
    if (!model) {
        QFile::remove(fileName);
        return;
    }
    const TViewerLoadResult r = model->LoadFile(fileName);
    QFile::remove(fileName);
    // A load that fails outright changes no tab; it is logged (when there is a session) and shown
    // as a file error. A Problem on a good load is only logged, unless the load was also
    // incomplete.
    if (!r.Ok) {
        if (AppSession)
            AppSession->LogText(QStringLiteral("Unreadable viewer reply for %1: %2").arg(VariableName, r.Problem));
        ShowFileIOError(QStringLiteral("EInOutError"),
                        QStringLiteral("The contents of %1 could not be read: %2.").arg(VariableName, r.Problem));
        return;
    }
    if (!r.Problem.isEmpty() && AppSession)
        AppSession->LogText(QStringLiteral("Viewer reply for %1: %2").arg(VariableName, r.Problem));

    // An existing tab is reused. Its old size is kept so the size check below can compare. oldRows
    // and oldColumns stay -1 for a new tab or one with no model, so such a tab always counts as
    // changed.
    TViewerTab *tab = tabNamed(VariableName);
    int oldRows = -1, oldColumns = -1;
    if (tab) {
        if (tab->Model) {
            oldRows = tab->Model->rowCount();
            oldColumns = tab->Model->columnCount();
        }
    } else {
        tab = &createTab(VariableName, kind);
    }
    const QString shownName = VariableName;
    tab->Kind = kind;
    tab->Sparse = IsSparse;
    tab->Told = false;
    // Told is cleared first, so setGone here un-greys the tab and clears its gone text.
    setGone(*tab, false);
    // The size changed (a new tab counts): the variable list is stale.
    if ((kind == vkNumeric || kind == vkInteger)
        && (oldRows != model->rowCount() || oldColumns != model->columnCount())) {
        RequestVariables(true);
    }
    // The static cast relies on CreateViewerModel giving a TStructViewerModel for vkStruct.
    if (kind == vkStruct)
        StructElements = static_cast<TStructViewerModel *>(model.get())->Elements();

    // The new model is parented to the page, so closing the tab deletes it. The old model is
    // deleted only after the grid has been given the new one, so the grid never holds a deleted
    // model.
    TViewerModel *old = tab->Model;
    tab->Model = model.release();
    tab->Model->setParent(tab->Page);
    tab->Grid->setModel(tab->Model);
    delete old;
    // The row header is as wide as its numbers, but never narrower than
    // the corner's title.
    const QString corner = tab->Model->CornerText();
    // The width is the corner title's width plus 12 pixels. With no title the minimum is 0 and the
    // numbers alone set the width.
    tab->Grid->verticalHeader()->setMinimumWidth(
        corner.isEmpty() ? 0 : tab->Grid->verticalHeader()->fontMetrics().horizontalAdvance(corner) + 12);

    // The tab is made current before the columns are sized and before tellActiveTab, so both work
    // on the tab just loaded.
    m_pages->setCurrentWidget(tab->Page);
    tab->Grid->resizeColumnsToContents();
    tab->Grid->viewport()->update();
    if (MainIDE)
        MainIDE->ShowFrame(rsvars);
    m_header->update();
    tellActiveTab();
    // What came before the damage is shown; the user is told it is not all.
    if (!r.Complete)
        ShowFileIOError(QStringLiteral("EInOutError"),
                        QStringLiteral("The contents of %1 could not be read whole: %2. Only what came before is shown.")
                            .arg(shownName, r.Problem));
}

// ---- editing -------------------------------------------------------------------------------

void TVarViewFrame::sendEdit(const QString &command)
{
    const TViewerTab *t = activeTab();
    if (command.isEmpty() || (t && t->Gone))
        return;
    SendOctaveCommand(command);
    RefreshActiveTab();
}

// Every entry of the format menu is unticked first. A named format sets NumberFormat directly.
// "user" asks for a format, starting from the current one; a cancelled box keeps the current one.
// A blank answer returns before anything is ticked or refreshed. Any other name changes no format
// and ticks nothing, but still refreshes.
void TVarViewFrame::SetNumberFormat(const QString &name)
{
    for (QAction *a : m_formatMenu ? m_formatMenu->actions() : QList<QAction *>())
        a->setChecked(false);
    QAction *entry = nullptr;
    for (const auto &row : kFormatActions)
        if (name == QLatin1String(row[1]))
            entry = FindAction(QLatin1String(row[0]));
    QString format;
    if (NumberFormatForName(name, &format)) {
        NumberFormat = format;
    } else if (name == QLatin1String("user")) {
        QString answer = NumberFormat;
        if (VariableCommandHooks.AskText
            && VariableCommandHooks.AskText(answer, rsquestion, rswriteformat, NumberFormat) != mrOk)
            answer = NumberFormat; // a cancelled box gives its default
        answer = TrimBlanks(answer);
        if (answer.isEmpty())
            return;
        NumberFormat = answer;
    } else {
        entry = nullptr;
    }
    if (entry)
        entry->setChecked(true);
    RefreshActiveTab();
}

// Copy works on a grey tab too: it only reads the grid.
void TVarViewFrame::CopySelection()
{
    if (const TViewerTab *t = activeTab())
        CopyGridSelection(t->Grid, false);
}

// The selection is copied first. A kind that CanEditCells refuses, or no selection, stops there,
// so Cut on such a tab acts as Copy. Every cut command is sent, then one refresh follows.
void TVarViewFrame::CutSelection()
{
    const TViewerTab *t = activeTab();
    if (!t || t->Gone)
        return;
    CopyGridSelection(t->Grid, false);
    TViewerSelection s;
    if (!CanEditCells(t->Kind, t->Sparse) || !ActiveSelection(&s))
        return;
    const QStringList commands = CutCommands(t->Name, s);
    if (commands.isEmpty())
        return;
    for (const QString &c : commands)
        SendOctaveCommand(c);
    RefreshActiveTab();
}

// Without a selection the paste goes to the top-left cell, 1,1. The clipboard text is written to a
// file in the session's temp scripts folder, and the command refers to that file. When no command
// can be made, the file is removed at once.
void TVarViewFrame::PasteClipboard()
{
    const TViewerTab *t = activeTab();
    if (!t || t->Gone)
        return;
    if (!CanEditCells(t->Kind, t->Sparse)) {
        MessageDlg(rserror, rscannotpaste, mtError, mbOK);
        return;
    }
    TViewerSelection s;
    if (!ActiveSelection(&s))
        s = {1, 1, 1, 1};
    QString file, errorClass, error;
    const QString folder = AppSession ? AppSession->TempScriptsFolder() : QString();
    if (!WritePasteFile(QGuiApplication::clipboard()->text(), folder, &file, &errorClass, &error)) {
        ShowFileIOError(errorClass, error);
        return;
    }
    const QString command = PasteCommand(t->Name, s.Top, s.Left, file, QTime::currentTime());
    if (command.isEmpty()) {
        QFile::remove(file);
        return;
    }
    sendEdit(command);
}

namespace {

// True when the focus widget is the grid or any widget inside it.
bool inGrid(const QWidget *focus, const QTableView *grid)
{
    return grid && focus && (focus == grid || grid->isAncestorOf(focus));
}

} // namespace

// The minimum width is never less than the toolbar's hinted width.
QSize TVarViewFrame::minimumSizeHint() const
{
    QSize least = TVexmiraFrame::minimumSizeHint();
    if (m_toolBar)
        least.setWidth(std::max(least.width(), m_toolBar->sizeHint().width()));
    return least;
}

// Returns false when the focus is outside the shown tab's grid, so the caller can handle the
// command elsewhere. Undo and Redo are taken but do nothing here.
bool TVarViewFrame::EditCommand(TEditCommand command)
{
    const TViewerTab *t = activeTab();
    if (!t || !inGrid(EditFocus(), t->Grid))
        return false;
    switch (command) {
    case TEditCommand::Cut: CutSelection(); break;
    case TEditCommand::Copy: CopySelection(); break;
    case TEditCommand::Paste: PasteClipboard(); break;
    case TEditCommand::SelectAll: t->Grid->selectAll(); break;
    case TEditCommand::Undo:
    case TEditCommand::Redo: break;
    }
    return true;
}

// Outside the shown tab's grid the frame's own rules apply. Inside it, Copy needs a selection, Cut
// also needs the tab not grey, Paste needs the tab not grey and text on the clipboard, and Select
// All is always offered.
TEditAbility TVarViewFrame::EditAbilityHere(const QWidget *focus) const
{
    const TViewerTab *t = activeTab();
    if (!t || !inGrid(focus, t->Grid))
        return TVexmiraFrame::EditAbilityHere(focus);
    TEditAbility a;
    const bool selected = t->Grid->selectionModel() && t->Grid->selectionModel()->hasSelection();
    a.Copy = selected;
    a.Cut = selected && !t->Gone;
    a.Paste = !t->Gone && !QGuiApplication::clipboard()->text().isEmpty();
    a.SelectAll = true;
    return a;
}

// Both delete buttons send the Delete key to the shown grid. DeleteCommand decides from the
// selection and the model's size, and is not told which button was used.
void TVarViewFrame::DeleteRows()
{
    if (TViewerTab *t = activeTab())
        GridKeyDown(t->Grid, Qt::Key_Delete, Qt::NoModifier);
}

void TVarViewFrame::DeleteColumns()
{
    DeleteRows();
}

// Shift is recorded on every key, for GridHeaderClick. F1 opens help and counts as handled even
// with no session. Only Delete goes further, and only on the shown tab's grid with a model and a
// selection. Returns true only when the key was used, so eventFilter can stop it.
bool TVarViewFrame::GridKeyDown(QTableView *grid, int key, Qt::KeyboardModifiers modifiers)
{
    ShiftHeld = modifiers & Qt::ShiftModifier;
    if (key == Qt::Key_F1) {
        if (AppSession)
            AppSession->ShowHelpPage(QStringLiteral("VariableViewer.html"));
        return true;
    }
    if (key != Qt::Key_Delete || !m_pages->currentWidget())
        return false;
    const TViewerTab *t = tabOfGrid(grid);
    TViewerSelection s;
    if (!t || !t->Model || t != activeTab() || !ActiveSelection(&s))
        return false;
    const QString command =
        DeleteCommand(t->Kind, t->Sparse, t->Name, s, t->Model->rowCount(), t->Model->columnCount());
    if (command.isEmpty())
        return false;
    sendEdit(command);
    return true;
}

// from and to are one-based visual positions. For example, dragging column 2 to position 4 gives
// from 2 and to 4. moveSection(3, 1) puts it back, and SwapCommand is asked for 2 and 4. The
// signal blocker keeps the move back from calling this handler again. The grid is restored even
// when the kind cannot be edited and nothing is sent.
void TVarViewFrame::GridColRowMoved(QTableView *grid, bool column, int from, int to)
{
    const TViewerTab *t = tabOfGrid(grid);
    if (!t || from == to)
        return;
    // The grid's own move is only a picture: the sections go back to their
    // places, and the refresh shows what Octave made of the swap.
    QHeaderView *h = column ? grid->horizontalHeader() : grid->verticalHeader();
    {
        const QSignalBlocker block(h);
        h->moveSection(to - 1, from - 1);
    }
    if (!CanEditCells(t->Kind, t->Sparse) || !m_pages->currentWidget())
        return;
    sendEdit(SwapCommand(t->Name, column, from, to, QTime::currentTime()));
}

// The current selection counts only when this grid is the shown one; otherwise an empty one is
// passed. Shift counts when GridKeyDown saw it held or the application reports it now.
// HeaderClickSelection gives a one-based box and, when both are above 0, a current cell. A box
// starting below 1 selects nothing.
void TVarViewFrame::GridHeaderClick(QTableView *grid, bool column, int index)
{
    const TViewerTab *t = tabOfGrid(grid);
    if (!t || !t->Model)
        return;
    const int rows = t->Model->rowCount(), columns = t->Model->columnCount();
    TViewerSelection s;
    if (t != activeTab() || !ActiveSelection(&s))
        s = {};
    const bool shift = ShiftHeld || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    int curRow = -1, curColumn = -1;
    const TViewerSelection out = HeaderClickSelection(column, index, shift, s, rows, columns, &curRow, &curColumn);
    QItemSelectionModel *sm = grid->selectionModel();
    if (!sm || out.Top < 1 || out.Left < 1)
        return;
    if (curRow > 0 && curColumn > 0)
        sm->setCurrentIndex(t->Model->index(curRow - 1, curColumn - 1), QItemSelectionModel::NoUpdate);
    sm->select(QItemSelection(t->Model->index(out.Top - 1, out.Left - 1), t->Model->index(out.Bottom - 1, out.Right - 1)),
               QItemSelectionModel::ClearAndSelect);
}

// Only a non-sparse cell array or a struct can be drilled into; other kinds leave the expression
// empty and nothing opens. The drilled expression is opened like any other variable, so its reply
// makes or refills a tab of that name.
void TVarViewFrame::GridDblClick(QTableView *grid, int row, int column)
{
    const TViewerTab *t = tabOfGrid(grid);
    if (!t || !t->Model || row < 1 || column < 1)
        return;
    const int pageIndex = m_pages->indexOf(t->Page);
    const QString caption = trimmedTabText(m_pages, pageIndex);
    const QString text = t->Model->CellText(row - 1, column - 1);
    TViewerDrill d;
    if (t->Kind == vkCell && !t->Sparse) {
        d = CellDrill(caption, row, column, text);
    } else if (t->Kind == vkStruct) {
        const auto *m = static_cast<const TStructViewerModel *>(t->Model);
        d = StructDrill(caption, row, column, m->FieldName(row - 1), text, m->columnCount() > 1);
    }
    if (!d.Expression.isEmpty())
        OpenVariableInViewer(d.Expression, d.ClassText, d.Sparse);
}

// F1 anywhere in the frame opens the viewer's help page when there is a session; other keys go to
// the frame's base class.
void TVarViewFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && AppSession) {
        AppSession->ShowHelpPage(QStringLiteral("VariableViewer.html"));
        event->accept();
        return;
    }
    TVexmiraFrame::keyPressEvent(event);
}

// A paint of a grid's corner button whose tab has a model is drawn here, as a single header
// section centred on the model's CornerText. Returning true keeps Qt's own corner painting from
// drawing over it. Any key release on a tab's grid clears ShiftHeld. A key press goes to
// GridKeyDown, and is swallowed when it is used there.
bool TVarViewFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton *>(watched)) {
        for (const TViewerTab &t : std::as_const(m_tabs)) {
            if (!t.Model || watched->parent() != t.Grid)
                continue;
            auto *corner = static_cast<QAbstractButton *>(watched);
            QStyleOptionHeader opt;
            opt.initFrom(corner);
            opt.rect = corner->rect();
            opt.text = t.Model->CornerText();
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::OnlyOneSection;
            opt.orientation = Qt::Horizontal;
            QStylePainter painter(corner);
            painter.drawControl(QStyle::CE_Header, opt);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (TViewerTab *t = tabOfGrid(watched)) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (event->type() == QEvent::KeyRelease) {
                ShiftHeld = false;
            } else if (GridKeyDown(t->Grid, k->key(), k->modifiers())) {
                return true;
            }
        }
    }
    return TVexmiraFrame::eventFilter(watched, event);
}

// ---- exports and printing ------------------------------------------------------------------

void TVarViewFrame::SetStatus(const QString &text)
{
    m_status->showMessage(text);
    m_tm1.start();
}

// Nothing happens without a tab with a model or with Octave not running. WarnFirst shows its
// warning, then goes on anyway. The chosen name gets the format's extension from ExportFileName
// before the overwrite question. A MAT export is written by Octave through a temporary sibling
// file, which is dropped if no command can be made. The other formats are written here from the
// model, and a failure is shown with or without an error class.
void TVarViewFrame::Export(TExportKind kind)
{
    const TViewerTab *t = activeTab();
    if (!t || !t->Model || !IsOctaveRunning())
        return;
    const TExportFormat format = ExportFormat(kind);
    if (format.WarnFirst)
        MessageDlg(rswarning, rsexportwarning, mtWarning, mbOK);
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.initialDir = DialogFolder({CurrentOctaveDir});
    request.filter = format.Filter;
    // The extension is forced below; the question comes after that, about
    // the file that will really be written.
    request.confirmOverwrite = false;
    const QStringList chosen = FileDialog(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString file = ExportFileName(chosen.first(), format.Extension);
    if (QFileInfo::exists(file)
        && MessageDlg(rsquestion, FormatStr1(rsfileexistsreplace, ShownName(file)), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    const QString caption = TrimBlanks(t->Name);
    if (kind == TExportKind::Mat) {
        // The file list shows the file once Octave has put it in place.
        TSiblingFile temp;
        if (!PrepareCheckedSave(file, &temp))
            return;
        const QString command = MatExportCommand(t->Name, file, temp);
        if (command.isEmpty())
            SiblingFiles().Drop(temp);
        else
            SendOctaveCommandFlagged(command, true); // busy until in place, as Save Variables
        return;
    }
    TExportStatus status;
    switch (kind) {
    case TExportKind::Csv: status = ExportGridToCsv(*t->Model, file); break;
    case TExportKind::Xml: status = ExportGridToXml(*t->Model, file); break;
    case TExportKind::Xls: status = ExportGridToXls(*t->Model, file); break;
    case TExportKind::Ods: status = ExportGridToOds(*t->Model, file); break;
    case TExportKind::Text: status = ExportGridToText(file, ' ', *t->Model); break;
    case TExportKind::Tab: status = ExportGridToText(file, '\t', *t->Model); break;
    case TExportKind::Mat: break;
    }
    if (!status.Ok) {
        if (status.ErrorClass.isEmpty())
            MessageDlg(rserror, status.Message, mtError, mbOK);
        else
            ShowFileIOError(status.ErrorClass, status.Message);
        return;
    }
    SetStatus(FormatStr1(rsexported, caption));
}

// The cell count is multiplied in 64 bits so a huge grid cannot overflow the check. For example,
// 400 rows by 300 columns is 120000 cells, above MaxPrintedCells, and is refused before the print
// dialog opens. Row 0 and the model's fixed columns print as header cells. GridCell takes the
// column first.
void TVarViewFrame::PrintActiveTab()
{
    const TViewerTab *t = activeTab();
    if (!t || !t->Model)
        return;
    const TViewerModel &m = *t->Model;
    const int rows = m.GridRowCount(), columns = m.GridColumnCount();
    if (qint64(rows) * columns > MaxPrintedCells) {
        MessageDlg(rserror, rstoolargetoprint, mtError, mbOK);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(t->Name);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ExecDialog(dialog) != mrOk)
        return;
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            const bool head = r == 0 || c < m.GridFixedColumns();
            html += head ? QStringLiteral("<th>") : QStringLiteral("<td>");
            html += m.GridCell(c, r).toHtmlEscaped();
            html += head ? QStringLiteral("</th>") : QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
}

// ---- actions -------------------------------------------------------------------------------

void TVarViewFrame::buildToolBar()
{
    auto exportsInto = [](QMenu *m) {
        AddActionsToMenu(m, {"VV_exportXML", "VV_exportMAT", "VV_exportXLS", "VV_exportOpenOffice", "VV_exportCSV", ""});
        AddActionsToMenu(m->addMenu(QStringLiteral("Others")), {"VV_exportTEXT", "VV_exportTAB"});
    };
    m_saveMenu = ActionMenu(this, "PopupSAVE", {});
    exportsInto(m_saveMenu);
    m_gridMenu = ActionMenu(this, "PopupMenuvar", {"VV_CutfromTable", "VV_Copyfromtable", "VV_PastetoTable", ""});
    exportsInto(m_gridMenu->addMenu(QStringLiteral("Export")));

    m_formatMenu = ActionMenu(this, "PopupMenu_format", {});
    for (const auto &row : kFormatActions) {
        if (QLatin1String(row[0]) == QLatin1String("VLF_user")) {
            m_formatMenu->addAction(QStringLiteral("Bit"))->setEnabled(false);
            m_formatMenu->addSeparator();
        }
        if (QAction *a = FindAction(QLatin1String(row[0]))) {
            a->setCheckable(true);
            a->setChecked(false);
            m_formatMenu->addAction(a);
        }
    }

    AddActionButton(m_toolBar, "ToolButtonRefresh", "VV_refresh");
    m_toolBar->addSeparator();
    AddActionButton(m_toolBar, "ToolbuttonSAVE", "VV_save_StringGrid", m_saveMenu);
    AddActionButton(m_toolBar, "ToolButtonPRINT", "VV_print");
    m_toolBar->addSeparator();
    AddActionButton(m_toolBar, "ToolButtonCut", "VV_CutfromTable");
    AddActionButton(m_toolBar, "ToolButtonCopy", "VV_Copyfromtable");
    AddActionButton(m_toolBar, "ToolButtonPaste", "VV_PastetoTable");
    m_toolBar->addSeparator();
    AddActionButton(m_toolBar, "ToolButton_Rowdel", "VV_deleteRow");
    AddActionButton(m_toolBar, "ToolButton_coldel", "VV_deleteColumn");
    m_toolBar->addSeparator();
    auto *format = new QToolButton(m_toolBar);
    format->setObjectName(QStringLiteral("ToolButton8"));
    format->setText(QStringLiteral("Format"));
    format->setToolTip(QStringLiteral("Format"));
    format->setIcon(QIcon::fromTheme(QStringLiteral("format-text-bold")));
    format->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    format->setAutoRaise(true);
    format->setMenu(m_formatMenu);
    format->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(format);
}

// Binds each action name to its handler. It then builds the menus and toolbar, which need the
// actions bound, and connects to the current Octave session's workspace changes.
void TVarViewFrame::BindActions()
{
    // Saving means choosing an export: the command opens their menu.
    Bind("VV_save_StringGrid", [this] {
        if (m_saveMenu)
            m_saveMenu->popup(QCursor::pos());
    });
    Bind("VV_refresh", [this] { RefreshActiveTab(); });
    Bind("VV_print", [this] { PrintActiveTab(); });
    Bind("VV_CutfromTable", [this] { CutSelection(); });
    Bind("VV_Copyfromtable", [this] { CopySelection(); });
    Bind("VV_PastetoTable", [this] { PasteClipboard(); });
    Bind("VV_deleteRow", [this] { DeleteRows(); });
    Bind("VV_deleteColumn", [this] { DeleteColumns(); });
    Bind("VV_exportCSV", [this] { ExportCSV(); });
    Bind("VV_exportXML", [this] { ExportXML(); });
    Bind("VV_exportXLS", [this] { ExportXLS(); });
    Bind("VV_exportOpenOffice", [this] { ExportODS(); });
    Bind("VV_exportTEXT", [this] { ExportText(); });
    Bind("VV_exportTAB", [this] { ExportTab(); });
    Bind("VV_exportMAT", [this] { ExportMAT(); });
    for (const auto &row : kFormatActions) {
        const QString name = QLatin1String(row[1]);
        Bind(row[0], [this, name] { SetNumberFormat(name); });
    }
    buildToolBar();
    Listen(TOctaveSession::Current());
}

// Tells the action state whether any tab is open and whether the shown grid has more than one cell
// selected.
void TVarViewFrame::FillActionState(TActionState &state) const
{
    state.ViewerHasTabs = !m_tabs.isEmpty();
    state.ViewerMultiCellSelection = HasMultiCellSelection();
}
