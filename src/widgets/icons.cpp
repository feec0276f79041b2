#include "widgets/icons.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>

void PrepareIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons"))) {
        paths << QStringLiteral("/usr/share/icons");
        QIcon::setThemeSearchPaths(paths);
    }
    // hicolor is the bare base theme of a session without a desktop; its
    // failed look-ups are cached, so a fallback set after any icon was
    // looked up (a message box's, say) is never asked. Adwaita becomes the
    // theme itself then.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    else
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

namespace {

const QColor Ink(0x2e, 0x34, 0x36);    // the themes' dark grey
const QColor Accent(0x35, 0x84, 0xe4); // and their blue
const QColor Warn(0xc0, 0x1c, 0x28);

// Our own pictures for commands the themes have none for, drawn on a
// 32-pixel grid in the themes' colours.
// The pictures are made for the screens' pixel ratio: a size is in the
// units the text is laid out in, so a scaled screen gets them as large as
// its text, and sharp.
qreal pixelRatio() { return qApp ? qApp->devicePixelRatio() : 1.0; }

// The picture at size (in those units) from its largest source.
QPixmap sized(QPixmap pm, int size)
{
    const qreal ratio = pixelRatio();
    const QSize want = QSize(size, size) * ratio;
    if (pm.size() != want)
        pm = pm.scaled(want, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pm.setDevicePixelRatio(ratio);
    return pm;
}

QPixmap drawn(const QString &name, int size)
{
    QPixmap pm(QSize(size, size) * pixelRatio());
    pm.setDevicePixelRatio(pixelRatio());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    QPen axis(Ink, 2);
    auto axes = [&] {
        p.setPen(axis);
        p.drawLine(QPointF(4, 4), QPointF(4, 28));
        p.drawLine(QPointF(4, 28), QPointF(28, 28));
    };
    auto glyph = [&](const QString &text, QColor colour) {
        QFont f;
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(2, 2, 22, 26), Qt::AlignCenter, text);
    };
    if (name == QLatin1String("plot")) {
        axes();
        p.setPen(QPen(Accent, 2.5));
        QPainterPath path(QPointF(6, 22));
        path.cubicTo(QPointF(11, 2), QPointF(17, 2), QPointF(20, 16));
        path.cubicTo(QPointF(22, 24), QPointF(25, 22), QPointF(28, 10));
        p.drawPath(path);
    } else if (name == QLatin1String("bar") || name == QLatin1String("hist")) {
        axes();
        const int heights[] = {10, 18, 14, 6};
        const bool hist = name == QLatin1String("hist");
        for (int i = 0; i < 4; ++i) {
            const qreal w = hist ? 5.5 : 4;
            const qreal x = hist ? 6 + i * 5.5 : 7 + i * 5.5;
            p.fillRect(QRectF(x, 27 - heights[i], w, heights[i]), Accent);
            if (hist) {
                p.setPen(QPen(Ink, 0.8));
                p.drawRect(QRectF(x, 27 - heights[i], w, heights[i]));
            }
        }
    } else if (name == QLatin1String("stem")) {
        axes();
        const int heights[] = {12, 18, 8, 15};
        for (int i = 0; i < 4; ++i) {
            const qreal x = 9 + i * 5.5;
            p.setPen(QPen(Accent, 2));
            p.drawLine(QPointF(x, 27), QPointF(x, 27 - heights[i]));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x, 27 - heights[i]), 2.2, 2.2);
        }
    } else if (name == QLatin1String("stairs")) {
        axes();
        p.setPen(QPen(Accent, 2.5));
        p.drawPolyline(QPolygonF({QPointF(6, 24), QPointF(11, 24), QPointF(11, 18), QPointF(17, 18),
                                  QPointF(17, 11), QPointF(22, 11), QPointF(22, 6), QPointF(28, 6)}));
    } else if (name == QLatin1String("area")) {
        axes();
        QPainterPath path(QPointF(5, 27));
        path.lineTo(5, 20);
        path.cubicTo(QPointF(12, 6), QPointF(18, 20), QPointF(28, 9));
        path.lineTo(28, 27);
        path.closeSubpath();
        p.fillPath(path, QColor(Accent.red(), Accent.green(), Accent.blue(), 170));
        p.setPen(QPen(Accent, 2));
        p.drawPath(path);
    } else if (name == QLatin1String("pie")) {
        const QRectF r(4, 4, 24, 24);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Accent);
        p.drawPie(r, 90 * 16, 200 * 16);
        p.setBrush(QColor(0x99, 0xc1, 0xf1));
        p.drawPie(r, 290 * 16, 110 * 16);
        p.setBrush(Ink);
        p.drawPie(r.translated(1.5, -1.5), 40 * 16, 50 * 16);
    } else if (name == QLatin1String("comment") || name == QLatin1String("uncomment")) {
        glyph(QStringLiteral("%"), Ink);
        const bool add = name == QLatin1String("comment");
        p.setPen(QPen(add ? Accent : Warn, 3));
        p.drawLine(QPointF(20, 25), QPointF(30, 25));
        if (add)
            p.drawLine(QPointF(25, 20), QPointF(25, 30));
    } else if (name == QLatin1String("deleterow") || name == QLatin1String("deletecolumn")) {
        p.setPen(QPen(Ink, 1.5));
        for (int i = 0; i < 4; ++i) {
            p.drawLine(QPointF(4, 4 + i * 7.5), QPointF(26, 4 + i * 7.5));
            p.drawLine(QPointF(4 + i * 7.3, 4), QPointF(4 + i * 7.3, 26.5));
        }
        const bool row = name == QLatin1String("deleterow");
        p.fillRect(row ? QRectF(4, 11.5, 22, 7.5) : QRectF(11.3, 4, 7.3, 22.5),
                   QColor(Warn.red(), Warn.green(), Warn.blue(), 110));
        p.setPen(QPen(Warn, 3));
        p.drawLine(QPointF(20, 24), QPointF(30, 24));
    } else if (name == QLatin1String("import")) {
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(12, 3, 17, 24), 2, 2);
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(15, 9 + i * 4.5), QPointF(26, 9 + i * 4.5));
        p.setPen(QPen(Accent, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 18), QPointF(14, 18));
        p.drawLine(QPointF(10, 13), QPointF(15, 18));
        p.drawLine(QPointF(10, 23), QPointF(15, 18));
    } else if (name == QLatin1String("saveall")) {
        const QIcon save = QIcon::fromTheme(QStringLiteral("document-save"));
        p.scale(32.0 / size, 32.0 / size);
        const int s = size * 3 / 4;
        const QPixmap one = sized(save.pixmap(48), s);
        p.drawPixmap(size - s, 0, one);
        p.drawPixmap(0, size - s, one);
    }
    return pm;
}

// The picture's light parts take the colour, its shading stays.
QPixmap tinted(const QPixmap &source, const QColor &colour)
{
    QPixmap pm = source;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(pm.rect(), colour);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, source);
    return pm;
}

} // namespace

QIcon RibbonIcon(const QString &icon)
{
    PrepareIconTheme();
    if (icon.isEmpty())
        return QIcon();
    QIcon out;
    if (icon.startsWith(QLatin1Char('@'))) {
        for (int size : {16, 32})
            out.addPixmap(drawn(icon.mid(1), size));
        return out;
    }
    // "name#rrggbb": the theme's picture in that colour, for pictures that
    // the theme draws so pale that they look disabled on the ribbon.
    const int hash = icon.indexOf(QLatin1Char('#'));
    const QIcon themed = QIcon::fromTheme(hash < 0 ? icon : icon.left(hash));
    if (themed.isNull())
        return QIcon();
    const QColor tint = hash < 0 ? QColor() : QColor(icon.mid(hash));
    auto take = [&](int from, int size) {
        const QPixmap pm = sized(themed.pixmap(from), size);
        return tint.isValid() ? tinted(pm, tint) : pm;
    };
    // Themes often have 24 and 48 but no 32: the tool bars want a full 32.
    out.addPixmap(take(16, 16));
    out.addPixmap(take(48, 32));
    out.addPixmap(take(48, 48));
    return out;
}
