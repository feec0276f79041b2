// Table models of the environment dialogs: Octave's configuration and the
// package functions list. Widget-free.
#pragma once

#include <QAbstractTableModel>
#include <QPair>
#include <QStringList>
#include <QVector>

struct T_packagefunction_main;

// Rows of texts with fixed column captions, sortable by any column
// (compared without regard to case).
class TTextTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TTextTableModel(const QStringList &headers, QObject *parent = nullptr);

    void SetRows(QVector<QStringList> rows);
    const QVector<QStringList> &Rows() const { return m_rows; }
    QString Text(int row, int column) const { return m_rows.value(row).value(column); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QStringList m_headers;
    QVector<QStringList> m_rows;
};

// "Properties", "Value".
QVector<QStringList> ConfigRows(const QVector<QPair<QString, QString>> &pairs);

// The rows (function, category, package) a node of the package tree
// lists: the root (package empty) lists all; a package node the
// categories of every package of that name; a category node only that
// category of the packages of that name.
QVector<QStringList> PackageFunctionRows(const QVector<T_packagefunction_main> &packages, const QString &package,
                                         const QString &category = QString(), bool categoryNode = false);
