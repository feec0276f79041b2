/*
 * Draws each 32 x 32 picture of the user toolbar from its index alone: the index divided by the
 * colour count picks a motif and the remainder picks a hue. DrawUserPicture fills a transparent
 * image and paints a rounded tile shaded from that hue. It then draws either a white vector figure
 * through drawFigure or a bold white text taken from Texts. Figures take the first motif numbers
 * and texts follow them; the static_assert ties the two counts to 72 motifs. A negative index
 * gives a fully transparent image, and a motif past the last text gives the bare tile.
 */
#include "widgets/userpictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {
// Side of the square image in pixels; every coordinate in drawFigure is given in this same
// 32-pixel space.
constexpr int Size = 32;
// Number of hues per motif; with 360 / 12 they lie 30 degrees apart on the colour wheel.
constexpr int Colours = 12;

// The motifs drawn as figures; the texts follow them.
enum Figure {
    // The enumerators double as motif numbers, so FigureCount is both the number of figures and
    // the motif number of the first text.
    LinePlot, Bars, Scatter, Pie, Wave, Grid, Play, Stop, Pause, Gear, Folder, Page,
    Magnifier, Star, Heart, ArrowRight, ArrowUp, Check, Cross, Plus, Ring, Triangle,
    Diamond, Lightning, FigureCount
};

// Texts[k] is motif FigureCount + k; with the 24 figures above, the 48 entries bring the total to
// 72.
const char16_t *const Texts[] = {
    u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M",
    u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z",
    u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9",
    u"\u2211", u"\u222B", u"\u03C0", u"\u221A", u"\u2202", u"\u221E",
    u"\u03BB", u"\u0394", u"\u03A9", u"%", u"f", u"=",
};
// Derived from the array, so adding a text raises the count and trips the static_assert below
// until the total is changed with it.
constexpr int TextCount = int(sizeof(Texts) / sizeof(Texts[0]));
static_assert(FigureCount + TextCount == 72, "72 motifs make 864 pictures");

// Each case starts from a 2.5-pixel white pen with round caps and joins and no brush, then changes
// pen or brush as its shape needs. A figure number outside the enum draws nothing.
void drawFigure(QPainter &p, int figure)
{
    const QColor ink = Qt::white;
    QPen pen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (figure) {
    case LinePlot:
        p.drawLine(QPointF(7, 6), QPointF(7, 25));
        p.drawLine(QPointF(7, 25), QPointF(26, 25));
        p.drawPolyline(QPolygonF({QPointF(9, 21), QPointF(14, 13), QPointF(18, 18), QPointF(25, 8)}));
        break;
    case Bars:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(7, 15, 4, 10));
        p.drawRect(QRectF(14, 8, 4, 17));
        p.drawRect(QRectF(21, 12, 4, 13));
        break;
    case Scatter:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (const QPointF &c : {QPointF(9, 22), QPointF(13, 15), QPointF(17, 19), QPointF(20, 11),
                                 QPointF(24, 14), QPointF(23, 7)})
            p.drawEllipse(c, 2, 2);
        break;
    case Pie:
        p.setBrush(ink);
        // Angles are in sixteenths of a degree, counted counterclockwise from three o'clock: this
        // slice runs from twelve o'clock through nine and six to three, covering three quarters.
        p.drawPie(QRectF(7, 7, 18, 18), 90 * 16, 270 * 16);
        // The missing quarter is drawn from the same size of circle shifted 2 pixels right and 2
        // up, so it stands apart from the rest of the pie.
        p.drawPie(QRectF(9, 5, 18, 18), 0, 90 * 16);
        break;
    case Wave: {
        QPolygonF wave;
        for (int x = 5; x <= 27; ++x)
            wave << QPointF(x, 16 - 8 * qSin((x - 5) * 2 * M_PI / 22));
        p.drawPolyline(wave);
        break;
    }
    case Grid:
        p.setPen(QPen(ink, 1.5));
        p.drawRect(QRectF(7, 7, 18, 18));
        for (int k = 1; k < 3; ++k) {
            // k = 1 and 2 give lines at 13 and 19, cutting the 18-pixel square into three cells of
            // 6 each way.
            p.drawLine(QPointF(7 + 6 * k, 7), QPointF(7 + 6 * k, 25));
            p.drawLine(QPointF(7, 7 + 6 * k), QPointF(25, 7 + 6 * k));
        }
        break;
    case Play:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(11, 7), QPointF(25, 16), QPointF(11, 25)}));
        break;
    case Stop:
        p.setBrush(ink);
        p.drawRect(QRectF(9, 9, 14, 14));
        break;
    case Pause:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(9, 8, 5, 16));
        p.drawRect(QRectF(18, 8, 5, 16));
        break;
    case Gear: {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPainterPath gear;
        // With odd-even filling, the circle added inside the teeth becomes a hole instead of being
        // filled again.
        gear.setFillRule(Qt::OddEvenFill);
        QPolygonF teeth;
        for (int k = 0; k < 16; ++k) {
            const double a = k * M_PI / 8;
            // Sixteen points 22.5 degrees apart alternate between radius 11 and radius 8, which
            // makes eight teeth.
            const double r = (k % 2) ? 8 : 11;
            teeth << QPointF(16 + r * qCos(a), 16 + r * qSin(a));
        }
        gear.addPolygon(teeth);
        gear.closeSubpath();
        gear.addEllipse(QPointF(16, 16), 3.5, 3.5);
        p.drawPath(gear);
        break;
    }
    case Folder:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(13, 10), QPointF(15, 12), QPointF(26, 12),
                                 QPointF(26, 24), QPointF(6, 24)}));
        break;
    case Page:
        // Drawn without a brush, so the page is only an outline; the edge from (19, 6) to (24, 11)
        // cuts off one corner.
        p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(19, 6), QPointF(24, 11), QPointF(24, 26),
                                 QPointF(9, 26)}));
        p.setPen(QPen(ink, 1.5));
        // Three text lines, at y = 14, 18 and 22.
        for (int y = 14; y <= 22; y += 4)
            p.drawLine(QPointF(12, y), QPointF(21, y));
        break;
    case Magnifier:
        p.drawEllipse(QPointF(14, 14), 6.5, 6.5);
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(25, 25));
        break;
    case Star: {
        QPolygonF star;
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5;
            // Ten points 36 degrees apart alternate between outer radius 11 and inner radius 4.5,
            // starting straight up, which gives a five-pointed star centred at (16, 17).
            const double r = (k % 2) ? 4.5 : 11;
            star << QPointF(16 + r * qCos(a), 17 + r * qSin(a));
        }
        p.setBrush(ink);
        p.drawPolygon(star);
        break;
    }
    case Heart: {
        QPainterPath heart(QPointF(16, 25));
        heart.cubicTo(QPointF(4, 17), QPointF(7, 6), QPointF(16, 11));
        heart.cubicTo(QPointF(25, 6), QPointF(28, 17), QPointF(16, 25));
        p.setBrush(ink);
        p.drawPath(heart);
        break;
    }
    case ArrowRight:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(6, 13), QPointF(16, 13), QPointF(16, 8), QPointF(26, 16),
                                 QPointF(16, 24), QPointF(16, 19), QPointF(6, 19)}));
        break;
    case ArrowUp:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(13, 26), QPointF(13, 16), QPointF(8, 16), QPointF(16, 6),
                                 QPointF(24, 16), QPointF(19, 16), QPointF(19, 26)}));
        break;
    case Check:
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(8, 16), QPointF(14, 22), QPointF(24, 9)}));
        break;
    case Cross:
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(9, 23), QPointF(23, 9));
        break;
    case Plus:
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        break;
    case Ring:
        p.setPen(QPen(ink, 3.5));
        p.drawEllipse(QPointF(16, 16), 8.5, 8.5);
        break;
    case Triangle:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(16, 7), QPointF(26, 24), QPointF(6, 24)}));
        break;
    case Diamond:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(16, 5), QPointF(27, 16), QPointF(16, 27), QPointF(5, 16)}));
        break;
    case Lightning:
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(19, 5), QPointF(9, 18), QPointF(15, 18), QPointF(12, 27),
                                 QPointF(23, 13), QPointF(17, 13)}));
        break;
    default:
        break;
    }
}
}

QImage DrawUserPicture(int index)
{
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // A negative index means no picture: the image is returned still fully transparent.
    if (index < 0)
        return img;
    const int motif = index / Colours;
    // The hue comes from the colour part of the index: index 30 gives motif 2 (Scatter) and hue 6
    // * 360 / 12 = 180.
    const QColor base = QColor::fromHsv((index % Colours) * 360 / Colours, 190, 200);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient, lighter at the top and darker at the bottom of the tile.
    QLinearGradient fill(0, 0, 0, Size);
    fill.setColorAt(0, base.lighter(130));
    fill.setColorAt(1, base.darker(125));
    p.setPen(QPen(base.darker(160), 1));
    p.setBrush(fill);
    // The tile is inset by 1.5 pixels, so its 1-pixel border from 1.5 to 30.5 stays inside the
    // 32-pixel image.
    p.drawRoundedRect(QRectF(1.5, 1.5, Size - 3, Size - 3), 6, 6);

    if (motif < FigureCount) {
        drawFigure(p, motif);
    } else if (motif - FigureCount < TextCount) {
        QFont font;
        font.setBold(true);
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter,
                   QString::fromUtf16(Texts[motif - FigureCount]));
    }
    // Ends painting explicitly, so the painter no longer draws on img when it is returned.
    p.end();
    return img;
}
