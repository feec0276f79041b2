#include "core/gui/qtcolor.h"

#include <QGuiApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace {

QPalette CurrentPalette()
{
    return qGuiApp ? QGuiApplication::palette() : QPalette();
}

QColor SystemColor(int index)
{
    const QPalette pal = CurrentPalette();
    switch (index) {
    case 1:  // desktop
    case 12: // application workspace
        return pal.color(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 27: // gradient active caption
    case 29: // menu highlight
        return pal.color(QPalette::Highlight);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 3:  // inactive caption
    case 28: // gradient inactive caption
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 19: // inactive caption text
        return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 5:  // window (edit field) background
        return pal.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return pal.color(QPalette::Shadow);
    case 7:  // menu text
    case 8:  // window text
        return pal.color(QPalette::Text);
    case 16: // button shadow
        return pal.color(QPalette::Mid);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 22: // 3D light
        return pal.color(QPalette::Midlight);
    case 23: // tooltip text
        return pal.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return pal.color(QPalette::ToolTipBase);
    case 0:  // scroll bar
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
    case 25: // button alternate face
    case 30: // menu bar
    default:
        return pal.color(QPalette::Button);
    }
}

} // namespace

QColor TColorToQColor(int c)
{
    if (c == clNone || c == clDefault)
        return QColor();
    if (c & clSystemColor)
        return SystemColor(c & 0xFF);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int QColorToTColor(const QColor &c)
{
    if (!c.isValid())
        return clNone;
    return RGBToColor(c.red(), c.green(), c.blue());
}

QFont ToQFont(const TEditorFont &font)
{
    QFont f;
    if (font.Name.isEmpty() || font.Name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        f = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                : QFont();
    else
        f.setFamily(font.Name);
    f.setPointSize(font.Size > 0 ? font.Size : 10);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    if (font.Pitch == 2)
        f.setFixedPitch(true);
    if (font.Quality == 3)
        f.setStyleStrategy(QFont::NoAntialias);
    else if (font.Quality == 4 || font.Quality >= 5)
        f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}


void ApplyEditorColours(QWidget *widget)
{
    QPalette p = widget->palette();
    const QColor paper = TColorToQColor(Background_color);
    const QColor ink = TColorToQColor(IdentifierColor);
    if (paper.isValid())
        p.setColor(QPalette::Base, paper);
    if (ink.isValid())
        p.setColor(QPalette::Text, ink);
    widget->setPalette(p);
}
