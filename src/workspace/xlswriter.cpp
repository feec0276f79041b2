// The Excel 97 writer: a BIFF8 workbook stream with one sheet, in an OLE2
// compound file of 512-byte sectors (DIFAT sectors once the allocation
// table outgrows the header's 109 entries, at about 7 MB).
#include "workspace/gridexport.h"

#include "core/conststrings.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <QtEndian>
#include "workspace/lebytes.h"

#include <cstring>

namespace {

// The largest data part of one BIFF record; StringTable starts a CONTINUE record rather than go
// past it.
constexpr int kMaxRecordData = 8224;
// Index of the XF record every cell points at, the last one the XF loop writes.
constexpr int kCellXf = 15;
constexpr int kMaxCellChars = 32767;

// The double's IEEE bits are copied rather than cast, then written as 8 little-endian bytes for
// the NUMBER record.
void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}
void record(QByteArray &stream, quint16 type, const QByteArray &data)
{
    PutLE16(stream, type);
    PutLE16(stream, quint16(data.size()));
    stream.append(data);
}

// A BOF record opening a substream: kind 0x0005 opens the workbook globals and 0x0010 the
// worksheet.
void bof(QByteArray &s, quint16 kind)
{
    QByteArray d;
    PutLE16(d, 0x0600);
    PutLE16(d, kind);
    PutLE16(d, 0x0DBB);
    PutLE16(d, 0x07CC);
    PutLE32(d, 0);
    PutLE32(d, 6);
    record(s, 0x0809, d);
}

// The shared string table, split into CONTINUE records where it outgrows
// one record; a string split there goes on after a fresh flag byte.
class StringTable
{
public:
    // Duplicates are not merged: each call adds a new entry and returns its index, which a
    // LABELSST cell stores.
    quint32 Add(const QString &text)
    {
        m_strings << text.left(kMaxCellChars);
        return quint32(m_strings.size() - 1);
    }
    void Write(QByteArray &stream) const
    {
        QByteArray rec;
        PutLE32(rec, quint32(m_strings.size()));
        PutLE32(rec, quint32(m_strings.size()));
        quint16 type = 0x00FC;
        auto flush = [&]() {
            record(stream, type, rec);
            rec.clear();
            type = 0x003C;
        };
        for (const QString &s : m_strings) {
            // A string's 2-byte length, its flag byte and its first character stay in one record,
            // so a new record starts when fewer than 5 bytes are left.
            if (rec.size() + 3 + 2 > kMaxRecordData)
                flush();
            PutLE16(rec, quint16(s.size()));
            rec.append(char(1)); // UTF-16 characters
            const char16_t *chars = reinterpret_cast<const char16_t *>(s.utf16());
            qsizetype left = s.size(), at = 0;
            while (left > 0) {
                qsizetype room = (kMaxRecordData - rec.size()) / 2;
                // A full record ends mid-string, so the CONTINUE begins with a fresh flag byte. A
                // 5000-character first string sits after 8 count bytes and its 3-byte header, so
                // it puts 4106 characters here and its last 894 in the CONTINUE.
                if (room == 0) {
                    flush();
                    rec.append(char(1));
                    room = (kMaxRecordData - 1) / 2;
                }
                const qsizetype take = qMin(room, left);
                for (qsizetype i = 0; i < take; ++i)
                    PutLE16(rec, quint16(chars[at + i]));
                at += take;
                left -= take;
            }
        }
        // The last record is written even when it holds only the two counts, so an empty grid
        // still gets its SST.
        flush();
    }

private:
    QStringList m_strings;
};

// Builds the globals substream, SST included, then the worksheet substream with DIMENSIONS, the
// buffered cells and EOF.
QByteArray workbookStream(const TGridSource &grid)
{
    QByteArray g;
    bof(g, 0x0005);
    QByteArray d;
    PutLE16(d, 1200); // UTF-16
    record(g, 0x0042, d);
    d.clear();
    for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        PutLE16(d, v);
    record(g, 0x003D, d);
    // Four fonts: index 4 does not exist in BIFF, so readers expect 0 to 3.
    for (int i = 0; i < 4; ++i) {
        d.clear();
        for (quint16 v : {200, 0, 0x7FFF, 400, 0})
            PutLE16(d, v);
        d.append(char(0)).append(char(0)).append(char(0)).append(char(0));
        d.append(char(5)).append(char(0)).append("Arial");
        record(g, 0x0031, d);
    }
    // Fifteen style formats and the one cell format.
    for (int i = 0; i <= kCellXf; ++i) {
        d.clear();
        PutLE16(d, 0);
        PutLE16(d, 0);
        PutLE16(d, i < kCellXf ? 0xFFF5 : 0x0001);
        d.append(char(0x20)).append(char(0)).append(char(0)).append(char(i < kCellXf ? 0xF4 : 0));
        PutLE32(d, 0);
        PutLE32(d, 0);
        PutLE16(d, 0x20C0);
        record(g, 0x00E0, d);
    }
    d.clear();
    PutLE16(d, 0x8000);
    d.append(char(0)).append(char(char(0xFF)));
    record(g, 0x0293, d);
    const QString sheetName = GetString(strWorksheetName);
    d.clear();
    PutLE32(d, 0); // the sheet's offset, set below
    PutLE16(d, 0);
    // The name's length in characters, then an option byte of 0 for 8-bit characters, then the
    // name in Latin-1.
    d.append(char(sheetName.size())).append(char(0)).append(sheetName.toLatin1());
    // Where the offset field lands, just past the 4-byte record header; it is patched once the
    // length of the globals is known.
    const int boundSheetAt = g.size() + 4;
    record(g, 0x0085, d);

    // The sheet's cells, row by row; strings go to the table.
    StringTable strings;
    QByteArray cells;
    QByteArray text;
    const int rows = grid.GridRowCount(), cols = grid.GridColumnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            text.clear();
            grid.AppendGridCellUtf8(c, r, text, true);
            double v = 0;
            const TSheetCellKind kind = SheetCellKind(text, &v);
            if (kind == TSheetCellKind::Empty)
                continue;
            d.clear();
            // Grid cell (r, c) lands on zero-based sheet row r + 2 and column c + 1, leaving the
            // first two rows and the first column blank; DIMENSIONS uses the same shift.
            PutLE16(d, quint16(r + 2));
            PutLE16(d, quint16(c + 1));
            PutLE16(d, kCellXf);
            if (kind == TSheetCellKind::Number) {
                putDouble(d, v);
                record(cells, 0x0203, d);
            } else {
                PutLE32(d, strings.Add(QString::fromUtf8(text)));
                record(cells, 0x00FD, d);
            }
        }
    // The SST belongs in the globals but is only complete once every cell has been classified, so
    // the cells are buffered and the sheet follows.
    strings.Write(g);
    record(g, 0x000A, QByteArray());

    // The sheet's BOF starts right after the globals' EOF, and its absolute stream offset fills
    // BOUNDSHEET's placeholder.
    const quint32 sheetAt = quint32(g.size());
    qToLittleEndian(sheetAt, g.data() + boundSheetAt);
    bof(g, 0x0010);
    d.clear();
    // DIMENSIONS holds the first row, the last row plus one, the first column and the last column
    // plus one. A 3 x 2 grid gives rows 2 to 5 and columns 1 to 3.
    PutLE32(d, rows ? 2 : 0);
    PutLE32(d, rows ? quint32(rows + 2) : 0);
    PutLE16(d, cols ? 1 : 0);
    PutLE16(d, cols ? quint16(cols + 1) : 0);
    PutLE16(d, 0);
    record(g, 0x0200, d);
    g.append(cells);
    d.clear();
    for (quint16 v : {0x06B6, 0, 0, 0x40, 0, 0, 0})
        PutLE16(d, v);
    PutLE32(d, 0);
    record(g, 0x023E, d);
    record(g, 0x000A, QByteArray());
    return g;
}

constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void dirEntry(QByteArray &dir, const QString &name, char type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        qToLittleEndian(quint16(name.at(i).unicode()), e.data() + 2 * i);
    qToLittleEndian(quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)), e.data() + 64);
    e[66] = type;
    e[67] = char(1); // black
    qToLittleEndian(kNoStream, e.data() + 68);
    qToLittleEndian(kNoStream, e.data() + 72);
    qToLittleEndian(child, e.data() + 76);
    qToLittleEndian(start, e.data() + 116);
    qToLittleEndian(size, e.data() + 120);
    dir.append(e);
}

// The compound file holding one stream named "Workbook".
QByteArray compoundFile(QByteArray stream)
{
    // Streams below the cut-off would belong in a mini stream: pad instead.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    if (stream.size() % 512)
        stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 nStream = quint32(stream.size() / 512);
    // The FAT must number every sector, its own and the DIFAT's included, so the counts are
    // iterated to a fixed point: 128 entries per FAT sector, 109 FAT numbers in the header, 127
    // per DIFAT sector. With 14000 stream sectors, 14002 in total gives 110 FAT and 1 DIFAT; then
    // 14112 gives 111 and 1, which holds.
    quint32 nFat = 1, nDif = 0;
    for (;;) {
        const quint32 total = nStream + 1 + nFat + nDif;
        const quint32 fat = (total + 127) / 128;
        const quint32 dif = fat > 109 ? (fat - 109 + 126) / 127 : 0;
        if (fat == nFat && dif == nDif)
            break;
        nFat = fat;
        nDif = dif;
    }
    // Sector numbers count from just after the header: the stream, one directory sector, the FAT
    // sectors, then the DIFAT sectors.
    const quint32 dirSector = nStream;
    const quint32 firstFat = nStream + 1;
    const quint32 firstDif = firstFat + nFat;

    QVector<quint32> fat(nFat * 128, kFree);
    for (quint32 i = 0; i < nStream; ++i)
        fat[i] = i + 1 < nStream ? i + 1 : kEnd;
    fat[dirSector] = kEnd;
    for (quint32 i = 0; i < nFat; ++i)
        fat[firstFat + i] = kFatSect;
    for (quint32 i = 0; i < nDif; ++i)
        fat[firstDif + i] = kDifSect;

    QByteArray out;
    out.reserve(512 * (1 + nStream + 1 + nFat + nDif));
    QByteArray h(512, '\0');
    static const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h.data(), sig, 8);
    qToLittleEndian(quint16(0x003E), h.data() + 24);
    qToLittleEndian(quint16(0x0003), h.data() + 26);
    qToLittleEndian(quint16(0xFFFE), h.data() + 28);
    qToLittleEndian(quint16(9), h.data() + 30);
    qToLittleEndian(quint16(6), h.data() + 32);
    qToLittleEndian(nFat, h.data() + 44);
    qToLittleEndian(dirSector, h.data() + 48);
    qToLittleEndian(quint32(4096), h.data() + 56);
    qToLittleEndian(kEnd, h.data() + 60);
    qToLittleEndian(nDif ? firstDif : kEnd, h.data() + 68);
    qToLittleEndian(nDif, h.data() + 72);
    for (quint32 i = 0; i < 109; ++i)
        qToLittleEndian(i < nFat ? firstFat + i : kFree, h.data() + 76 + 4 * i);
    out.append(h);
    out.append(stream);

    QByteArray dir;
    // The root's child 1 is the Workbook entry. The root has no mini stream, hence start kEnd and
    // size 0. Two empty entries fill out the 512-byte directory sector.
    dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dirEntry(dir, QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(stream.size()));
    dirEntry(dir, QString(), 0, kNoStream, 0, 0);
    dirEntry(dir, QString(), 0, kNoStream, 0, 0);
    out.append(dir);

    for (quint32 v : fat)
        PutLE32(out, v);
    // The FAT sectors past the header's 109, 127 to a DIFAT sector, each
    // ending with the next one's number.
    quint32 next = 109;
    // With nDif 1 and nFat 111, FAT sectors 109 and 110 are listed, the other 125 slots are free,
    // and kEnd ends the chain.
    for (quint32 i = 0; i < nDif; ++i) {
        for (int k = 0; k < 127; ++k, ++next)
            PutLE32(out, next < nFat ? firstFat + next : kFree);
        PutLE32(out, i + 1 < nDif ? firstDif + i + 1 : kEnd);
    }
    return out;
}

} // namespace

// A grid too large for the sheet limits writes no file; the message reports those limits.
TExportStatus ExportGridToXls(const TGridSource &grid, const QString &fileName)
{
    TExportStatus s;
    s.FileName = ExportFileName(fileName, QStringLiteral("xls"));
    if (!GridFitsXls(grid)) {
        s.Ok = false;
        s.Message = FormatStr(rsxlstoolarge, {QString::number(XlsMaxGridRows), QString::number(XlsMaxGridColumns)});
        return s;
    }
    const QByteArray bytes = compoundFile(workbookStream(grid));
    WriteWholeExportFile(bytes, s);
    return s;
}
