// The current folder's file list: rows with icons for one folder, the
// column sorts, and the panel's keys.
#include "workspace/filelistview.h"

#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "workspace/folderwalk.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QSet>
#include <QStyle>

#include <algorithm>

// Starts with a backslash, so it never equals an extension key such as ".m" or the empty key.
const QString TmyFile_list::FolderKey = QStringLiteral("\\FOLDER");

namespace {
// Per-row value in column 0: -2 marks a folder still waiting for its picture, -1 means no picture,
// and 0 or more indexes IconImages.
constexpr int ImageIndexRole = Qt::UserRole + 1;
// Matches the second header label, "Size".
constexpr int SizeColumn = 1;
}

TmyFile_list::TmyFile_list(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Off because ColumnClick and SortBySize order the rows themselves through reorder.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"), QStringLiteral("Modified")});
    const int widths[] = {120, 80, 80, 80};
    for (int i = 0; i < 4; ++i)
        setColumnWidth(i, widths[i]);
    setIconSize(QSize(16, 16));
}

void TmyFile_list::FillFileRows(const QString &folder)
{
    // Trailing slashes are evened out, so "/a" and "/a/" count as one folder. ReturnFolder moves
    // only on a change of folder, and not on the first fill, when Folder is still empty.
    const bool sameFolder = WithTrailingSlash(Folder) == WithTrailingSlash(folder);
    if (!Folder.isEmpty() && !sameFolder)
        ReturnFolder = Folder;
    // Every snapshot refreshes the list: the user's selection and current
    // row stay on the entries that are still there (the view keeps its
    // scroll position itself).
    QSet<QString> selected;
    QString current;
    // Selection is kept by caption only within the same folder, so an entry whose name changed
    // loses its selection.
    if (sameFolder) {
        for (const QTreeWidgetItem *row : selectedItems())
            selected.insert(row->text(0));
        if (const QTreeWidgetItem *row = currentItem())
            current = row->text(0);
    }
    Folder = folder;
    const QVector<TFileRow> rows = ScanFileRows(folder);
    // clear deletes the old items, which is why selection and current row were saved as names
    // beforehand.
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    QTreeWidgetItem *currentRow = nullptr;
    for (const TFileRow &r : rows) {
        QStringList texts{r.Name, r.SizeText, r.TypeText};
        // Without a time the row gets only three texts, and its Modified cell stays blank.
        if (!r.ModifiedText.isEmpty())
            texts << r.ModifiedText;
        auto *item = new QTreeWidgetItem(texts);
        item->setData(0, ImageIndexRole, r.IsFolder ? -2 : -1); // -2: a folder waiting for its picture
        if (!current.isEmpty() && r.Name == current)
            currentRow = item;
        items << item;
    }
    addTopLevelItems(items);
    if (currentRow)
        setCurrentItem(currentRow, 0, QItemSelectionModel::NoUpdate);
    if (!selected.isEmpty()) {
        QItemSelection keep;
        for (int i = 0; i < items.size(); ++i)
            if (selected.contains(items.at(i)->text(0))) {
                const QModelIndex first = indexFromItem(items.at(i), 0);
                // The range spans column 0 to the last column (0..3 with four columns), matching
                // row selection.
                keep.select(first, first.siblingAtColumn(columnCount() - 1));
            }
        selectionModel()->select(keep, QItemSelectionModel::Select);
    }
}

void TmyFile_list::RefreshFileList(const QString &folder)
{
    // The icon cache is emptied on every refresh, so picture indexes restart at 0 and refer only
    // to this fill.
    FillFileRows(folder);
    IconImages.clear();
    IconKeys.clear();
    const int count = topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        int index;
        // Folders get the folder text in the Type column and the FolderKey picture. Files are
        // keyed by their Type cell's text.
        if (row->data(0, ImageIndexRole).toInt() == -2) {
            row->setText(2, rsfilefolder);
            index = ShellIconIndex(FolderKey);
        } else {
            index = ShellIconIndex(row->text(2));
        }
        row->setData(0, ImageIndexRole, index);
        // A -1 index is still stored, so RowImageIndex reports no picture for the row.
        if (index >= 0)
            row->setIcon(0, IconImages.at(index));
    }
}

int TmyFile_list::ShellIconIndex(const QString &key)
{
    // A case-insensitive match lets ".M" and ".m" share one picture.
    for (int i = 0; i < IconKeys.size(); ++i)
        if (IconKeys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    QIcon icon;
    if (key == FolderKey) {
        icon = QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon));
    } else {
        // Built once for all calls.
        static const QMimeDatabase mimes;
        // Only the extension counts: a plain file named by it alone.
        const QMimeType type = mimes.mimeTypeForFile(QStringLiteral("file") + key, QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_FileIcon);
    }
    // A null icon is not cached, so the next call for this key tries again.
    if (icon.isNull())
        return -1;
    // Icon and key are appended together, so an index means the same entry in both lists.
    IconImages << icon;
    IconKeys << key;
    return IconKeys.size() - 1;
}

QString TmyFile_list::ItemFullPath(const QTreeWidgetItem *row) const
{
    if (!row)
        return QString();
    // The row caption joined to Folder; a null row gives an empty path.
    return WithTrailingSlash(Folder) + row->text(0);
}

QStringList TmyFile_list::SelectedPaths() const
{
    QStringList out;
    // Every row is walked in turn, so the paths come out in displayed order.
    const int count = topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (topLevelItem(i)->isSelected())
            out << ItemFullPath(topLevelItem(i));
    return out;
}

int TmyFile_list::RowImageIndex(const QTreeWidgetItem *row)
{
    const int i = row ? row->data(0, ImageIndexRole).toInt() : -1;
    // The -2 folder marker also reads as -1.
    return i < 0 ? -1 : i;
}

// ---- The panel's list ----------------------------------------------------------

TmyFilelist::TmyFilelist(QWidget *parent) : TmyFile_list(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setSectionsClickable(true);
    // Header clicks do the sorting, since the view's own sorting is off.
    connect(header(), &QHeaderView::sectionClicked, this, &TmyFilelist::ColumnClick);
    // Enter raises the same signal in keyPressEvent.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit openRequested(); });
}

// order[i] is the current position of the row that goes to position i. With {2,0,1}, the third row
// moves to the top. Each index must appear exactly once.
void TmyFilelist::reorder(const QVector<int> &order)
{
    QList<QTreeWidgetItem *> items;
    const int count = topLevelItemCount();
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items << topLevelItem(i);
    // Taking the rows out keeps each row's caption, cells and icon.
    QTreeWidgetItem *current = currentItem();
    QList<QTreeWidgetItem *> selected = selectedItems();
    while (topLevelItemCount())
        takeTopLevelItem(topLevelItemCount() - 1);
    QList<QTreeWidgetItem *> sorted;
    sorted.reserve(count);
    for (int i : order)
        sorted << items[i];
    addTopLevelItems(sorted);
    for (QTreeWidgetItem *s : selected)
        s->setSelected(true);
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

void TmyFilelist::ColumnClick(int column)
{
    if (column == SizeColumn) {
        SortBySize();
        return;
    }
    // One flag is shared by every text column and starts false. The first click sets it to true,
    // so the first text sort is descending.
    m_textDescending = !m_textDescending;
    const int count = topLevelItemCount();
    QVector<QString> keys(count);
    for (int i = 0; i < count; ++i)
        keys[i] = topLevelItem(i)->text(column);
    // Compares by the system locale without numeric mode, so "file10" sorts before "file2".
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // Being stable, rows with equal keys keep their present order, so the previous sort breaks
    // ties.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = collator.compare(keys[a], keys[b]);
        return m_textDescending ? c > 0 : c < 0;
    });
    reorder(order);
}

void TmyFilelist::SortBySize()
{
    ListSortDescending = !ListSortDescending;
    const int count = topLevelItemCount();
    QVector<TSortPair> pairs(count);
    for (int i = 0; i < count; ++i)
        pairs[i] = TSortPair{SizeTextToBytes(topLevelItem(i)->text(SizeColumn)), i};
    ShellSortPairs(pairs, count - 1);
    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = pairs[ListSortDescending ? i : count - 1 - i].Index;
    reorder(order);
}

void TmyFilelist::returnToFolder()
{
    // Does nothing unless ReturnFolder is an existing folder other than Octave's current one.
    if (!IsExistingFolder(ReturnFolder))
        return;
    if (WithTrailingSlash(ReturnFolder) == WithTrailingSlash(CurrentOctaveDir))
        return;
    ChangeOctaveDir(ReturnFolder);
    RequestVariables();
}

namespace {

// The keys the list runs an action for and takes from the window;
// ctrl: only with Ctrl held.
const char *listKeyAction(const QKeyEvent *event)
{
    // Ctrl entries need Ctrl. The others match with or without it, so Ctrl+F5 also gives
    // DF_refresh. No other modifier is checked.
    static const struct {
        int key;
        bool ctrl;
        const char *action;
    } consumed[] = {
        {Qt::Key_F5, false, "DF_refresh"},     {Qt::Key_Insert, false, "DF_rename"},
        {Qt::Key_F, true, "DF_SearchinFiles"}, {Qt::Key_H, true, "DF_createNewScript"},
        {Qt::Key_C, true, "df_copy"},          {Qt::Key_X, true, "df_cut"},
        {Qt::Key_V, true, "df_paste"},
    };
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    for (const auto &k : consumed)
        if (k.key == event->key() && (ctrl || !k.ctrl))
            return k.action;
    return nullptr;
}

} // namespace

bool TmyFilelist::event(QEvent *event)
{
    // The list's own keys win over the window's shortcuts (F5 is Run and
    // Ctrl+F5 a panel switch there).
    if (event->type() == QEvent::ShortcutOverride && listKeyAction(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return TmyFile_list::event(event);
}

void TmyFilelist::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked, so keypad Enter and Delete count as unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Delete && mods == Qt::NoModifier)
        ExecuteAction(QStringLiteral("DF_delete"));
    if (const char *action = listKeyAction(event)) {
        ExecuteAction(QLatin1String(action));
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier)
        returnToFolder();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // The one open request: the list's own activation is not used.
        emit openRequested();
        event->accept();
        return;
    }
    TmyFile_list::keyPressEvent(event);
}

void TmyFilelist::mousePressEvent(QMouseEvent *event)
{
    // When set, any press in the list first runs I_showDirFiles, then the normal press handling.
    if (AutoSwitchIDEpages)
        ExecuteAction(QStringLiteral("I_showDirFiles"));
    TmyFile_list::mousePressEvent(event);
}
