// The variable viewer's data: readers of the reply files that the Octave
// viewer helpers write, and one compact table model per kind of data.
#pragma once

#include "workspace/gridsource.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QIODevice;

// The viewer kinds, chosen from Octave's class text.
enum TViewerKind {
    vkNone = -1,
    vkNumeric = 0,
    vkInteger = 1,
    vkChar = 2,
    vkCell = 3,
    vkStruct = 4,
    vkLogical = 5,
};
// The kind of an exact, case-sensitive class text; vkNone for a class that
// cannot be viewed (a function handle, "bool", "complex", ...).
int ViewerKindOf(const QString &classText);

constexpr int ViewerMaxRows = 5000;
constexpr int ViewerMaxColumns = 5000;
constexpr int ViewerMaxElements = 1000000;
// A structure's fields are not limited by the viewer, but a damaged count
// must not allocate without bound.
constexpr int ViewerMaxFields = 1000000;

// What a load found besides the cells.
struct TViewerLoadResult {
    bool Ok = false;         // false: the header line was missing or unreadable
    bool Complete = true;    // false: a line that does not start with numbers ended the load
    qint64 FileRows = 0;     // R and C of the header line, before the limits
    qint64 FileColumns = 0;
    int SkippedLines = 0;    // element lines outside the announced size
    QString Problem;         // empty when nothing went wrong
};

// The cells of one open tab. Row and column 0 of the old grid are the
// header sections here; GridCell gives the grid as displayed, headers
// included, for copying and export.
class TViewerModel : public QAbstractTableModel, public TGridSource
{
    Q_OBJECT
public:
    explicit TViewerModel(int kind, bool sparse, QObject *parent = nullptr);

    int Kind() const { return m_kind; }
    bool Sparse() const { return m_sparse; }

    // Replaces every cell with the file's contents; the model is reset, so
    // nothing of an earlier load survives.
    TViewerLoadResult Load(QIODevice &in);
    TViewerLoadResult Load(const QByteArray &text);
    TViewerLoadResult LoadFile(const QString &fileName);

    // Data cells by model position, and the header texts.
    virtual QString CellText(int row, int column) const = 0;
    virtual QString HeaderText(Qt::Orientation orientation, int section) const = 0;
    virtual QString CornerText() const { return QString(); }
    // Whether a data column is a fixed one of the old grid (not selectable).
    virtual bool IsFixedColumn(int column) const;
    // The bytes the cells take, for judging the model's compactness.
    virtual qint64 MemoryBytes() const { return 0; }

    // TGridSource: the grid as displayed, (0, 0) the corner.
    int GridRowCount() const override { return rowCount() + 1; }
    int GridColumnCount() const override { return columnCount() + 1; }
    QString GridCell(int column, int row) const override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // Parses the whole text into the model's own storage (inside a reset).
    virtual TViewerLoadResult Parse(const QByteArray &text) = 0;

    int m_kind;
    bool m_sparse;
};

// Kinds 0, 1, 5 and 3: one text per element, R x C within the limits.
class TDenseViewerModel : public TViewerModel
{
    Q_OBJECT
public:
    explicit TDenseViewerModel(int kind, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString CellText(int row, int column) const override;
    QString HeaderText(Qt::Orientation orientation, int section) const override;
    void AppendGridCellUtf8(int column, int row, QByteArray &out, bool trimmed) const override;
    qint64 MemoryBytes() const override { return m_texts.capacity() + m_starts.capacity() * qint64(sizeof(quint32)); }

protected:
    TViewerLoadResult Parse(const QByteArray &text) override;

private:
    QByteArray rawCell(int row, int column) const;
    int m_rows = 0;
    int m_columns = 0;
    QByteArray m_texts;          // each text followed by a line feed
    // Per cell, column by column as the reply lists them, so that filling
    // it runs straight through: offset into m_texts + 1, 0 for none.
    QVector<quint32> m_starts;
};

// Kinds 0, 1, 5 of a sparse variable: a list of its non-zero elements with
// the columns "Row" (the vertical header), "Column" and "Value".
class TSparseViewerModel : public TViewerModel
{
    Q_OBJECT
public:
    explicit TSparseViewerModel(int kind, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString CellText(int row, int column) const override;
    QString HeaderText(Qt::Orientation orientation, int section) const override;
    QString CornerText() const override;
    bool IsFixedColumn(int column) const override;
    int GridFixedColumns() const override { return 2; }

protected:
    TViewerLoadResult Parse(const QByteArray &text) override;

private:
    int m_rows = 0;  // list rows shown: at least R, more when more elements came
    QVector<qint32> m_r, m_c;
    QVector<quint32> m_starts;
    QByteArray m_texts;
};

// Kind 2: one text row per line under the heading "String".
class TCharViewerModel : public TViewerModel
{
    Q_OBJECT
public:
    explicit TCharViewerModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString CellText(int row, int column) const override;
    QString HeaderText(Qt::Orientation orientation, int section) const override;

protected:
    TViewerLoadResult Parse(const QByteArray &text) override;

private:
    int m_rows = 0;
    QVector<quint32> m_starts;
    QByteArray m_texts;
};

// Kind 4: the field names as the vertical header, one column per element
// (one column for a single structure), each cell the field's class.
class TStructViewerModel : public TViewerModel
{
    Q_OBJECT
public:
    explicit TStructViewerModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString CellText(int row, int column) const override;
    QString HeaderText(Qt::Orientation orientation, int section) const override;

    // The element count read from the file.
    int Elements() const { return m_elements; }
    // The field's exact name (without the blank that separated it from its
    // number), for building the expression of a drill-down.
    QString FieldName(int row) const;

protected:
    TViewerLoadResult Parse(const QByteArray &text) override;

private:
    int m_elements = 0;
    QStringList m_names;   // as written, the separating blank included
    QStringList m_classes;
};

// The model for a kind and the request's sparse flag; null for vkNone.
std::unique_ptr<TViewerModel> CreateViewerModel(int kind, bool sparse, QObject *parent = nullptr);

// What a drill-down double-click opens: the expression, the class text and
// the sparse flag; an empty expression opens nothing.
struct TViewerDrill {
    QString Expression;
    QString ClassText;
    bool Sparse = false;
};
// A cell array's element (row and column from 1; 0 is a header).
TViewerDrill CellDrill(const QString &caption, int row, int column, const QString &cellText);
// A structure's field; a structure array has one column per element.
TViewerDrill StructDrill(const QString &caption, int row, int column, const QString &fieldName,
                         const QString &cellText, bool structArray);
