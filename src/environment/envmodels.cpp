// Table models of the environment dialogs.
#include "environment/envmodels.h"

#include "environment/envreplies.h"

#include <algorithm>

TTextTableModel::TTextTableModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers)
{
}

// Replacing the whole row vector between beginResetModel and endResetModel makes attached views
// drop their indexes and selection. Without the reset, a view could keep showing rows that no
// longer exist.
void TTextTableModel::SetRows(QVector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TTextTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent gets 0, as Qt's table models require.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TTextTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TTextTableModel::data(const QModelIndex &index, int role) const
{
    // The tooltip role returns the same text as the display role, so a cut-off cell can be read in
    // full. Every other role gets an empty QVariant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // Text reads with value(), so a row shorter than the headers shows empty cells. For example, a
    // two-field row in a three-column table leaves column 2 blank.
    return Text(index.row(), index.column());
}

QVariant TTextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers.value(section);
}

void TTextTableModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the headers, such as -1, returns before any layout signal, leaving the
    // order as it was.
    if (column < 0 || column >= m_headers.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // stable_sort keeps rows with keys that are equal apart from case in their previous order, so
    // "abc" and "ABC" keep their places. Descending uses c > 0 rather than negating the ascending
    // test, so equal keys never compare as less in either order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, order](const QStringList &a, const QStringList &b) {
        const int c = a.value(column).compare(b.value(column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVector<QStringList> ConfigRows(const QVector<QPair<QString, QString>> &pairs)
{
    QVector<QStringList> rows;
    rows.reserve(pairs.size());
    for (const auto &p : pairs)
        rows.push_back({p.first, p.second});
    return rows;
}

QVector<QStringList> PackageFunctionRows(const QVector<T_packagefunction_main> &packages, const QString &package,
                                         const QString &category, bool categoryNode)
{
    QVector<QStringList> rows;
    for (const T_packagefunction_main &p : packages) {
        // An empty package matches every package. The category is compared only for a category
        // node, and rows come out in reply order.
        if (!package.isEmpty() && p.Name != package)
            continue;
        for (const T_packagefunctions &c : p.Categories) {
            if (categoryNode && c.Category != category)
                continue;
            for (const QString &f : c.Functions)
                rows.push_back({f, c.Category, p.Name});
        }
    }
    return rows;
}
