// Readers of the variable viewer's reply files and the table models that
// hold their texts compactly: one byte blob and one offset per cell.
#include "workspace/viewermodels.h"

#include "core/commandtable.h"
#include "core/executeoctavecommands.h"
#include "core/vexmirastrings.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// Caps the blob so that every offset plus one, as stored in the cells' starts, still fits a
// quint32 without wrapping.
constexpr quint32 kMaxBlob = 0xFFFFFF00u;

// Hands out the lines of a byte array as pointer pairs into it, with no copies; number is the
// 1-based number of the line last returned, used in error texts.
struct LineScanner {
    const char *p;
    const char *end;
    int number = 0;
    explicit LineScanner(const QByteArray &text) : p(text.constData()), end(text.constData() + text.size()) {}
    // The next line without its LF or CR LF.
    bool next(const char *&begin, const char *&stop)
    {
        // At the end, begin and stop keep their earlier values, so a caller that starts them as
        // null can tell that no line came at all.
        if (p >= end)
            return false;
        begin = p;
        // A last line without a line feed runs to the end of the text.
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        stop = nl ? nl : end;
        p = nl ? nl + 1 : end;
        // Only one CR right before the LF is dropped; a CR anywhere else stays in the text.
        if (stop > begin && stop[-1] == '\r')
            --stop;
        ++number;
        return true;
    }
};

// An empty line counts as blank; only spaces and tabs are allowed besides.
bool isBlankLine(const char *b, const char *e)
{
    for (; b < e; ++b)
        if (*b != ' ' && *b != '\t')
            return false;
    return true;
}

// A decimal integer after optional blanks; p is left right after its last
// digit. Values beyond any limit saturate.
Q_ALWAYS_INLINE bool readInt(const char *&p, const char *e, qint64 &value)
{
    // Worked on a copy: the caller's pointer would be written back at
    // every digit, and a large reply has millions of numbers.
    const char *q = p;
    // Blanks before the number are skipped, so the text a caller gets after the last number still
    // starts with its separating blank.
    while (q < e && (*q == ' ' || *q == '\t'))
        ++q;
    bool negative = false;
    if (q < e && (*q == '-' || *q == '+')) {
        negative = *q == '-';
        ++q;
    }
    // Remembered so that a lone sign or a line with no digit fails; value is then left untouched,
    // but p has still moved past the blanks and sign.
    const char *const digits = q;
    qint64 v = 0;
    // Fifteen digits stay below the limit, so they need no check.
    for (const char *plain = std::min(e, q + 15); q < plain && uchar(*q - '0') < 10; ++q)
        v = v * 10 + (*q - '0');
    // Later digits are still consumed, but the value stops growing once it reaches 10^15, so it
    // stays below 10^16 and cannot overflow; clampCount then turns it into the limit.
    for (; q < e && uchar(*q - '0') < 10; ++q)
        if (v < 1000000000000000LL)
            v = v * 10 + (*q - '0');
    p = q;
    if (q == digits)
        return false;
    value = negative ? -v : v;
    return true;
}

// Negative counts become 0 and large ones the limit, for example clampCount(7000, 5000) gives
// 5000.
int clampCount(qint64 n, int limit)
{
    return n < 0 ? 0 : n > limit ? limit : int(n);
}

// The number is the scanner's line count, with blank lines included.
QString badLine(int number)
{
    return QStringLiteral("line %1 does not start with numbers").arg(number);
}

// Fills a blob of LF-ended texts. The blob is sized once for everything a
// file can hold (each text comes from a line of its own, after at least one
// number) and cut to what was used at the end, so storing a text is a copy.
class TextBlob
{
public:
    TextBlob(QByteArray &blob, qsizetype fileSize) : m_blob(blob)
    {
        // Clearing first means resize does not keep the earlier contents; the new bytes are only
        // ever read after store has written them.
        blob.clear();
        blob.resize(qsizetype(std::min<quint64>(quint64(fileSize), kMaxBlob - 1)));
        // The pointer is taken once, after the resize, and every store writes through it.
        m_data = blob.data();
        m_capacity = blob.size();
    }
    // Cuts the blob to the bytes used and gives back the spare capacity; in each Parse this runs
    // when Parse returns, so the model's blob is final before the reset ends.
    ~TextBlob()
    {
        m_blob.resize(m_used);
        m_blob.squeeze();
    }
    // The text's offset + 1, or 0 when the blob is full.
    quint32 store(const char *b, const char *e)
    {
        const qsizetype n = e - b;
        // The +1 is the LF after the text. A full blob returns 0, which the parsers turn into
        // Take::Full.
        if (m_used + n + 1 > m_capacity)
            return 0;
        // Offset plus one, so that 0 can mean no text: the first text "abc" returns 1 and leaves
        // m_used at 4.
        const quint32 at = quint32(m_used) + 1;
        std::memcpy(m_data + m_used, b, size_t(n));
        m_data[m_used + n] = '\n';
        m_used += n + 1;
        return at;
    }

private:
    QByteArray &m_blob;
    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    qsizetype m_used = 0;
};

QByteArray fetch(const QByteArray &blob, quint32 start)
{
    // A start of 0 is a cell that no line filled, shown as empty.
    if (start == 0)
        return QByteArray();
    const char *b = blob.constData() + start - 1;
    const char *nl = static_cast<const char *>(std::memchr(b, '\n', size_t(blob.size() - (start - 1))));
    // fromRawData does not copy, so the result is only good while the blob is unchanged; every
    // caller converts it at once.
    return QByteArray::fromRawData(b, nl ? nl - b : blob.constData() + blob.size() - b);
}

// Logical texts show as True and False, trimmed.
QByteArray logicalText(const QByteArray &raw)
{
    // A "1" or "0" becomes the true or false text; anything else, such as "NA", is passed on
    // trimmed.
    const QByteArray t = raw.trimmed();
    if (t == "1")
        return rstrue.toUtf8();
    if (t == "0")
        return rsfalse.toUtf8();
    return t;
}

QString textOf(int kind, const QByteArray &raw)
{
    // Only logical texts are rewritten; other kinds keep their leading blank, since they are not
    // trimmed here.
    return QString::fromUtf8(kind == vkLogical ? logicalText(raw) : raw);
}

void appendBytes(QByteArray &out, const QByteArray &raw, bool trimmed)
{
    const char *b = raw.constData();
    const char *e = b + raw.size();
    // Trimming moves only the two pointers; nothing is copied until the append.
    if (trimmed)
        TrimUtf8(b, e);
    out.append(b, e - b);
}

TViewerLoadResult startLoad(LineScanner &s, const char *&b, const char *&e)
{
    TViewerLoadResult r;
    // Blank lines before the header are passed over; the loop body is empty on purpose.
    while (s.next(b, e) && isBlankLine(b, e)) {
    }
    // b stays null only when the text has no line at all; a text of blank lines fails in readInt
    // instead. Whatever follows the two numbers on the header line is ignored.
    if (b == nullptr || !readInt(b, e, r.FileRows) || !readInt(b, e, r.FileColumns)) {
        r.Problem = QStringLiteral("no size line");
        return r;
    }
    r.Ok = true;
    return r;
}

void noteSkipped(TViewerLoadResult &r)
{
    // An earlier problem, such as a bad line or a full blob, takes the place of the skipped count.
    if (r.SkippedLines && r.Problem.isEmpty())
        r.Problem = QStringLiteral("%1 element line(s) outside the size").arg(r.SkippedLines);
}


// Next goes on; Skip counts the line as outside the size; Stop ends the walk quietly; Full ends it
// and marks the load incomplete.
enum class Take { Next, Skip, Stop, Full };

// Walks the element lines after the header. Each must start with one or
// two integers (numbers); take(a, b, textBegin, textEnd) files the line.
template <class F>
void walkLines(LineScanner &s, TViewerLoadResult &r, int numbers, F take)
{
    const char *b = nullptr, *e = nullptr;
    while (s.next(b, e)) {
        // Blank lines are passed over anywhere among the element lines.
        if (isBlankLine(b, e))
            continue;
        // second stays 0 when only one number is read.
        qint64 first = 0, second = 0;
        // A bad line ends the load, but the cells filed before it are kept.
        if (!readInt(b, e, first) || (numbers > 1 && !readInt(b, e, second))) {
            r.Complete = false;
            r.Problem = badLine(s.number);
            break;
        }
        // b now points just after the last number, so the text given to take keeps its separating
        // blank.
        const Take t = take(first, second, b, e);
        if (t == Take::Skip)
            ++r.SkippedLines;
        if (t == Take::Stop)
            break;
        if (t == Take::Full) {
            r.Complete = false;
            r.Problem = QStringLiteral("too much text");
            break;
        }
    }
    noteSkipped(r);
}

} // namespace

void TrimUtf8(const char *&begin, const char *&end)
{
    // Every byte up to and including the space counts as blank, control characters too; the bytes
    // of UTF-8 sequences are above 0x7F and are never cut.
    while (begin < end && uchar(*begin) <= ' ')
        ++begin;
    while (end > begin && uchar(end[-1]) <= ' ')
        --end;
}

void TGridSource::AppendGridCellUtf8(int column, int row, QByteArray &out, bool trimmed) const
{
    // The general path goes through GridCell's QString; models that hold UTF-8 bytes can skip this
    // round trip.
    const QByteArray t = GridCell(column, row).toUtf8();
    appendBytes(out, t, trimmed);
}

int ViewerKindOf(const QString &classText)
{
    static const char *const integers[] = {"int8",  "int16",  "int32",  "int64",   "uint8",
                                           "uint16", "uint32", "uint64", "integer", "int"};
    // The comparisons are exact and case-sensitive, so "Double" gives vkNone.
    if (classText == QLatin1String("double") || classText == QLatin1String("single"))
        return vkNumeric;
    for (const char *i : integers)
        if (classText == QLatin1String(i))
            return vkInteger;
    if (classText == QLatin1String("char"))
        return vkChar;
    if (classText == QLatin1String("cell"))
        return vkCell;
    if (classText == rsstruct)
        return vkStruct;
    if (classText == QLatin1String("logical"))
        return vkLogical;
    return vkNone;
}

// ---- TViewerModel --------------------------------------------------------------

TViewerModel::TViewerModel(int kind, bool sparse, QObject *parent)
    : QAbstractTableModel(parent), m_kind(kind), m_sparse(sparse)
{
}

TViewerLoadResult TViewerModel::Load(const QByteArray &text)
{
    // The reset brackets Parse, so views drop their indexes before the storage is replaced.
    beginResetModel();
    TViewerLoadResult r = Parse(text);
    endResetModel();
    return r;
}

TViewerLoadResult TViewerModel::Load(QIODevice &in)
{
    // The whole device is read into memory before parsing.
    return Load(in.readAll());
}

TViewerLoadResult TViewerModel::LoadFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        TViewerLoadResult r;
        // Ok stays false, and the file's error text becomes the problem.
        r.Problem = f.errorString();
        return r;
    }
    // Read in place: a reply of a large matrix is tens of megabytes, read
    // once and copied from only where the cells keep their texts.
    const qint64 size = f.size();
    // An empty file, or one that cannot be mapped, is read normally instead.
    if (uchar *mapped = size > 0 ? f.map(0, size) : nullptr) {
        // Parse copies every text it keeps into the model's own blob, so nothing points into the
        // mapping after the unmap.
        const TViewerLoadResult r = Load(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size));
        f.unmap(mapped);
        return r;
    }
    return Load(f);
}

bool TViewerModel::IsFixedColumn(int) const
{
    return false;
}

// The grid is shifted by one for the headers: GridCell(3, 2) is CellText(1, 2).
QString TViewerModel::GridCell(int column, int row) const
{
    if (row == 0 && column == 0)
        return CornerText();
    if (row == 0)
        return HeaderText(Qt::Horizontal, column - 1);
    if (column == 0)
        return HeaderText(Qt::Vertical, row - 1);
    return CellText(row - 1, column - 1);
}

QVariant TViewerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    // Display and tooltip show the same full text.
    return CellText(index.row(), index.column());
}

QVariant TViewerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    // Sections past the model's count get no header.
    if (section >= (orientation == Qt::Horizontal ? columnCount() : rowCount()))
        return QVariant();
    return HeaderText(orientation, section);
}

Qt::ItemFlags TViewerModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A fixed column can be seen but not selected.
    if (IsFixedColumn(index.column()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- Dense -------------------------------------------------------------------------

TDenseViewerModel::TDenseViewerModel(int kind, QObject *parent) : TViewerModel(kind, false, parent) {}

int TDenseViewerModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int TDenseViewerModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QByteArray TDenseViewerModel::rawCell(int row, int column) const
{
    // Out of range gives an empty text, as an unfilled cell does.
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return QByteArray();
    // Column-major: with 3 rows, row 1 of column 2 is entry 2 * 3 + 1 = 7.
    return fetch(m_texts, m_starts.at(qsizetype(column) * m_rows + row));
}

QString TDenseViewerModel::CellText(int row, int column) const
{
    return textOf(m_kind, rawCell(row, column));
}

QString TDenseViewerModel::HeaderText(Qt::Orientation, int section) const
{
    return QString::number(section + 1);
}

void TDenseViewerModel::AppendGridCellUtf8(int column, int row, QByteArray &out, bool trimmed) const
{
    // Header and corner cells go through the QString path; data cells copy their stored bytes
    // straight out.
    if (row == 0 || column == 0) {
        TGridSource::AppendGridCellUtf8(column, row, out, trimmed);
        return;
    }
    const QByteArray raw = rawCell(row - 1, column - 1);
    appendBytes(out, m_kind == vkLogical ? logicalText(raw) : raw, trimmed);
}

TViewerLoadResult TDenseViewerModel::Parse(const QByteArray &text)
{
    // Cleared first, so a missing header leaves an empty model and not the last load.
    m_rows = m_columns = 0;
    m_texts.clear();
    m_starts.clear();
    LineScanner s(text);
    const char *b = nullptr, *e = nullptr;
    TViewerLoadResult r = startLoad(s, b, e);
    if (!r.Ok)
        return r;
    m_rows = clampCount(r.FileRows, ViewerMaxRows);
    m_columns = clampCount(r.FileColumns, ViewerMaxColumns);
    // One zero start per cell; at the limits that is 25,000,000 entries.
    m_starts.fill(0, qsizetype(m_rows) * m_columns);
    // Taken once after the fill, so the lambda writes without any detach check.
    quint32 *const starts = m_starts.data();
    TextBlob blob(m_texts, text.size());
    walkLines(s, r, 2, [this, starts, &blob](qint64 row, qint64 col, const char *tb, const char *te) {
        if (row > ViewerMaxRows && col > ViewerMaxColumns)
            return Take::Stop; // nothing after this can be shown
        // Indexes are 1-based in the file; zero, negative or cut-off positions count as skipped
        // lines.
        if (row < 1 || col < 1 || row > m_rows || col > m_columns)
            return Take::Skip;
        const quint32 at = blob.store(tb, te);
        // A second line for the same cell overwrites its start, so the later text is shown and the
        // earlier one stays unused in the blob.
        starts[qsizetype(col - 1) * m_rows + (row - 1)] = at;
        return at ? Take::Next : Take::Full;
    });
    return r;
}

// ---- Sparse list ------------------------------------------------------------------------

TSparseViewerModel::TSparseViewerModel(int kind, QObject *parent) : TViewerModel(kind, true, parent) {}

int TSparseViewerModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
// Two data columns, the element's column and its value; the row number is the vertical header.
int TSparseViewerModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QString TSparseViewerModel::CellText(int row, int column) const
{
    // Rows past the elements, kept to make up R rows, are empty.
    if (row < 0 || row >= m_r.size())
        return QString();
    if (column == 0)
        return QString::number(m_c.at(row));
    return column == 1 ? textOf(m_kind, fetch(m_texts, m_starts.at(row))) : QString();
}

QString TSparseViewerModel::HeaderText(Qt::Orientation orientation, int section) const
{
    if (orientation == Qt::Horizontal)
        return section == 0 ? rscolumn : section == 1 ? rsvalue : QString();
    // The vertical header shows each element's own row number, and nothing on padding rows.
    return section >= 0 && section < m_r.size() ? QString::number(m_r.at(section)) : QString();
}

QString TSparseViewerModel::CornerText() const
{
    return rsrow;
}

bool TSparseViewerModel::IsFixedColumn(int column) const
{
    return column == 0;
}

TViewerLoadResult TSparseViewerModel::Parse(const QByteArray &text)
{
    m_rows = 0;
    m_r.clear();
    m_c.clear();
    m_starts.clear();
    m_texts.clear();
    LineScanner s(text);
    const char *b = nullptr, *e = nullptr;
    TViewerLoadResult r = startLoad(s, b, e);
    if (!r.Ok)
        return r;
    TextBlob blob(m_texts, text.size());
    walkLines(s, r, 2, [this, &blob](qint64 row, qint64 col, const char *tb, const char *te) {
        // Past ViewerMaxElements the list stops quietly: Complete stays true and no problem is
        // set.
        if (m_r.size() >= ViewerMaxElements)
            return Take::Stop;
        const quint32 at = blob.store(tb, te);
        if (!at)
            return Take::Full;
        // Positions are not checked against R and C, so this list never skips a line; they are
        // only clamped to 0..INT_MAX.
        m_r.append(qint32(qBound(qint64(0), row, qint64(INT_MAX))));
        m_c.append(qint32(qBound(qint64(0), col, qint64(INT_MAX))));
        m_starts.append(at);
        return Take::Next;
    });
    // The list keeps a row per matrix row at least, as the grid always did.
    m_rows = qMax(clampCount(r.FileRows, ViewerMaxRows), int(m_r.size()));
    return r;
}

// ---- Character matrix ---------------------------------------------------------------------

TCharViewerModel::TCharViewerModel(QObject *parent) : TViewerModel(vkChar, false, parent) {}

int TCharViewerModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int TCharViewerModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 1; }

QString TCharViewerModel::CellText(int row, int column) const
{
    if (row < 0 || row >= m_rows || column != 0)
        return QString();
    return QString::fromUtf8(fetch(m_texts, m_starts.at(row)));
}

QString TCharViewerModel::HeaderText(Qt::Orientation orientation, int section) const
{
    // The single column is headed rsstring; rows are numbered from 1.
    return orientation == Qt::Horizontal ? (section == 0 ? rsstring : QString()) : QString::number(section + 1);
}

TViewerLoadResult TCharViewerModel::Parse(const QByteArray &text)
{
    m_rows = 0;
    m_starts.clear();
    m_texts.clear();
    LineScanner s(text);
    const char *b = nullptr, *e = nullptr;
    TViewerLoadResult r = startLoad(s, b, e);
    if (!r.Ok)
        return r;
    m_rows = clampCount(r.FileRows, ViewerMaxRows);
    m_starts.fill(0, m_rows);
    TextBlob blob(m_texts, text.size());
    // One number per line: the 1-based row of the text that follows it.
    walkLines(s, r, 1, [this, &blob](qint64 k, qint64, const char *tb, const char *te) {
        if (k < 1 || k > m_rows)
            return Take::Skip;
        const quint32 at = blob.store(tb, te);
        // A repeated row number overwrites its start, so the last line wins.
        m_starts[k - 1] = at;
        return at ? Take::Next : Take::Full;
    });
    return r;
}

// ---- Structure -------------------------------------------------------------------------------

TStructViewerModel::TStructViewerModel(QObject *parent) : TViewerModel(vkStruct, false, parent) {}

int TStructViewerModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_names.size()); }

int TStructViewerModel::columnCount(const QModelIndex &parent) const
{
    // At least one column, even for 0 elements, and at most ViewerMaxColumns: 0 gives 1, 7000
    // gives 5000.
    return parent.isValid() ? 0 : qMax(1, qMin(m_elements, ViewerMaxColumns));
}

QString TStructViewerModel::CellText(int row, int column) const
{
    if (row < 0 || row >= m_classes.size() || column < 0 || column >= columnCount())
        return QString();
    // A row shows the same class in every column, as the file holds one class per field.
    return m_classes.at(row);
}

QString TStructViewerModel::HeaderText(Qt::Orientation orientation, int section) const
{
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_names.size() ? m_names.at(section) : QString();
    // Columns are numbered only for a structure array.
    return m_elements > 1 ? QString::number(section + 1) : QString();
}

QString TStructViewerModel::FieldName(int row) const
{
    if (row < 0 || row >= m_names.size())
        return QString();
    const QString &n = m_names.at(row);
    // Only the one separating blank is removed; any further blanks are part of the name.
    return n.startsWith(QLatin1Char(' ')) ? n.mid(1) : n;
}

TViewerLoadResult TStructViewerModel::Parse(const QByteArray &text)
{
    m_elements = 0;
    m_names.clear();
    m_classes.clear();
    LineScanner s(text);
    const char *b = nullptr, *e = nullptr;
    TViewerLoadResult r = startLoad(s, b, e);
    if (!r.Ok)
        return r;
    const int fields = clampCount(r.FileRows, ViewerMaxFields);
    // Sized to the announced count, so fields that no line names show empty texts.
    m_names.resize(fields);
    m_classes.resize(fields);
    qint64 n = 0;
    // The second line must hold the element count; unlike element lines, it is not passed over
    // when blank, so a blank there is a bad line.
    if (s.next(b, e)) {
        if (!readInt(b, e, n)) {
            r.Complete = false;
            r.Problem = badLine(s.number);
            return r;
        }
    }
    // A missing line leaves n at 0; a negative count becomes 0.
    m_elements = clampCount(n, INT_MAX);
    walkLines(s, r, 1, [this, fields](qint64 k, qint64, const char *tb, const char *te) {
        if (k < 1 || k > fields)
            return Take::Skip;
        // The class never holds a colon, a field name may: split at the last.
        const QString rest = QString::fromUtf8(tb, te - tb);
        const int colon = rest.lastIndexOf(QLatin1Char(':'));
        // The name keeps its leading blank; FieldName removes it.
        m_names[k - 1] = colon < 0 ? rest : rest.left(colon);
        // The class starts two characters after the colon: " a:b: double" splits at the last colon
        // into " a:b" and "double". A line with no colon gets rsstruct.
        m_classes[k - 1] = colon < 0 ? rsstruct : rest.mid(colon + 2);
        return Take::Next;
    });
    return r;
}

// ---- Factory and drill-down ------------------------------------------------------------------

std::unique_ptr<TViewerModel> CreateViewerModel(int kind, bool sparse, QObject *parent)
{
    switch (kind) {
    case vkNumeric:
    case vkInteger:
    case vkLogical:
        if (sparse)
            return std::make_unique<TSparseViewerModel>(kind, parent);
        return std::make_unique<TDenseViewerModel>(kind, parent);
    case vkCell:
        // A cell array is always dense, whatever the sparse flag says.
        return std::make_unique<TDenseViewerModel>(kind, parent);
    case vkChar:
        return std::make_unique<TCharViewerModel>(parent);
    case vkStruct:
        return std::make_unique<TStructViewerModel>(parent);
    default:
        return nullptr;
    }
}

namespace {

QString lastClassWord(const QString &text, std::initializer_list<const char *> words)
{
    // The result is the last word, in the list's order, that occurs anywhere in the text: a text
    // holding both "struct" and "cell" gives "cell".
    QString found;
    for (const char *w : words)
        if (text.contains(QLatin1String(w)))
            found = QLatin1String(w);
    return found;
}

} // namespace

TViewerDrill CellDrill(const QString &caption, int row, int column, const QString &cellText)
{
    TViewerDrill d;
    // A header cell opens nothing: the expression stays empty.
    if (row < 1 || column < 1)
        return d;
    d.ClassText = lastClassWord(cellText, {"struct", "double", "char", "cell", "single"});
    d.Sparse = cellText.contains(QLatin1String("sparse"));
    // Brace indexing with the 1-based grid position, for example c{2,3}.
    d.Expression = caption + QLatin1Char('{') + QString::number(row) + QLatin1Char(',') + QString::number(column)
                   + QLatin1Char('}');
    return d;
}

TViewerDrill StructDrill(const QString &caption, int row, int column, const QString &fieldName,
                         const QString &cellText, bool structArray)
{
    TViewerDrill d;
    if (row < 1 || column < 1)
        return d;
    d.ClassText = lastClassWord(cellText, {"struct", "double", "char", "cell", "single", "logical"});
    d.Sparse = cellText.contains(QLatin1String("sparse"));
    // Field names need not be identifiers; those that are not go in as a
    // quoted dynamic field, so they cannot end the expression.
    const QString field = IsOctaveIdentifier(fieldName) ? QLatin1Char('.') + fieldName
                                                        : QStringLiteral(".(") + OctaveStringExpr(fieldName) + QLatin1Char(')');
    // A structure array is indexed by the element's column alone, as in s(3).x; a single structure
    // gives s.x, and row is only checked.
    d.Expression = structArray ? caption + QLatin1Char('(') + QString::number(column) + QLatin1Char(')') + field
                               : caption + field;
    return d;
}
