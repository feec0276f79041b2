/*
 * Draws the tab strip's small pictures with a QPainter onto a white square RGB image and converts
 * the image to a pixmap. The painter is ended before the conversion, so all the drawing is already
 * in the image.
 */
#include "widgets/strippictures.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {
const QColor Dark(64, 64, 64);

QImage whiteImage(int size)
{
    QImage img(size, size, QImage::Format_RGB888);
    img.fill(Qt::white);
    return img;
}
}

QPixmap CrossPicture(int size)
{
    QImage img = whiteImage(size);
    QPainter p(&img);
    p.setPen(QPen(Dark, 2));
    // The cross takes the middle of the square, a margin of about a
    // quarter on each side.
    const int m = size / 4;
    // For example, size 14 gives m = 3 and e = 10, so both strokes run from 3 to 10.
    const int e = size - 1 - m;
    p.drawLine(m, m, e, e);
    p.drawLine(m, e, e, m);
    p.end();
    return QPixmap::fromImage(img);
}

QPixmap TrianglePicture(int size, Qt::ArrowType direction)
{
    QImage img = whiteImage(size);
    QPainter p(&img);
    p.setPen(Dark);
    p.setBrush(Dark);
    // e is the last pixel. Each triangle keeps its base and tip one pixel in from the edges along
    // the arrow's axis. For example, size 8 gives e = 7 and mid = 4.
    const int e = size - 1, mid = size / 2;
    QPolygon tri;
    switch (direction) {
    case Qt::LeftArrow: tri << QPoint(e - 1, 0) << QPoint(e - 1, e) << QPoint(1, mid); break;
    case Qt::RightArrow: tri << QPoint(1, 0) << QPoint(1, e) << QPoint(e - 1, mid); break;
    case Qt::UpArrow: tri << QPoint(0, e - 1) << QPoint(e, e - 1) << QPoint(mid, 1); break;
    // DownArrow and any other value fall into this case.
    default: tri << QPoint(0, 1) << QPoint(e, 1) << QPoint(mid, e - 1); break;
    }
    p.drawPolygon(tri);
    p.end();
    return QPixmap::fromImage(img);
}
