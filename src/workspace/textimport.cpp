// The text import's separator guess, field split, name check and the
// rewrite of the kept fields for Octave's load.
#include "workspace/textimport.h"

#include "core/conststrings.h"
#include "core/debugcommands.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"

#include <QFile>
#include <QTemporaryFile>
#include <QVarLengthArray>

#include <cstring>

namespace {

// The read block of both file passes, 1 MiB.
constexpr qint64 kBlock = 1 << 20;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The end of a field that opens with a double quote at b (blanks before it
// allowed, unless they separate): past its closing quote, a doubled quote
// being text; the line's end when it is never closed. b itself when the
// field is not quoted.
const char *pastQuote(const char *b, const char *e, char sepFirst)
{
    // Blanks before a quote are skipped, but not a blank that is itself the separator's first
    // character. With the blank separator, a blank always ends the field instead.
    const char *q = b;
    while (q < e && isBlank(*q) && *q != sepFirst)
        ++q;
    // A field that does not open with a quote returns b, so the caller searches for the separator
    // from the field's start.
    if (q == e || *q != '"')
        return b;
    for (++q; q < e; ++q) {
        if (*q != '"')
            continue;
        // A doubled quote is text and does not close the field. For `"a""b",c`, the result points
        // at the comma.
        if (q + 1 < e && q[1] == '"')
            ++q;
        else
            return q + 1;
    }
    // An unclosed quote swallows the rest of the line, separators included.
    return e;
}

// Calls take(begin, end) for each field of [b, e), up to max fields. A
// separator inside a quoted field is its text.
template <class Take>
void forEachField(const char *b, const char *e, const QByteArray &sep, Take take, qsizetype max = -1)
{
    // max counts down, and the loop stops only when it reaches 0. The default -1 therefore never
    // stops it and means no limit.
    if (max == 0)
        return;
    // An empty line or an empty separator gives no fields at all.
    if (b == e || sep.isEmpty())
        return;
    // With the blank separator, runs of blanks are skipped before each field. A field runs past
    // any quoted part up to the next blank, so blanks at either end never make empty fields.
    if (sep == " ") {
        while (b < e) {
            while (b < e && *b == ' ')
                ++b;
            if (b == e)
                break;
            const char *start = b;
            b = pastQuote(b, e, ' ');
            while (b < e && *b != ' ')
                ++b;
            take(start, b);
            if (--max == 0)
                return;
        }
        return;
    }
    const qsizetype n = sep.size();
    const char *pos = b;
    while (pos < e) {
        // The search for the separator starts after any quoted part, so a separator between quotes
        // stays part of the field.
        const char *from = pastQuote(pos, e, sep.at(0));
        const char *found = static_cast<const char *>(memmem(from, size_t(e - from), sep.constData(), size_t(n)));
        if (!found) {
            take(pos, e); // the separator the line is given at its end
            return;
        }
        take(pos, found);
        if (--max == 0)
            return;
        // When the line ends with the separator, pos reaches e here and the loop ends without a
        // trailing empty field. So "4,5," has two fields, while "1,,3" has three, the middle one
        // empty.
        pos = found + n;
    }
}

// What a field holds: a quoted field's text between its quotes, a doubled
// quote made one, and whatever follows the closing quote; blanks around a
// quoted field dropped. Others as they stand.
QByteArray fieldValue(const char *b, const char *e)
{
    // Leading blanks are skipped only to look for a quote. An unquoted field is returned with its
    // blanks.
    const char *q = b;
    while (q < e && isBlank(*q))
        ++q;
    if (q == e || *q != '"')
        return QByteArray(b, e - b);
    QByteArray v;
    for (++q; q < e; ++q) {
        if (*q == '"') {
            if (q + 1 < e && q[1] == '"')
                ++q;
            else {
                // Whatever follows the closing quote is kept verbatim. For example, `"ab"cd` reads
                // as abcd.
                v.append(q + 1, e - q - 1);
                break;
            }
        }
        v.append(*q);
    }
    // Only a quoted field has its trailing blanks removed, including blanks that were inside the
    // quotes. For example, `"a  "` reads as a.
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

// Only spaces and TABs are trimmed, from both ends.
QByteArrayView trimmedBlanks(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QString fileErrorClass(QFileDevice::FileError error)
{
    return QStringLiteral("QFileDevice::FileError(%1)").arg(int(error));
}

// The status is built from the file's own error code, error text and file name.
TImportStatus failed(const QFile &f)
{
    TImportStatus s;
    s.Ok = false;
    s.ErrorClass = fileErrorClass(f.error());
    s.Message = f.errorString() + QStringLiteral(": ") + f.fileName();
    return s;
}

// Opens the source on its name's bytes. A name that is not UTF-8 is opened
// by hand, so a refusal leaves the file without a name or error of its own:
// the status takes them from the open.
bool openSource(QFile &f, const QString &fileName, TImportStatus *status)
{
    QString why;
    if (OpenFileByName(f, fileName, QIODevice::ReadOnly, &why))
        return true;
    if (status) {
        *status = TImportStatus();
        status->Ok = false;
        status->ErrorClass = fileErrorClass(f.error() != QFileDevice::NoError ? f.error() : QFileDevice::OpenError);
        status->Message = why + QStringLiteral(": ") + fileName;
    }
    return false;
}

} // namespace

// Any index outside 0 to 4 gives an empty string.
QString ImportSeparatorForIndex(int index, const QString &other)
{
    switch (index) {
    case 0: return QStringLiteral(",");
    case 1: return QStringLiteral(";");
    case 2: return QStringLiteral(" ");
    case 3: return QStringLiteral("\t");
    case 4: return other;
    default: return QString();
    }
}

bool GuessSeparator(const QString &text, QString *separator, int *index)
{
    // In the order that wins a tie.
    static const struct {
        QChar c;
        int index;
    } candidates[] = {{QLatin1Char(' '), 2}, {QLatin1Char(','), 0}, {QLatin1Char(';'), 1}, {QLatin1Char('\t'), 3}};
    // Only a strictly greater count replaces the best, so on a tie the earlier candidate in the
    // table keeps the place. For example, "1 2,3" picks the blank over the comma.
    int best = -1;
    qsizetype bestCount = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype n = text.count(candidates[i].c);
        if (n > bestCount) {
            bestCount = n;
            best = i;
        }
    }
    // With none of the four characters in the text, the output arguments are left untouched.
    if (best < 0)
        return false;
    *separator = candidates[best].c;
    *index = candidates[best].index;
    return true;
}

QList<QByteArray> SplitFields(const QByteArray &line, const QByteArray &separator)
{
    QList<QByteArray> fields;
    forEachField(line.constBegin(), line.constEnd(), separator,
                 [&](const char *b, const char *e) { fields << fieldValue(b, e); });
    return fields;
}

int CountFields(const QString &line, const QString &separator)
{
    // The line is split in full, so the count covers every field, quoted ones included.
    return int(SplitFields(line.toUtf8(), separator.toUtf8()).size());
}

QStringList LeadingFields(const QString &line, const QString &separator, int max)
{
    QStringList fields;
    const QByteArray bytes = line.toUtf8();
    forEachField(
        bytes.constBegin(), bytes.constEnd(), separator.toUtf8(),
        [&](const char *b, const char *e) { fields << QString::fromUtf8(fieldValue(b, e)); }, qMax(0, max));
    return fields;
}

QString ExtractField(const QString &line, const QString &separator, int n)
{
    const QList<QByteArray> fields = SplitFields(line.toUtf8(), separator.toUtf8());
    // n counts from 1; 0, negative values and values past the last field all give an empty string.
    return n >= 1 && n <= fields.size() ? QString::fromUtf8(fields.at(n - 1)) : QString();
}

bool ImportFieldIsNumber(QByteArrayView field)
{
    const char *p = field.data(), *e = p + field.size();
    // At most one leading sign is accepted.
    if (p < e && (*p == '+' || *p == '-'))
        ++p;
    // After the sign, anything other than a digit or a dot must be the whole word inf, nan or na
    // in any case. So "-Inf" and "+NA" pass, while "Infinity" fails.
    if (p < e && !isDigit(*p) && *p != '.') {
        const QByteArrayView rest(p, e - p);
        for (const char *word : {"inf", "nan", "na"})
            if (rest.compare(QByteArrayView(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    const char *digits = p;
    while (p < e && isDigit(*p))
        ++p;
    // At least one digit is needed on either side of the dot: "." fails, while "5." and ".5" pass.
    bool any = p > digits;
    if (p < e && *p == '.') {
        const char *fraction = ++p;
        while (p < e && isDigit(*p))
            ++p;
        any = any || p > fraction;
    }
    if (!any)
        return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < e && (*p == '+' || *p == '-'))
            ++p;
        const char *exponent = p;
        while (p < e && isDigit(*p))
            ++p;
        // An exponent marker needs at least one digit after its optional sign: "1e" and "1e+"
        // fail, "1e+5" passes.
        if (p == exponent)
            return false;
    }
    // Any character left over rejects the field. For example, "1.5x" fails.
    return p == e;
}

bool ImportNameAcceptable(const QString &name)
{
    if (name.isEmpty())
        return false;
    // The test ignores case: each character of name, lowercased, must occur in the lowercased
    // strNameChars string.
    const QString allowed = GetString(strNameChars).toLower();
    for (const QChar c : name)
        if (!allowed.contains(c.toLower()))
            return false;
    return true;
}

QString ImportNameFromFileName(const QString &baseName)
{
    QString name;
    for (const QChar c : baseName) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits and underscores are kept, so every other character is
        // dropped. For example, "Über" gives "ber".
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
            name += c;
    }
    // For example, "2021data" becomes "x2021data", and a name with no usable character becomes
    // "x".
    if (name.isEmpty() || name.at(0).isDigit() || IsOctaveKeyword(name))
        name.prepend(QLatin1Char('x'));
    return name.left(63); // Octave's namelengthmax
}

bool IsImportCellIgnored(int c, int r, int gridColumns, int gridRows, const TImportIgnore &ignore)
{
    // Row 0 and column 0 are the header row and column, and they are never ignored.
    if (c < 1 || r < 1)
        return false;
    // The grid counts include the header, so the last data row is gridRows - 1. With gridRows 11
    // (data rows 1 to 10) and LastRows 2, rows 9 and 10 are ignored.
    return (ignore.FirstRows >= 1 && r <= ignore.FirstRows) || (ignore.FirstColumns >= 1 && c <= ignore.FirstColumns)
           || (ignore.LastRows >= 1 && r >= gridRows - ignore.LastRows)
           || (ignore.LastColumns >= 1 && c >= gridColumns - ignore.LastColumns);
}

QStringList ReadImportPreviewLines(const QString &fileName, int count, TImportStatus *status)
{
    QStringList lines;
    QFile f;
    if (!openSource(f, fileName, status))
        return lines;
    while (lines.size() < count && !f.atEnd()) {
        QByteArray line = f.readLine();
        // An empty read that comes with an error sets the status from the file, and the lines read
        // so far are returned.
        if (line.isEmpty() && f.error() != QFile::NoError) {
            if (status)
                *status = failed(f);
            break;
        }
        // Both CR and LF are stripped, so CRLF line ends leave nothing behind.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    return lines;
}

qint64 CountImportLines(const QString &fileName, TImportStatus *status)
{
    QFile f;
    if (!openSource(f, fileName, status))
        return 0;
    // Lines are counted as LF bytes, block by block. last keeps the final byte of the file, so a
    // last line without an LF still counts.
    QByteArray block(kBlock, Qt::Uninitialized);
    qint64 lines = 0;
    char last = '\n';
    for (;;) {
        const qint64 n = f.read(block.data(), kBlock);
        if (n < 0) {
            if (status)
                *status = failed(f);
            return 0;
        }
        if (n == 0)
            break;
        for (const char *p = block.constData(), *e = p + n;
             (p = static_cast<const char *>(std::memchr(p, '\n', size_t(e - p)))) != nullptr; ++p)
            ++lines;
        last = block.at(n - 1);
    }
    // For example, "a\nb" holds one LF and ends with 'b', which gives 2. An empty file keeps last
    // at '\n' and gives 0.
    return last == '\n' ? lines : lines + 1;
}

TImportStatus WriteImportFile(const QString &source, const QString &target, const QString &separator,
                              const TImportIgnore &ignore)
{
    TImportStatus status;
    // The source is counted in a first pass because the rows to drop at the end depend on the
    // total.
    const qint64 total = CountImportLines(source, &status);
    if (!status.Ok)
        return status;
    status.Lines = total;
    QFile in;
    if (!openSource(in, source, &status))
        return status;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(out);

    const QByteArray sep = separator.toUtf8();
    const qint64 firstKept = qMax(0, ignore.FirstRows);
    const qint64 lastKept = total - qMax(0, ignore.LastRows) - 1;
    // Stays -1 until the first kept line is split, so the field count comes from that line.
    int fieldCount = -1;
    qint64 k = 0;
    QByteArray pending, output;
    output.reserve(kBlock + 65536);
    // The views point into the current line's bytes and are valid only while writeLine runs.
    QVarLengthArray<QByteArrayView, 64> fields;

    bool bad = false;
    // k is the 0-based index of the current line, advanced by the read loop after each line, kept
    // or not.
    auto writeLine = [&](const char *b, const char *e) {
        if (bad || k < firstKept || k > lastKept)
            return;
        // The CR of a CRLF line end is removed before splitting, so it is not part of the last
        // field.
        if (e > b && e[-1] == '\r')
            --e;
        // A UTF-8 byte order mark is no part of the first field (the
        // preview does not show it; Octave's load would refuse it).
        if (k == 0 && e - b >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0)
            b += 3;
        fields.clear();
        forEachField(b, e, sep, [&](const char *fb, const char *fe) { fields.append(QByteArrayView(fb, fe - fb)); });
        if (fieldCount < 0)
            fieldCount = int(fields.size());
        // For example, with fieldCount 5, FirstColumns 1 and LastColumns 1, fields 2 to 4 are
        // written.
        for (int j = qMax(0, ignore.FirstColumns) + 1; j <= fieldCount - qMax(0, ignore.LastColumns); ++j) {
            // A line with fewer fields than the first kept line reads its missing fields as empty,
            // which become NaN.
            QByteArrayView f = j <= fields.size() ? trimmedBlanks(fields.at(j - 1)) : QByteArrayView();
            QByteArray unquoted;
            // A quoted field is unquoted and then trimmed again, so blanks inside its quotes do
            // not count.
            if (f.startsWith('"')) {
                unquoted = fieldValue(f.data(), f.data() + f.size());
                f = trimmedBlanks(unquoted);
            }
            if (f.isEmpty()) {
                output.append("NaN");
            } else if (ImportFieldIsNumber(f)) {
                output.append(f.data(), f.size());
            } else {
                // Octave's load would refuse the whole file, or worse read
                // the text as other numbers: name the field instead.
                bad = true;
                // BadLine is the line number from 1, and BadColumn is the field's number in the
                // source line, ignored columns included.
                status.BadLine = k + 1;
                status.BadColumn = j;
                status.BadField = QString::fromUtf8(f);
                return;
            }
            output.append(' ');
        }
        output.append("\r\n");
    };
    auto flush = [&]() {
        // Returns false on a short write. The buffer is emptied either way.
        const bool ok = out.write(output) == output.size();
        output.clear();
        return ok;
    };

    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), kBlock);
        if (n < 0)
            return failed(in);
        if (n == 0)
            break;
        const char *p = block.constData(), *e = p + n;
        while (p < e) {
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(e - p)));
            // The rest of a block without an LF is kept in pending and joined with the start of
            // the next block.
            if (!nl) {
                pending.append(p, e - p);
                break;
            }
            // A line that lies whole within the block is split straight from the block, without a
            // copy.
            if (pending.isEmpty()) {
                writeLine(p, nl);
            } else {
                pending.append(p, nl - p);
                writeLine(pending.constBegin(), pending.constEnd());
                pending.clear();
            }
            ++k;
            p = nl + 1;
        }
        // After a bad field, the rest of the file is not read.
        if (bad)
            break;
        // The output is written out once it holds at least a block's worth.
        if (output.size() >= kBlock && !flush())
            return failed(out);
    }
    // A last line without an LF is written here.
    if (!pending.isEmpty() && !bad) {
        writeLine(pending.constBegin(), pending.constEnd());
        ++k;
    }
    if (bad) {
        status.Ok = false;
        return status;
    }
    // Both the buffered output and the file's own buffer must be written. A failure at close is
    // checked after that as well.
    if (!flush() || !out.flush())
        return failed(out);
    out.close();
    if (out.error() != QFile::NoError)
        return failed(out);
    return status;
}

TImportStatus WriteImportTempFile(const QString &source, const QString &folder, const QString &separator,
                                  const TImportIgnore &ignore, QString *fileName)
{
    QTemporaryFile t(folder + QStringLiteral("/importXXXXXX.txt"));
    // An empty folder is refused before use, and the status then takes t's error.
    if (folder.isEmpty() || !t.open())
        return failed(t);
    // Auto-removal is turned off so the file outlives t. It is closed here so WriteImportFile can
    // reopen it by name and truncate it.
    t.setAutoRemove(false);
    const QString name = t.fileName();
    t.close();
    const TImportStatus s = WriteImportFile(source, name, separator, ignore);
    if (!s.Ok) {
        // On failure the partial file is deleted, and fileName is left untouched.
        QFile::remove(name);
        return s;
    }
    *fileName = name;
    return s;
}

QString ImportCommand(const QString &name, const QString &file)
{
    // An unacceptable name or an empty file name gives an empty command.
    if (!ImportNameAcceptable(name) || file.isEmpty())
        return QString();
    const QString f = OctaveStringExpr(file);
    // For the name M, this gives "unwind_protect M=load('-ascii',F); unwind_protect_cleanup
    // delete(F); end_unwind_protect", with F being the file name as OctaveStringExpr renders it.
    // The cleanup part runs even when load fails.
    return QStringLiteral("unwind_protect ") + name + QStringLiteral("=load('-ascii',") + f
           + QStringLiteral("); unwind_protect_cleanup delete(") + f + QStringLiteral("); end_unwind_protect");
}
