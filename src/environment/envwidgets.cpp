// Small widget helpers the environment dialogs share.
#include "environment/envwidgets.h"

#include "core/globalvariables.h"
#include "core/gui/qtcolor.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QPixmap>
#include <QLabel>

// A setting that converts to no valid colour leaves the view's own palette entry for that role.
void ApplyListColors(QAbstractItemView *view)
{
    QPalette p = view->palette();
    const QColor back = TColorToQColor(Background_color);
    const QColor text = TColorToQColor(IdentifierColor);
    if (back.isValid())
        p.setColor(QPalette::Base, back);
    if (text.isValid())
        p.setColor(QPalette::Text, text);
    view->setPalette(p);
}

void SetLinkLook(QLabel *label, bool on)
{
    // An empty style sheet and the arrow cursor restore the default look.
    label->setStyleSheet(on ? QStringLiteral("color: blue; text-decoration: underline;") : QString());
    label->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

namespace {
// SetColorBoxValue treats a requested value of -1 as a colour without a name, so it inserts a new
// item and never selects "Custom...".
constexpr int kCustomItem = -1; // the "Custom..." item's data is no colour

QIcon swatch(int color)
{
    QPixmap p(16, 12);
    const QColor c = TColorToQColor(color);
    // A value that converts to no valid colour gets a transparent swatch.
    p.fill(c.isValid() ? c : QColor(Qt::transparent));
    return QIcon(p);
}

void addColor(QComboBox *box, const QString &name, int color, int before = -1)
{
    if (before < 0)
        box->addItem(swatch(color), name, color);
    else
        box->insertItem(before, swatch(color), name, color);
}
}

void FillColorBox(QComboBox *box)
{
    box->clear();
    const QPair<const char *, int> colors[] = {
        {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000},       {"Olive", 0x008080},
        {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},        {"Gray", 0x808080},
        {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},        {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},        {"White", 0xFFFFFF},
        {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"Med Gray", 0xA4A0A0}};
    for (const auto &c : colors)
        addColor(box, QString::fromLatin1(c.first), c.second);
    addColor(box, QStringLiteral("Default"), clDefault);
    box->addItem(QStringLiteral("Custom..."), kCustomItem);
    // vx_last holds the last item that is a real colour, so cancelling the colour dialog returns
    // to it. It starts at 0, the first colour.
    box->setProperty("vx_last", 0);
    // activated fires on user choice but not on setCurrentIndex, so setting the value from code
    // never opens the dialog. The dialog starts from the colour of the previous item.
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [box](int index) {
        if (box->itemData(index).toInt() != kCustomItem) {
            box->setProperty("vx_last", index);
            return;
        }
        const int previous = box->property("vx_last").toInt();
        const QColor c = QColorDialog::getColor(TColorToQColor(box->itemData(previous).toInt()), box);
        if (c.isValid())
            SetColorBoxValue(box, QColorToTColor(c));
        else
            box->setCurrentIndex(previous);
    });
}

void SetColorBoxValue(QComboBox *box, int color)
{
    int i = box->findData(color);
    // An unnamed colour is inserted before "Custom..." at index count - 1. A second call with the
    // same value then finds that item, so it is not added twice.
    if (i < 0 || color == kCustomItem) {
        // A colour without a name: an item of its own before "Custom...",
        // named by what its swatch shows (a system colour as it resolves).
        i = box->count() - 1;
        const QColor painted = TColorToQColor(color);
        // The item is named by its hex colour in upper case, such as "#1A2B3C", or "None" when the
        // value converts to no colour.
        addColor(box, painted.isValid() ? painted.name(QColor::HexRgb).toUpper() : QStringLiteral("None"), color, i);
    }
    box->setCurrentIndex(i);
    box->setProperty("vx_last", i);
}

int ColorBoxValue(const QComboBox *box)
{
    return box->currentData().toInt();
}
