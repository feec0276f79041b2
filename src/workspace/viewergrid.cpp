// The viewer grid's column sizing.
#include "workspace/viewergrid.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

// The advances of the characters that a matrix of numbers, logicals,
// NaN, Inf and NA is written in, for those of them that take no kerning
// among each other in this font: a text made of them is as wide as their
// advances added up. Where a pair kerns, the one later in the list is left
// out, so that blanks and digits stay.
class TPlainAdvances
{
public:
    explicit TPlainAdvances(const QFont &font) : m_font(font)
    {
        static const char kChars[] = " 0123456789.-+eEijNaInfATrueFls";
        const QFontMetricsF fm(font);
        for (const char *c = kChars; *c; ++c) {
            m_advance[uchar(*c)] = fm.horizontalAdvance(QLatin1Char(*c));
            m_plain[uchar(*c)] = true;
        }
        for (const char *a = kChars; *a; ++a)
            for (const char *b = kChars; *b; ++b) {
                if (!m_plain[uchar(*a)] || !m_plain[uchar(*b)])
                    continue;
                const QString pair = QString(QLatin1Char(*a)) + QLatin1Char(*b);
                if (std::abs(fm.horizontalAdvance(pair) - m_advance[uchar(*a)] - m_advance[uchar(*b)]) > 1.0 / 128)
                    m_plain[uchar(*std::max(a, b))] = false;
            }
    }

    const QFont &Font() const { return m_font; }

    // The width the text takes in a line, or false when it holds a
    // character not known to set plainly.
    bool Width(const QString &text, qreal &width) const
    {
        qreal w = 0;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c >= 128 || !m_plain[c])
                return false;
            w += m_advance[c];
        }
        width = w;
        return true;
    }

private:
    QFont m_font;
    qreal m_advance[128] = {};
    bool m_plain[128] = {};
};

TViewerGrid::TViewerGrid(QWidget *parent) : QTableView(parent) {}

TViewerGrid::~TViewerGrid() = default;

const TPlainAdvances &TViewerGrid::plainAdvances(const QFont &font) const
{
    if (!m_advances || m_advances->Font() != font)
        m_advances = std::make_unique<TPlainAdvances>(font);
    return *m_advances;
}

int TViewerGrid::sizeHintForColumn(int column) const
{
    QAbstractItemModel *m = model();
    if (!m)
        return -1;
    ensurePolished();
    QHeaderView *rowsHeader = verticalHeader();
    const int maximumProcessRows = horizontalHeader()->resizeContentsPrecision();
    const int top = qMax(0, rowsHeader->visualIndexAt(0));
    int bottom = rowsHeader->visualIndexAt(viewport()->height());
    if (!isVisible() || bottom == -1)
        bottom = m->rowCount(rootIndex()) - 1;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const TPlainAdvances &advances = plainAdvances(option.font);
    int hint = 0;
    qreal widest = -1;
    QModelIndex widestIndex;
    auto take = [&](int logicalRow) {
        const QModelIndex index = m->index(logicalRow, column, rootIndex());
        qreal w = 0;
        if (advances.Width(index.data(Qt::DisplayRole).toString(), w)) {
            if (w > widest) {
                widest = w;
                widestIndex = index;
            }
        } else {
            hint = qMax(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
    };

    int rowsProcessed = 0;
    int row = top;
    for (; row <= bottom; ++row) {
        const int logicalRow = rowsHeader->logicalIndex(row);
        if (rowsHeader->isSectionHidden(logicalRow))
            continue;
        take(logicalRow);
        if (++rowsProcessed == maximumProcessRows)
            break;
    }
    const int actualBottom = m->rowCount(rootIndex()) - 1;
    int idxTop = top;
    int idxBottom = row - 1;
    if (maximumProcessRows == 0 || actualBottom == -1)
        rowsProcessed = 0;
    while (rowsProcessed != maximumProcessRows && (idxTop > 0 || idxBottom < actualBottom)) {
        int logicalRow = -1;
        if ((rowsProcessed % 2 && idxTop > 0) || idxBottom == actualBottom) {
            while (idxTop > 0) {
                --idxTop;
                const int l = rowsHeader->logicalIndex(idxTop);
                if (!rowsHeader->isSectionHidden(l)) {
                    logicalRow = l;
                    break;
                }
            }
        } else {
            while (idxBottom < actualBottom) {
                ++idxBottom;
                const int l = rowsHeader->logicalIndex(idxBottom);
                if (!rowsHeader->isSectionHidden(l)) {
                    logicalRow = l;
                    break;
                }
            }
        }
        if (logicalRow < 0)
            continue;
        take(logicalRow);
        ++rowsProcessed;
    }
    if (widestIndex.isValid())
        hint = qMax(hint, itemDelegateForIndex(widestIndex)->sizeHint(option, widestIndex).width());
    return showGrid() ? hint + 1 : hint;
}
