// The Variables panel: the latest snapshot's variables in a list with a
// view selector, its selection kept in the variables' Selected flags.
#include "workspace/varlistpanel.h"
#include "core/gui/qtcolor.h"

#include "core/actionstate.h"
#include "core/commandtable.h"
#include "core/conststrings.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionwidgets.h"
#include "core/gui/editorutils.h"
#include "core/octavesession.h"
#include "core/appsession.h"
#include "core/variablecommands.h"
#include "core/workspacesnapshot.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"
#include "workspace/varlistfill.h"
#include "workspace/varlistrows.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A small type badge: a coloured square with a short text.
QIcon typeIcon(const QColor &colour, const QString &text)
{
    // Draws a 16×16 badge on a transparent pixmap: a rounded square with a darker outline and
    // white bold text. The text is 7 px when it is longer than two characters (such as "1.2") and
    // 9 px otherwise.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = p.font();
    f.setPixelSize(text.size() > 2 ? 7 : 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
    return QIcon(pm);
}

// The type icons by the image index of the icon table.
QVector<QIcon> variableTypeIcons()
{
    // The vector has 14 entries. Indexes 0 and 8 to 12 are left as null icons, so rows with those
    // image indexes show no badge.
    QVector<QIcon> icons(14);
    icons[1] = typeIcon(QColor(40, 100, 200), QStringLiteral("1.2"));
    icons[2] = typeIcon(QColor(150, 80, 170), QStringLiteral("st"));
    icons[3] = typeIcon(QColor(200, 120, 30), QStringLiteral("ab"));
    icons[4] = typeIcon(QColor(60, 150, 60), QStringLiteral("TF"));
    icons[5] = typeIcon(QColor(90, 140, 190), QStringLiteral("sp"));
    icons[6] = typeIcon(QColor(180, 60, 90), QStringLiteral("{}"));
    icons[7] = typeIcon(QColor(30, 130, 140), QStringLiteral("12"));
    icons[13] = typeIcon(QColor(120, 120, 120), QStringLiteral("?"));
    return icons;
}

// The point-size bounds for stepFontSize.
constexpr int MinListFont = 6;
constexpr int MaxListFont = 20;

} // namespace

TVarListFrame::TVarListFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("VarListFrame"));
    setWindowTitle(rsvarlist);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("varlistToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    layout->addWidget(m_toolBar);

    m_view = new QComboBox(this);
    m_view->setObjectName(QStringLiteral("vartypeshow"));
    m_view->addItems({QStringLiteral("Local"), QStringLiteral("Global"), QStringLiteral("Functions")});
    m_view->setCurrentIndex(0);
    layout->addWidget(m_view);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("varlist"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({rsname, rssize, rsbytes, rsclass});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setDragEnabled(true);
    m_list->setSortingEnabled(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->resizeSection(3, 121);
    // Size and bytes take the room of their title and of a usual value,
    // not a fixed 100 pixels each: in a narrow panel the stretched name
    // column kept too little for its own title.
    const QStyle *style = m_list->header()->style();
    // The room a header needs besides its text: the margin on both sides plus the sort indicator.
    const int titleRoom = 2 * style->pixelMetric(QStyle::PM_HeaderMargin) + style->pixelMetric(QStyle::PM_HeaderMarkSize);
    // Columns 1 and 2 each get the wider of two widths: their title plus titleRoom, or the text
    // "0000x0000" plus 12 pixels.
    for (const int column : {1, 2})
        m_list->header()->resizeSection(
            column, qMax(m_list->header()->fontMetrics().horizontalAdvance(m_list->headerItem()->text(column)) + titleRoom,
                         m_list->fontMetrics().horizontalAdvance(QStringLiteral("0000x0000")) + 12));
    m_list->header()->setSectionsClickable(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses on the list pass through eventFilter first.
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    m_icons = variableTypeIcons();

    connect(m_view, &QComboBox::currentIndexChanged, this, [this] { FillList(); });
    // Every change of the selection, keyboard moves included, reaches the
    // flags that the delete and save commands read.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { SyncVariableSelection(m_list); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { varlistDblClick(); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &TVarListFrame::varlistColumnClick);
    // The popup exists only after buildPopup has run. Before that, a right click does nothing.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_popup)
            m_popup->popup(m_list->viewport()->mapToGlobal(pos));
    });
    // The toolbar has no buttons yet at this point, so only the view selector's state is set here;
    // buildToolBar calls UpdateButtons again.
    NoticeSettings();
    UpdateButtons();

    // The delete and plot commands read the chosen variable through this hook. The destructor
    // clears it, so the hook never calls into a destroyed frame.
    VariableCommandHooks.SelectedVariableName = [this] { return SelectedVariableName(); };
}

TVarListFrame::~TVarListFrame()
{
    VariableCommandHooks.SelectedVariableName = nullptr;
}

void TVarListFrame::NoticeSettings()
{
    // The frame background and the list's base colour come from Background_color, and the list's
    // text colour from IdentifierColor.
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    QPalette lp = m_list->palette();
    lp.setColor(QPalette::Base, TColorToQColor(Background_color));
    lp.setColor(QPalette::Text, TColorToQColor(IdentifierColor));
    m_list->setPalette(lp);
}

void TVarListFrame::Listen(TOctaveSession *session)
{
    if (!session)
        return;
    // Each new snapshot refills the list, and each applied snapshot updates the enabled state of
    // the buttons.
    connect(session, &TOctaveSession::variablesChanged, this, &TVarListFrame::FillList);
    connect(session, &TOctaveSession::snapshotApplied, this, &TVarListFrame::UpdateButtons);
}

void TVarListFrame::FillList()
{
    // Every snapshot refills the view: the variables the user selected stay
    // selected while they are still there. Another view starts unselected.
    const int view = m_view->currentIndex();
    QSet<QString> selected;
    QString current;
    // The selection and the current row are remembered by caption, so they survive the refill.
    // This happens only when the view is the one filled last.
    if (view == m_filledView) {
        for (const QTreeWidgetItem *row : m_list->selectedItems())
            selected.insert(row->text(0));
        if (const QTreeWidgetItem *row = m_list->currentItem())
            current = row->text(0);
    }
    m_filledView = view;
    // Signals are blocked so that clearing and reselecting rows does not sync the flags once per
    // row. One sync runs at the end.
    const QSignalBlocker block(m_list);
    FillVariablesListView(m_list, view, m_icons);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (!current.isEmpty() && row->text(0) == current)
            m_list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        if (selected.contains(row->text(0)))
            row->setSelected(true);
    }
    // The flags of the new snapshot follow what is selected now.
    SyncVariableSelection(m_list);
}

void TVarListFrame::UpdateButtons()
{
    const bool any = !WorkspaceVariables.isEmpty();
    // The buttons found under these object names (the delete and save buttons set up in
    // buildToolBar) and the view selector are enabled only while variables exist.
    for (const char *name : {"ToolButton3", "ToolButton4"})
        if (QWidget *w = m_toolBar->findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(any);
    m_view->setEnabled(any);
}

// Captions follow the list's current order, which may be sorted.
QStringList TVarListFrame::RowCaptions(bool selectedOnly) const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (!selectedOnly || row->isSelected())
            out << row->text(0);
    }
    return out;
}

QString TVarListFrame::SelectedVariableName() const
{
    // The Functions view never yields a variable name.
    if (m_view->currentIndex() == vlFunctions)
        return QString();
    // The current row is used when it is selected; otherwise the first of selectedItems is. With
    // nothing selected, the result is empty.
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.first();
    }
    return item ? item->text(0) : QString();
}

void TVarListFrame::varlistColumnClick(int column)
{
    // The third argument is true only for column 2, the bytes column.
    SortListViewByColumn(m_list, column, column == 2);
}

void TVarListFrame::varlistDblClick()
{
    // The request is emitted only when VariableOpenRequest marks it valid. An empty name from the
    // Functions view goes through the same check.
    const TVariableOpenRequest r = VariableOpenRequest(SelectedVariableName(), m_view->currentIndex());
    if (r.Valid)
        emit openVariableRequested(r.Name, r.ClassText, r.Sparse);
}

void TVarListFrame::RenameSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Renaming needs exactly one selected row.
    if (selected.size() == 1)
        RenameVariable(selected.first()->text(0));
}

void TVarListFrame::stepFontSize(int step)
{
    QFont f = m_list->font();
    // pointSize is -1 for a font sized in pixels, and 10 is assumed then. For example, at 20 with
    // a step of +1, the wanted size 21 is clamped to 20.
    const int before = f.pointSize() > 0 ? f.pointSize() : 10;
    const int wanted = before + step;
    const int size = std::clamp(wanted, MinListFont, MaxListFont);
    f.setPointSize(size);
    m_list->setFont(f);
    // The view selector takes the new size only when the clamp changed the wanted size.
    if (size != wanted) {
        QFont vf = m_view->font();
        vf.setPointSize(size);
        m_view->setFont(vf);
    }
}

void TVarListFrame::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the help page only while an AppSession exists. Otherwise the key goes to the base
    // class.
    if (event->key() == Qt::Key_F1 && AppSession) {
        AppSession->ShowHelpPage(QStringLiteral("VariableList.html"));
        event->accept();
        return;
    }
    TVexmiraFrame::keyPressEvent(event);
}

bool TVarListFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the list are handled here; every other event goes to the base class.
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return TVexmiraFrame::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const bool keypad = k->modifiers() & Qt::KeypadModifier;
    // Delete and Insert act at once. Ctrl plus keypad * or keypad - changes the font size. A
    // handled key returns true, so the list never sees it.
    switch (k->key()) {
    case Qt::Key_Delete:
        DeleteSelectedVariables();
        return true;
    case Qt::Key_Insert:
        CreateBlankVariable();
        return true;
    case Qt::Key_Asterisk:
        if (ctrl && keypad) {
            stepFontSize(+1);
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl && keypad) {
            stepFontSize(-1);
            return true;
        }
        break;
    default:
        break;
    }
    return TVexmiraFrame::eventFilter(watched, event);
}

void TVarListFrame::buildToolBar()
{
    QMenu *save = ActionMenu(this, "Popup_savesaveall", {"Action_SaveSelectedVar", "Action_SaveALLVariables", "",
                                                         "Action_quickSAVEvariables"});
    QMenu *del = ActionMenu(this, "deletepopup", {"Action_deleteSelectedvar", "Action_deleteallvariables"});
    AddActionButton(m_toolBar, "refresh_varlist", "Action_GetvariableList");
    m_toolBar->addSeparator();
    // The save button carries the menu of save variants, and the delete button below carries the
    // delete menu.
    AddActionButton(m_toolBar, "ToolButton4", "Action_SaveSelectedVar", save);
    AddActionButton(m_toolBar, "ToolButton5", "Action_loadvariables");
    m_toolBar->addSeparator();
    AddActionButton(m_toolBar, "ToolButton1", "Action_CreateaBlankVar");
    AddActionButton(m_toolBar, "ToolButton3", "Action_clearselectedvar", del);
    // Runs now because the buttons exist only from this point, so they start enabled only while
    // variables exist.
    UpdateButtons();
}

void TVarListFrame::buildPopup()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("varlistPopup"));
    AddActionsToMenu(m_popup->addMenu(QStringLiteral("Sort")),
                     {"VL_sort_name", "VL_sort_size", "VL_sort_byte", "VL_sort_class"});
    AddActionsToMenu(m_popup, {"Action_GetvariableList", "", "VL_showSelectedinVariableViewer",
                               "Action_SaveSelectedVar", "Action_deleteSelectedvar", "VL_Rename", "VL_dublicatevar",
                               "Action_CreateaBlankVar", "", "VL_plot", "VL_bar"});
    QMenu *more = m_popup->addMenu(QStringLiteral("More Plots..."));
    AddActionsToMenu(more, {"VL_stem", "VL_stairs", "VL_Area", "VL_pie", "VL_hist"});
    // The Image entry has no action and stays disabled.
    more->addAction(QStringLiteral("Image"))->setEnabled(false);
}

void TVarListFrame::BindActions()
{
    Bind("Action_GetvariableList", [] { RequestVariables(true); });
    Bind("Action_SaveALLVariables", [] { SaveVariablesDialog(true, true); });
    Bind("Action_SaveSelectedVar", [] { SaveVariablesDialog(true, false); });
    Bind("Action_quickSAVEvariables", [] { SaveVariablesDialog(false, true); });
    Bind("Action_loadvariables", [] { LoadVariablesDialog(); });
    Bind("Action_CreateaBlankVar", [] { CreateBlankVariable(); });
    Bind("Action_clearselectedvar", [] { DeleteSelectedVariables(); });
    Bind("Action_deleteSelectedvar", [] {
        // This command deletes only while at least one variable carries the Selected flag, whereas
        // Action_clearselectedvar calls DeleteSelectedVariables unconditionally.
        if (std::any_of(WorkspaceVariables.cbegin(), WorkspaceVariables.cend(),
                        [](const TVariable &v) { return v.Selected; }))
            DeleteSelectedVariables();
    });
    Bind("Action_deleteallvariables", [] { SendOctaveCommandFlagged(GetString(strClearAll), true); });
    Bind("VL_dublicatevar", [] { DuplicateVariable(); });
    Bind("VL_plot", [this] { plotSelectedVariable(GetString(strPlot), GetString(strCloseParen), false); });
    Bind("VL_bar", [this] { plotSelectedVariable(GetString(strBar), GetString(strCloseParen), false); });
    Bind("VL_stem", [this] { plotSelectedVariable(GetString(strStem), GetString(strCloseParen), false); });
    Bind("VL_Area", [this] { plotSelectedVariable(GetString(strArea), GetString(strCloseParen), false); });
    Bind("VL_pie", [this] { plotSelectedVariable(GetString(strPie), GetString(strCloseParen), false); });
    Bind("VL_hist", [this] { plotSelectedVariable(GetString(strHist), GetString(strCloseParen), false); });
    // stairs(x),x... needs the name twice.
    Bind("VL_stairs", [this] { plotSelectedVariable(GetString(strStairs), GetString(strCloseParen), true); });
    Bind("VL_sort_name", [this] { varlistColumnClick(0); });
    Bind("VL_sort_size", [this] { varlistColumnClick(1); });
    Bind("VL_sort_byte", [this] { varlistColumnClick(2); });
    Bind("VL_sort_class", [this] { varlistColumnClick(3); });
    Bind("VL_Rename", [this] { RenameSelected(); });
    Bind("VL_showSelectedinVariableViewer", [this] { varlistDblClick(); });
    // The toolbar and popup are built once the actions are bound, and then the frame follows the
    // current session.
    buildToolBar();
    buildPopup();
    Listen(TOctaveSession::Current());
}

void TVarListFrame::plotSelectedVariable(const QString &prefix, const QString &suffix, bool twice)
{
    // Without the hook, nothing is sent.
    if (!VariableCommandHooks.SelectedVariableName)
        return;
    const QString v = VariableCommandHooks.SelectedVariableName();
    // The name goes in bare: only a plain identifier is safe there.
    if (!IsOctaveIdentifier(v))
        return;
    // With twice set, the name appears again after "),". For the name x, the command is prefix +
    // "x),x" + suffix.
    SendOctaveCommandFlagged(prefix + v + (twice ? QStringLiteral("),") + v : QString()) + suffix, true);
}

void TVarListFrame::FillActionState(TActionState &state) const
{
    // SelectedVariables is increased from the value it arrives with, by one for each flagged
    // variable.
    state.VariableCount = WorkspaceVariables.size();
    for (const TVariable &v : std::as_const(WorkspaceVariables))
        if (v.Selected)
            ++state.SelectedVariables;
}
