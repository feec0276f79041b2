// Rectangles of the custom controls as text, for comparing a whole layout once.
#pragma once

#include "widgets/pixrect.h"

#include <QStringList>
#include <QVector>

inline QString rectText(const TPixRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

inline QString rectsText(const QVector<TPixRect> &rs)
{
    QStringList parts;
    for (const TPixRect &r : rs)
        parts << rectText(r);
    return parts.join(QLatin1Char(' '));
}
