/*
 * Shows a folder path as a bar of clickable segments, each followed by an arrow that opens a menu
 * of that folder's sub-folders, except the last, which gets an arrow only when it has sub-folders.
 * The plain functions split the path, read folders by their raw bytes, place segments and arrows,
 * and keep the typed-path history; Tmypathchange calls them while laying out and painting. A click
 * on a segment or a menu item, or a confirmed typed folder, emits OnPathChange; the bar shows a
 * new folder only through SetPath. A double click swaps the segments for an editable combo box
 * filled from the history, closed by Enter, a choice from its list or the cross at its right.
 */
#include "mainwindow/pathbar.h"

#include "widgets/strippictures.h"
#include "core/filenames.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

namespace {
const QChar Sep = QLatin1Char('/');
const QColor HoverFill(192, 192, 192);
// Each folder menu item's object name is this prefix followed by its index in the sorted list.
const QString MenuItemPrefix = QStringLiteral("menu_it_");
// Room right of the edit box for the button that leaves edit mode.
constexpr int EditButtonRoom = 30;
// An arrow: a gap, 10 pixels of arrow, a gap before the next segment.
constexpr int ArrowGap = 4;
constexpr int ArrowWidth = 10;

// "/a" becomes "/a/"; "/a/" is returned unchanged.
QString withSep(const QString &s) { return s.endsWith(Sep) ? s : s + Sep; }

// One trailing separator off, except for the root itself.
QString withoutSep(const QString &s)
{
    // "/a/" gives "/a", "/" stays "/", and "/a//" loses only one separator.
    return s.size() > 1 && s.endsWith(Sep) ? s.left(s.size() - 1) : s;
}

// Blanks and control characters off both ends.
QString trimControls(const QString &s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// Entries match when equal after one trailing separator is dropped, so "/a" and "/a/" count as the
// same folder; case matters.
bool inHistory(const QStringList &history, const QString &folder)
{
    const QString key = withoutSep(folder);
    return std::any_of(history.cbegin(), history.cend(),
                       [&](const QString &h) { return withoutSep(h) == key; });
}

// Doubles each '&' so a folder name such as "R&D" shows its ampersand instead of marking a menu
// shortcut.
QString menuText(const QString &name)
{
    QString t = name;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Hidden folders (a leading dot) stay out of the menus, as hidden entries
// do in a plain directory scan.
}

// ---- Plain functions -------------------------------------------------------

QVector<TPathSegment> SplitPath(const QString &folder)
{
    // Each segment carries its name and FullPath, the path up to it with a trailing separator:
    // "/home/me" gives "/" (FullPath "/"), "home" ("/home/") and "me" ("/home/me/"). Rect stays
    // empty for UpdateLayout.
    QVector<TPathSegment> segments;
    QString rest = folder;
    QString prefix;
    // Any run of leading separators becomes one root segment named "/"; a relative path gets no
    // root segment.
    if (rest.startsWith(Sep)) {
        while (rest.startsWith(Sep))
            rest.remove(0, 1);
        prefix = Sep;
        segments.append({TPixRect(), prefix, prefix});
    }
    // The closing separator lets the loop find the end of the last part.
    rest = withSep(rest);
    int start = 0;
    for (;;) {
        const int end = rest.indexOf(Sep, start);
        if (end < 0)
            break;
        const QString part = rest.mid(start, end - start);
        // An empty part, from a doubled separator as in "a//b", ends the split, so only "a" is
        // returned.
        if (part.isEmpty())
            break;
        prefix += part + Sep;
        segments.append({TPixRect(), part, prefix});
        start = end + 1;
    }
    return segments;
}

namespace {
// Calls found with the name of each sub-folder (links to folders included,
// hidden ones not) until it returns false. The folder is read by its bytes:
// Qt's own listing checks each entry under its decoded name, so a name that
// is not UTF-8 (a Latin-1 one, say) would be dropped.
void scanSubFolders(const QString &folder, const std::function<bool(const QString &)> &found)
{
    // The trailing separator lets each entry name be appended to dir for stat.
    const QByteArray dir = EncodeFileName(withSep(folder));
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        // Skips ".", ".." and every other name with a leading dot.
        if (name.isEmpty() || name.startsWith('.'))
            continue;
        bool isDir = e->d_type == DT_DIR;
        // d_type may be unknown on some file systems, and a link's own type says nothing of its
        // target, so stat follows the link to judge it.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            isDir = ::stat((dir + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir && !found(DecodeFileName(name)))
            break;
    }
    ::closedir(d);
}
}

bool HasSubFolders(const QString &folder)
{
    bool any = false;
    // The callback marks a find and returns false, so the scan stops at the first sub-folder.
    scanSubFolders(folder, [&any](const QString &) { return !(any = true); });
    return any;
}

void ListSubFolders(const QString &folder, QStringList &list)
{
    QStringList names;
    scanSubFolders(folder, [&names](const QString &name) {
        names << name;
        return true;
    });
    // Sorted without regard to case, then appended to whatever list already holds; the list is not
    // cleared.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list << names;
}

TPathBarLayout LayoutPathBar(const QVector<int> &nameWidths, bool lastHasArrow, int width, int height,
                             int spacing, int topMargin)
{
    // Widths {30, 40}, spacing 5, no last arrow, width 100: segment 0 spans 5..40, its arrow
    // 44..54, segment 1 58..103; extent 103 gives Shift 103 + 14 - 100 = 17, and every rect moves
    // 17 to the left.
    TPathBarLayout out;
    const int n = nameWidths.size();
    int left = spacing;
    int extent = 0;
    for (int i = 0; i < n; ++i) {
        // A segment is spacing, its name and spacing wide, starting topMargin down; arrows span
        // the full height.
        const int right = left + nameWidths.at(i) + spacing;
        out.SegmentRects.append(TPixRect(left, topMargin, right, height));
        extent = right;
        // An arrow follows every segment but the last, and the last only when lastHasArrow, so
        // arrow i always belongs to segment i.
        if (i < n - 1 || lastHasArrow) {
            out.ArrowRects.append(TPixRect(right + ArrowGap, 0, right + ArrowGap + ArrowWidth, height));
            extent = right + ArrowGap + ArrowWidth;
            left = right + 2 * ArrowGap + ArrowWidth;
        }
    }
    // A path wider than the bar loses its beginning, so its end (the
    // current folder) stays in view with 14 pixels to spare.
    out.Shift = qMax(0, extent + 14 - width);
    for (TPixRect &r : out.SegmentRects) {
        r.Left -= out.Shift;
        r.Right -= out.Shift;
    }
    for (TPixRect &r : out.ArrowRects) {
        r.Left -= out.Shift;
        r.Right -= out.Shift;
    }
    return out;
}

// Empty entries are skipped; the rest get a trailing separator and are added unless present in
// either form. The whole history, old entries included, is then re-sorted without regard to case,
// entries equal but for case keeping their order.
void MergePathHistory(QStringList &history, const QStringList &entries)
{
    for (const QString &e : entries) {
        if (e.isEmpty())
            continue;
        const QString folder = withSep(e);
        if (!inHistory(history, folder))
            history.append(folder);
    }
    std::stable_sort(history.begin(), history.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// Adds the folder as given, at the end and unsorted; returns false, changing nothing, when it is
// already there with or without a trailing separator.
bool AppendPathHistory(QStringList &history, const QString &folder)
{
    if (inHistory(history, folder))
        return false;
    history.append(folder);
    return true;
}

// Both sides are compared after trimming and without one trailing separator: " /tmp/ " against
// shown "/tmp" is Unchanged. Other text naming no existing folder is Ignored; otherwise Accepted,
// with the trimmed text, trailing separator dropped, written to folder when given.
TTypedFolder JudgeTypedFolder(const QString &typed, const QString &shown, QString *folder)
{
    const QString t = withoutSep(trimControls(typed));
    if (t == withoutSep(shown))
        return TTypedFolder::Unchanged;
    if (!IsExistingFolder(t))
        return TTypedFolder::Ignored;
    if (folder)
        *folder = t;
    return TTypedFolder::Accepted;
}

// ---- The edit box ----------------------------------------------------------

void TPathEditCombo::hidePopup()
{
    // Also called when nothing is open (the box being disabled, say).
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // The chosen entry reaches the edit text only after the list has gone,
    // so the close is reported from the event loop.
    QTimer::singleShot(0, this, &TPathEditCombo::closedUp);
}

// ---- The control -----------------------------------------------------------

Tmypathchange::Tmypathchange(QWidget *owner) : QWidget(owner)
{
    // Only the height is set, to 24; the width is whatever the owner gives.
    resize(width(), 24);
    // The paint covers every pixel; erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FontName = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    ArrowPicture = TrianglePicture(8, Qt::RightArrow);
    ArrowDownPicture = TrianglePicture(8, Qt::DownArrow);
    ComboClosePicture = CrossPicture(14);
    FolderMenu = new QMenu(this);
    FolderMenu->setObjectName(QStringLiteral("FolderMenu"));

    EditCombo = new TPathEditCombo(this);
    EditCombo->setObjectName(QStringLiteral("EditCombo"));
    EditCombo->setEditable(true);
    EditCombo->setInsertPolicy(QComboBox::NoInsert);
    EditCombo->setGeometry(0, 0, width() - EditButtonRoom, height());
    EditCombo->hide();
    // ShownPath is still empty here; BeginEdit sets the real text each time edit mode opens.
    EditCombo->setEditText(ShownPath);
    // A focused editable combo box takes the keys itself and hands them to
    // its line edit directly: both are watched.
    EditCombo->installEventFilter(this);
    EditCombo->lineEdit()->installEventFilter(this);
    // A choice from the drop-down list is confirmed as Enter would be; closedUp outside edit mode
    // is ignored.
    connect(EditCombo, &TPathEditCombo::closedUp, this, [this] {
        if (EditMode)
            ConfirmEdit();
    });
}

Tmypathchange::~Tmypathchange() = default;

QFont Tmypathchange::segmentFont() const
{
    QFont f(FontName);
    f.setPointSize(FontSize);
    return f;
}

bool Tmypathchange::shownPathExists() const
{
    return IsExistingFolder(ShownPath);
}

void Tmypathchange::SetPath(const QString &folder)
{
    // Presses on the old segments are forgotten so no stale click is reported; a folder that does
    // not exist leaves the bar with no segments.
    ShownPath.clear();
    PressedSegment = -1;
    m_segmentClickPending = false;
    Segments.clear();
    SegmentArrows.clear();
    if (IsExistingFolder(folder)) {
        ShownPath = folder;
        Segments = SplitPath(folder);
    }
    update();
}

void Tmypathchange::AddHistory(const QStringList &list)
{
    MergePathHistory(PathHistory, list);
}

void Tmypathchange::UpdateLayout()
{
    SegmentArrows.clear();
    if (EditMode) {
        // The cross is centred in the EditButtonRoom strip right of the combo box; no segments or
        // arrows are placed in edit mode.
        const int x = (width() - EditButtonRoom) + (EditButtonRoom - ComboClosePicture.width()) / 2;
        const int y = (height() - ComboClosePicture.height()) / 2;
        ComboCloseRect = TPixRect(x, y, x + ComboClosePicture.width(), y + ComboClosePicture.height());
        return;
    }
    const QFontMetrics fm(segmentFont());
    QVector<int> widths;
    for (const TPathSegment &s : Segments)
        widths.append(fm.horizontalAdvance(s.Name));
    // Reads the last folder on disk on every layout to learn whether it gets an arrow.
    const bool lastHasArrow = !Segments.isEmpty() && HasSubFolders(Segments.last().FullPath);
    const TPathBarLayout l = LayoutPathBar(widths, lastHasArrow, width(), height(), Spacing, TopMargin);
    for (int i = 0; i < Segments.size(); ++i) {
        Segments[i].Rect = l.SegmentRects.at(i);
        if (i < l.ArrowRects.size())
            SegmentArrows.append({l.ArrowRects.at(i), QString(), Segments.at(i).FullPath});
    }
}

void Tmypathchange::paintEvent(QPaintEvent *)
{
    // Layout is redone on each paint, so width, font and the last folder's contents are current.
    UpdateLayout();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (EditMode) {
        const int shift = ComboClosePressed ? 2 : 0;
        p.drawPixmap(ComboCloseRect.Left + shift, ComboCloseRect.Top + shift, ComboClosePicture);
        return;
    }
    const QFont font = segmentFont();
    p.setFont(font);
    const QFontMetrics fm(font);
    // Arrows are drawn half the height of "H" from the top, not centred in their rects.
    const int arrowTop = fm.boundingRect(QStringLiteral("H")).height() / 2;
    for (int i = 0; i < Segments.size(); ++i) {
        const TPixRect &r = Segments.at(i).Rect;
        p.fillRect(QRect(r.Left, 0, r.Width(), height()), i == HoverSegment ? HoverFill : QColor(Qt::white));
        // Greyed while the bar may not change Octave's folder.
        p.setPen(isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText));
        // A pressed segment's text sits 2 pixels further right and down.
        const QPoint at = i == PressedSegment ? QPoint(r.Left + 4, 6) : QPoint(r.Left + 2, 4);
        p.drawText(QPoint(at.x(), at.y() + fm.ascent()), Segments.at(i).Name);
        if (i < SegmentArrows.size()) {
            const TPixRect &a = SegmentArrows.at(i).Rect;
            p.fillRect(a.ToQRect(), Qt::white);
            // The down-pointing picture shows while this arrow's rect is the pressed one;
            // PathMouseUp clears it when the release lands on an arrow.
            p.drawPixmap(a.Left, arrowTop, PressedArrowRect == a ? ArrowDownPicture : ArrowPicture);
        }
    }
}

void Tmypathchange::PathMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    // Each press starts with no menu folder and no pending click; presses are ignored without an
    // existing shown path or with a button other than the left.
    MenuPath.clear();
    m_segmentClickPending = false;
    if (!shownPathExists() || button != Qt::LeftButton)
        return;
    // Segments are tested before arrows and the cross; the first rect that strictly holds the
    // point wins.
    for (int i = 0; i < Segments.size(); ++i) {
        if (PtInRectStrict(Segments.at(i).Rect, pos)) {
            PressedSegment = i;
            m_segmentClickPending = true;
            update();
            return;
        }
    }
    for (const TPathSegment &a : SegmentArrows) {
        if (PtInRectStrict(a.Rect, pos)) {
            PressedArrowRect = a.Rect;
            update();
            return;
        }
    }
    if (EditMode && PtInRectStrict(ComboCloseRect, pos)) {
        ComboClosePressed = true;
        update();
    }
}

void Tmypathchange::PathMouseUp(Qt::MouseButton, const QPoint &pos)
{
    // Reported wherever the button comes up, but only for the press that
    // hit the segment: the segment keeps its pressed look until the folder
    // is shown anew, and later releases must not report it again.
    if (m_segmentClickPending && PressedSegment >= 0 && PressedSegment < Segments.size()) {
        m_segmentClickPending = false;
        const QString folder = Segments.at(PressedSegment).FullPath;
        emit OnPathChange(folder);
    }
    m_segmentClickPending = false;

    // A release over any arrow, pressed or not, opens that arrow's menu of sub-folders at the
    // mouse.
    for (const TPathSegment &a : SegmentArrows) {
        if (!PtInRectStrict(a.Rect, pos))
            continue;
        PressedArrowRect = TPixRect();
        update();
        // FullPath ends in a separator, so FolderMenuItemClick can append a name straight to it.
        MenuPath = a.FullPath;
        FolderMenu->clear();
        QStringList names;
        ListSubFolders(MenuPath, names);
        for (int k = 0; k < names.size(); ++k) {
            QAction *item = FolderMenu->addAction(FolderMenuIcon, menuText(names.at(k)));
            item->setObjectName(MenuItemPrefix + QString::number(k));
            // The data keeps the name without the doubled ampersands of the item's text.
            item->setData(names.at(k));
            connect(item, &QAction::triggered, this, [this, item] { FolderMenuItemClick(item); });
        }
        FolderMenu->popup(QCursor::pos());
        return;
    }
    if (EditMode && PtInRectStrict(ComboCloseRect, pos)) {
        ComboClosePressed = false;
        EndEdit();
        update();
    }
}

void Tmypathchange::FolderMenuItemClick(QAction *item)
{
    if (!item)
        return;
    // MenuPath "/home/" and item "me" emit "/home/me".
    emit OnPathChange(MenuPath + item->data().toString());
    update();
}

void Tmypathchange::PathMouseMove(const QPoint &pos)
{
    if (!shownPathExists())
        return;
    const int before = HoverSegment;
    HoverSegment = -1;
    for (int i = 0; i < Segments.size(); ++i)
        if (PtInRectStrict(Segments.at(i).Rect, pos))
            HoverSegment = i;
    // Repaints only when a segment is hovered now or was before, not for moves over empty space.
    if (HoverSegment != -1 || before != -1)
        update();
}

void Tmypathchange::PathMouseLeave()
{
    HoverSegment = -1;
    update();
}

void Tmypathchange::PathDblClick()
{
    EditMode = true;
    BeginEdit();
    update();
}

void Tmypathchange::BeginEdit()
{
    EditCombo->setGeometry(0, 0, width() - EditButtonRoom, height());
    EditCombo->clear();
    EditCombo->addItems(PathHistory);
    if (EditCombo->count() > 0)
        EditCombo->setCurrentIndex(0);
    EditCombo->show();
    EditCombo->setEditText(ShownPath);
    EditCombo->setFocus();
}

void Tmypathchange::EndEdit()
{
    EditMode = false;
    EditCombo->hide();
    EditCombo->clear();
    ComboClosePressed = false;
}

// The result tells eventFilter whether Enter is consumed: unchanged text closes edit mode and lets
// the key go on; an accepted folder joins the history, closes edit mode and is emitted; text
// naming no folder keeps edit mode open and swallows the key.
bool Tmypathchange::ConfirmEdit()
{
    QString folder;
    switch (JudgeTypedFolder(EditCombo->currentText(), ShownPath, &folder)) {
    case TTypedFolder::Unchanged:
        EndEdit();
        update();
        return false;
    case TTypedFolder::Accepted:
        AppendPathHistory(PathHistory, folder);
        EndEdit();
        emit OnPathChange(folder);
        update();
        return true;
    case TTypedFolder::Ignored:
        break;
    }
    return true;
}

bool Tmypathchange::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == EditCombo || watched == EditCombo->lineEdit()) {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // Enter or Return on either the combo box or its line edit runs ConfirmEdit.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                return ConfirmEdit();
        } else if (e->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // The release of Ctrl+V with no other modifier is kept from both widgets; the press
            // still reaches them.
            if (k->key() == Qt::Key_V && k->modifiers() == Qt::ControlModifier)
                return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Tmypathchange::mousePressEvent(QMouseEvent *e)
{
    PathMouseDown(e->button(), e->position().toPoint());
}

void Tmypathchange::mouseReleaseEvent(QMouseEvent *e)
{
    PathMouseUp(e->button(), e->position().toPoint());
}

void Tmypathchange::mouseMoveEvent(QMouseEvent *e)
{
    PathMouseMove(e->position().toPoint());
}

void Tmypathchange::mouseDoubleClickEvent(QMouseEvent *)
{
    PathDblClick();
}

void Tmypathchange::leaveEvent(QEvent *)
{
    PathMouseLeave();
}

void Tmypathchange::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Keeps the combo box clear of the cross strip; its height is left as it is.
    if (EditMode)
        EditCombo->resize(width() - EditButtonRoom, EditCombo->height());
    update();
}
