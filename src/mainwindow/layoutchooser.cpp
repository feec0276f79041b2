/*
 * Draws small pictures of the built-in layouts and offers them as a dialog of checkable picture
 * buttons. LayoutPicture builds each layout at a fixed window size with BuildLayout and scales its
 * panels, tab rows and splitters into a 48-pixel image. The form makes plain, marked and hover
 * pictures for every layout up front and combines them into each button's icon. TFlowLayout wraps
 * the buttons into rows, and fitPictures grows the dialog so those rows fit. SelectLayout runs the
 * dialog and turns the checked button into a layout position.
 */
#include "mainwindow/layoutchooser.h"

#include "ui_layoutchooser.h"

#include "core/uiseam.h"
#include "core/gui/dialogseam.h"
#include "mainwindow/layoutengine.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtMath>

// ---- Pictures ----------------------------------------------------------------

namespace {

// The window size the pictures are drawn from: wide like a real window.
constexpr int PictureWindowWidth = 1280;
// The ribbon's height is added so that the panel area below the ribbon is 800 pixels high,
// matching how drawLayout measures from RibbonHeight.
constexpr int PictureWindowHeight = RibbonHeight + 800;

// A linear mix per channel: amount 0 gives c and 1 gives with. An amount of 0.72 moves each
// channel 72% of the way toward with.
QColor blend(const QColor &c, const QColor &with, double amount)
{
    return QColor::fromRgbF(c.redF() + (with.redF() - c.redF()) * amount,
                            c.greenF() + (with.greenF() - c.greenF()) * amount,
                            c.blueF() + (with.blueF() - c.blueF()) * amount);
}

// One colour per frame, so the pictures show which page each panel opens on.
QColor tabColour(const TPanelTab &tab)
{
    // A tab holding no frame is grey. The F* tab is coloured by its first frame, DirFiles.
    if (tab.Frames.isEmpty())
        return QColor(170, 170, 170);
    switch (tab.Frames.first()) {
    case TFrameId::Console: return QColor(50, 50, 50);
    case TFrameId::Scripts: return QColor(40, 110, 210);
    case TFrameId::History: return QColor(60, 160, 70);
    case TFrameId::VarList: return QColor(235, 135, 25);
    case TFrameId::VarView: return QColor(150, 75, 185);
    case TFrameId::DirFiles: return QColor(200, 165, 30);
    case TFrameId::CurrentPath: return QColor(150, 110, 70);
    }
    return QColor(170, 170, 170);
}

const QColor selectionColour(0, 120, 215);

void drawLayout(QPainter &p, const TArrangement &a, const QRect &area)
{
    // The picture covers only the area below the ribbon, so y values are shifted by RibbonHeight
    // before scaling, while x scales over the whole width.
    const int areaHeight = a.ClientSize.height() - RibbonHeight;
    const int width = a.ClientSize.width();
    // Example: a 1280-wide layout drawn into a 40-pixel area maps x = 640 to area.left() + 20.
    auto sx = [&](int x) { return area.left() + qRound(double(x) * area.width() / width); };
    auto sy = [&](int y) { return area.top() + qRound(double(y - RibbonHeight) * area.height() / areaHeight); };

    p.fillRect(area, QColor(150, 150, 150));
    for (const TLayoutSplitter &s : a.Splitters) {
        const int l = sx(s.Bounds.Left), t = sy(s.Bounds.Top);
        // qMax keeps a splitter at least one pixel wide and tall even when it scales to nothing.
        const int r = qMax(sx(s.Bounds.Right()), l + 1), b = qMax(sy(s.Bounds.Bottom()), t + 1);
        p.fillRect(QRect(l, t, r - l, b - t).intersected(area), QColor(105, 105, 105));
    }
    for (const TLayoutPanel &panel : a.Panels) {
        const int l = sx(panel.Bounds.Left), t = sy(panel.Bounds.Top);
        int r = sx(panel.Bounds.Right()), b = sy(panel.Bounds.Bottom());
        // A pixel of the splitter stays visible between neighbours.
        if (r <= area.right())
            --r;
        // Only edges inside the area lose a pixel. A panel reaching the area's right or bottom
        // border keeps its last pixel there.
        if (b <= area.bottom())
            --b;
        // A panel scaled to less than 2 pixels either way is skipped, together with its tab row.
        if (r - l < 2 || b - t < 2)
            continue;
        const QRect body(l, t, r - l, b - t);
        // A panel with no active tab (ActiveTab −1) is filled with a light grey.
        const QColor active = panel.ActiveTab >= 0 ? tabColour(panel.Tabs.at(panel.ActiveTab))
                                                   : QColor(170, 170, 170);
        p.fillRect(body, blend(active, Qt::white, 0.72));
        // The tab row: one block per tab, the active one standing taller.
        const int n = panel.Tabs.size();
        if (n == 0)
            continue;
        // Example: a body 30 pixels wide with 3 tabs gives 29 / 3 − 1 = 8, which is bounded to 7.
        // Each block then takes its width plus a 1-pixel gap.
        const int blockWidth = qBound(2, (body.width() - 1) / n - 1, 7);
        for (int k = 0; k < n; ++k) {
            const int x = l + 1 + k * (blockWidth + 1);
            // Blocks that would run past the panel's right edge are dropped, so a narrow panel
            // shows only its first tabs.
            if (x + blockWidth > r - 1)
                break;
            const bool isActive = k == panel.ActiveTab;
            // The active block starts one pixel higher and is 3 pixels tall instead of 2, so every
            // block ends on the same row, t + 3.
            const QRect block(x, t + (isActive ? 1 : 2), blockWidth, isActive ? 3 : 2);
            p.fillRect(block, tabColour(panel.Tabs.at(k)));
        }
        // A line at t + 4, just under the tab row, drawn in a darker tint of the active colour.
        p.fillRect(QRect(l, t + 4, body.width(), 1), blend(active, Qt::white, 0.35));
    }
}

} // namespace

QPixmap LayoutPicture(int n, TLayoutPictureKind kind)
{
    if (n < 1 || n > LayoutCount)
        return QPixmap();
    // Every picture is built at the same fixed window size, not the real window's, so all pictures
    // share the same proportions.
    const TArrangement a = BuildLayout(n, QSize(PictureWindowWidth, PictureWindowHeight));

    // The image starts transparent, so in the Plain kind the button's own background shows around
    // the small window.
    QImage image(LayoutPictureSize, LayoutPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect whole(0, 0, LayoutPictureSize, LayoutPictureSize);
    if (kind == TLayoutPictureKind::Hover)
        p.fillRect(whole, blend(selectionColour, Qt::white, 0.85));
    if (kind == TLayoutPictureKind::Marked) {
        p.fillRect(whole, blend(selectionColour, Qt::white, 0.7));
        p.fillRect(QRect(0, 0, LayoutPictureSize, 2), selectionColour);
        p.fillRect(QRect(0, LayoutPictureSize - 2, LayoutPictureSize, 2), selectionColour);
        p.fillRect(QRect(0, 0, 2, LayoutPictureSize), selectionColour);
        p.fillRect(QRect(LayoutPictureSize - 2, 0, 2, LayoutPictureSize), selectionColour);
    }
    // A small main window: its frame, the ribbon band and the panel area.
    const QRect frame(3, 7, 42, 34);
    // Marked draws the window frame in the selection colour as well.
    const QColor frameColour = kind == TLayoutPictureKind::Marked ? selectionColour : QColor(80, 80, 80);
    p.fillRect(frame, frameColour);
    // Inside the one-pixel frame, a 4-pixel band stands for the ribbon, and the 40×28 panel area
    // follows from y 12 to 39.
    p.fillRect(QRect(4, 8, 40, 4), QColor(205, 215, 230));
    drawLayout(p, a, QRect(4, 12, 40, 28));
    p.end();
    return QPixmap::fromImage(image);
}

// ---- The tool bar's flow -------------------------------------------------------

namespace {

// Lays the picture buttons out in rows that wrap at the available width.
class TFlowLayout : public QLayout
{
public:
    // No margins and no spacing, so the buttons sit edge to edge.
    explicit TFlowLayout(QWidget *parent) : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~TFlowLayout() override
    {
        // The layout owns its items and frees them here; takeAt(0) empties m_items from the front
        // until it returns null.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return m_items.size(); }
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override
    {
        return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Lets the tool bar ask how tall the wrapped rows are at a given width, as fitPictures does.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }
    // Both hints are the largest single item, so the layout may shrink to one button's width.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize s;
        for (const QLayoutItem *item : m_items)
            s = s.expandedTo(item->minimumSize());
        return s;
    }

private:
    int place(const QRect &rect, bool apply) const
    {
        int x = rect.x(), y = rect.y(), rowHeight = 0;
        for (QLayoutItem *item : m_items) {
            const QSize s = item->sizeHint();
            // An item wraps to a new row when it would pass the right edge, but never when it is
            // first in its row, so an item wider than the rect is still placed. Example: at width
            // 170 with 55-wide buttons, three fit in a row (165 pixels) and the fourth wraps.
            if (x + s.width() > rect.right() + 1 && x > rect.x()) {
                x = rect.x();
                y += rowHeight;
                rowHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), s));
            x += s.width();
            rowHeight = qMax(rowHeight, s.height());
        }
        // Returns the total height used. Example: 29 buttons 54 high, three per row, fill 10 rows,
        // which is 540 pixels.
        return y + rowHeight - rect.y();
    }
    QList<QLayoutItem *> m_items;
};

constexpr int ButtonWidth = 55;
constexpr int ButtonHeight = 54;

} // namespace

// ---- The form ------------------------------------------------------------------

TLayoutSelectionForm::TLayoutSelectionForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TLayoutSelectionForm>())
{
    ui->setupUi(this);
    FormCreate();
    fitPictures();
    // The result codes mrOk and mrCancel are what SelectLayout compares against.
    connect(ui->okbtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui->cancelbtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Help has no page for this window.
}

TLayoutSelectionForm::~TLayoutSelectionForm() = default;

void TLayoutSelectionForm::FormCreate()
{
    // ImageList1 holds all the plain pictures first, then all the marked ones, so the marked
    // picture of button i is at i + LayoutCount.
    for (int marked = 0; marked < 2; ++marked)
        for (int n = 1; n <= LayoutCount; ++n)
            ImageList1.append(LayoutPicture(n, marked ? TLayoutPictureKind::Marked : TLayoutPictureKind::Plain));
    for (int n = 1; n <= LayoutCount; ++n)
        ImageList2.append(LayoutPicture(n, TLayoutPictureKind::Hover));

    auto *flow = new TFlowLayout(ui->ToolBar1);
    // One button is made per hover picture, that is per layout; the lambda captures the button's
    // index i.
    for (int i = 0; i < ImageList2.size(); ++i) {
        auto *button = new QToolButton(ui->ToolBar1);
        button->setObjectName(QStringLiteral("LayoutButton%1").arg(i + 1));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->setIconSize(QSize(LayoutPictureSize, LayoutPictureSize));
        connect(button, &QToolButton::clicked, this, [this, i] { LayoutButtonClick(i); });
        flow->addWidget(button);
        LayoutButtons.append(button);
        setButtonPicture(i, false);
    }
}

QCheckBox *TLayoutSelectionForm::sspcCheckBox() const { return ui->sspcCheckBox; }

// Escape and the window's close button also end the dialog with mrCancel.
void TLayoutSelectionForm::reject() { done(mrCancel); }

void TLayoutSelectionForm::setButtonPicture(int i, bool marked)
{
    QIcon icon;
    // In Normal mode the icon shows the plain or marked picture for both checked states. In Active
    // mode, under the mouse, it shows the hover picture.
    icon.addPixmap(ImageList1.at(marked ? i + LayoutCount : i), QIcon::Normal, QIcon::Off);
    icon.addPixmap(ImageList1.at(marked ? i + LayoutCount : i), QIcon::Normal, QIcon::On);
    icon.addPixmap(ImageList2.at(i), QIcon::Active, QIcon::Off);
    icon.addPixmap(ImageList2.at(i), QIcon::Active, QIcon::On);
    LayoutButtons.at(i)->setIcon(icon);
}

void TLayoutSelectionForm::ClearLayoutMarks()
{
    for (int i = 0; i < LayoutButtons.size(); ++i) {
        LayoutButtons.at(i)->setChecked(false);
        setButtonPicture(i, false);
    }
}

void TLayoutSelectionForm::MarkButton(int i)
{
    // Clearing every button first keeps the mark exclusive: at most one button is checked after
    // this call.
    ClearLayoutMarks();
    if (i < 0 || i >= LayoutButtons.size())
        return;
    LayoutButtons.at(i)->setChecked(true);
    setButtonPicture(i, true);
}

// Clicking a checked button toggles it off, and MarkButton then presses it again, so a click never
// leaves the buttons all released.
void TLayoutSelectionForm::LayoutButtonClick(int i) { MarkButton(i); }

int TLayoutSelectionForm::PressedPosition() const
{
    for (int i = 0; i < LayoutButtons.size(); ++i)
        if (LayoutButtons.at(i)->isChecked())
            return i;
    return -1;
}

void TLayoutSelectionForm::fitPictures()
{
    // Taller than designed when needed, so that every picture shows without
    // scrolling as far as the screen allows; the user can still shrink the
    // window and scroll.
    QScrollArea *box = ui->ScrollBox1;
    const QMargins m = layout()->contentsMargins();
    const int frame = 2 * box->frameWidth();
    // The tool bar's wrapped height is taken at the width left inside the dialog's margins and the
    // scroll box frame.
    const int toolBarHeight = ui->ToolBar1->layout()->heightForWidth(width() - m.left() - m.right() - frame);
    // rest is the height the dialog's layout wants for everything other than the scroll box.
    const int rest = layout()->sizeHint().height() - box->sizeHint().height();
    int wanted = rest + toolBarHeight + frame;
    // The height is capped at the screen's available height less 60 pixels; with no screen it
    // stays uncapped.
    if (const QScreen *s = screen())
        wanted = qMin(wanted, s->availableGeometry().height() - 60);
    // The window only ever grows here, never shrinks.
    if (wanted > height())
        resize(width(), wanted);
}

int SelectLayout(bool &hideSingles, int current)
{
    TLayoutSelectionForm form;
    form.sspcCheckBox()->setChecked(hideSingles);
    // current counts from 1 and buttons from 0; a current outside 1 to LayoutCount marks no
    // button.
    form.MarkButton(current - 1);
    if (ExecDialog(form) != mrOk)
        return -1;
    hideSingles = form.sspcCheckBox()->isChecked();
    // The result is −1 when no button is pressed, for example when current was out of range and
    // the user clicked none.
    return form.PressedPosition();
}
