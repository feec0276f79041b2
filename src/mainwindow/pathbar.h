// The clickable path bar: Octave's current folder as one segment per
// folder level, each followed by an arrow that lists its sub-folders; a
// double click turns it into an editable box with the recently used
// folders. The bar never changes the folder itself: it reports the folder
// the user chose through OnPathChange and shows a folder only when SetPath
// is called. Splitting, layout, sub-folder scans and the history rules are
// plain functions so they can be checked without a display.
#pragma once

#include "widgets/pixrect.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QAction;
class QMenu;

struct TPathSegment {
    TPixRect Rect;   // the segment's area (or an arrow's) in the last paint
    QString Name;    // the folder level as shown
    QString FullPath; // the folder up to and including this level, ending in "/"
};

// ---- Plain functions -------------------------------------------------------

// One segment per level, root first: "/" for the root, then each name. An
// empty level (two separators in a row) ends the split.
QVector<TPathSegment> SplitPath(const QString &folder);

// Whether folder holds a sub-folder ("." and ".." do not count).
bool HasSubFolders(const QString &folder);
// Adds the names of folder's sub-folders to list, sorted by name ignoring
// case. A folder that cannot be listed adds nothing.
void ListSubFolders(const QString &folder, QStringList &list);

struct TPathBarLayout {
    QVector<TPixRect> SegmentRects;
    QVector<TPixRect> ArrowRects; // ArrowRects[i] belongs to segment i
    int Shift = 0;                // how far everything moved left to keep the end in view
};
// nameWidths: the text width of each segment's name; every segment has an
// arrow except the last when lastHasArrow is false.
TPathBarLayout LayoutPathBar(const QVector<int> &nameWidths, bool lastHasArrow, int width, int height,
                             int spacing = 4, int topMargin = 4);

// Merges saved folders into the history: each with a trailing "/", none
// twice, the whole list sorted ignoring case.
void MergePathHistory(QStringList &history, const QStringList &entries);
// Appends a typed folder unless the history holds it already (with or
// without a trailing "/"). Returns whether it was appended.
bool AppendPathHistory(QStringList &history, const QString &folder);

enum class TTypedFolder { Unchanged, Accepted, Ignored };
// Judges the text confirmed in the edit box against the folder shown; for
// Accepted, folder receives the cleaned text (trimmed, without a trailing "/").
TTypedFolder JudgeTypedFolder(const QString &typed, const QString &shown, QString *folder);

// ---- The control -----------------------------------------------------------

// The edit box; reports the closing of its drop-down list.
class TPathEditCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
signals:
    void closedUp();
};

class Tmypathchange : public QWidget
{
    Q_OBJECT
public:
    explicit Tmypathchange(QWidget *owner);
    ~Tmypathchange() override;

    bool EditMode = false;
    TPathEditCombo *EditCombo = nullptr;
    QString ShownPath; // empty when the folder given last did not exist
    QVector<TPathSegment> Segments;
    QVector<TPathSegment> SegmentArrows; // Rect = the arrow, FullPath = the folder it lists
    int TopMargin = 4;
    int Spacing = 4;
    QString FontName;
    int FontSize = 8;
    QPixmap ArrowPicture;
    QPixmap ArrowDownPicture;
    QPixmap ComboClosePicture;
    int HoverSegment = -1;
    int PressedSegment = -1; // keeps its pressed look until the next SetPath
    TPixRect PressedArrowRect;
    TPixRect ComboCloseRect;
    bool ComboClosePressed = false;
    QMenu *FolderMenu = nullptr;
    QString MenuPath; // with trailing "/": the folder whose sub-folders FolderMenu lists
    QStringList PathHistory;
    QIcon FolderMenuIcon; // shown by every sub-folder menu item

    void SetPath(const QString &folder);
    void AddHistory(const QStringList &list);
    void BeginEdit();
    void EndEdit();
    // Enter in the edit box, or its list closing. Returns whether the key is consumed.
    bool ConfirmEdit();
    // Lays the segments out for the current size, as a paint does.
    void UpdateLayout();

    // The mouse handlers, in bar coordinates.
    void PathMouseDown(Qt::MouseButton button, const QPoint &pos);
    void PathMouseUp(Qt::MouseButton button, const QPoint &pos);
    void PathMouseMove(const QPoint &pos);
    void PathMouseLeave();
    void PathDblClick();
    void FolderMenuItemClick(QAction *item);

signals:
    void OnPathChange(const QString &folder);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QFont segmentFont() const;
    bool shownPathExists() const;
    // Set by a press on a segment and used up by the release that follows,
    // so one click reports its folder once.
    bool m_segmentClickPending = false;
};
