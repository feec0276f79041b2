// The ZIP writer of the OpenDocument container, on zlib's raw deflate.
#include "workspace/zipwriter.h"

#include <QtEndian>
#include "workspace/lebytes.h"

#include <zlib.h>

// The compressed bytes pile up in entry.data, drained from the 64 KiB buffer after each deflate
// call.
struct TZipWriter::Deflater {
    z_stream z{};
    Entry entry;
    char buffer[65536];
};

namespace {


// Two-second resolution: 13:45:31 packs as (13 << 11) | (45 << 5) | 15.
quint16 dosTime(const QDateTime &t)
{
    return quint16((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
}
quint16 dosDate(const QDateTime &t)
{
    // Years before 1980, the DOS epoch, are clamped to 1980.
    return quint16(((qMax(1980, t.date().year()) - 1980) << 9) | (t.date().month() << 5) | t.date().day());
}

} // namespace

TZipWriter::TZipWriter() : m_time(QDateTime::currentDateTime()) {}

// Ends a deflate stream that was begun but never ended.
TZipWriter::~TZipWriter()
{
    if (m_deflater)
        deflateEnd(&m_deflater->z);
}

void TZipWriter::AddStored(const QString &name, const QByteArray &data)
{
    // A stored entry has method 0 and a CRC over the whole data, and its kept bytes equal its
    // size.
    Entry e{name.toUtf8(), 0, quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
            quint64(data.size()), data};
    m_entries.append(e);
}

void TZipWriter::BeginDeflated(const QString &name)
{
    m_deflater = std::make_unique<Deflater>();
    // Method 8 is deflate, and crc32(0, nullptr, 0) gives zlib's starting CRC, which WriteDeflated
    // extends. Window bits -15 below ask for raw deflate, without the zlib wrapper.
    m_deflater->entry = Entry{name.toUtf8(), 8, quint32(crc32(0, nullptr, 0)), 0, QByteArray()};
    // Level 1: the spreadsheet's XML is repetitive enough that faster
    // levels lose little.
    if (deflateInit2(&m_deflater->z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        m_ok = false;
}

void TZipWriter::WriteDeflated(const char *data, qsizetype size)
{
    // Input is ignored outside a deflated entry or once a step has failed.
    if (!m_deflater || !m_ok)
        return;
    Deflater &d = *m_deflater;
    // The CRC and the uncompressed size follow the input, not the output.
    d.entry.crc = quint32(crc32(d.entry.crc, reinterpret_cast<const Bytef *>(data), uInt(size)));
    d.entry.size += quint64(size);
    d.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    d.z.avail_in = uInt(size);
    // Loops until zlib has taken all the input, draining the buffer on each pass.
    while (d.z.avail_in > 0) {
        d.z.next_out = reinterpret_cast<Bytef *>(d.buffer);
        d.z.avail_out = sizeof d.buffer;
        deflate(&d.z, Z_NO_FLUSH);
        d.entry.data.append(d.buffer, qsizetype(sizeof d.buffer - d.z.avail_out));
    }
}

bool TZipWriter::EndDeflated()
{
    if (!m_deflater)
        return false;
    Deflater &d = *m_deflater;
    int rc = Z_OK;
    // Z_FINISH repeats until Z_STREAM_END, because the tail may not fit in one buffer.
    while (m_ok && rc != Z_STREAM_END) {
        d.z.next_out = reinterpret_cast<Bytef *>(d.buffer);
        d.z.avail_out = sizeof d.buffer;
        rc = deflate(&d.z, Z_FINISH);
        if (rc == Z_STREAM_ERROR)
            m_ok = false;
        d.entry.data.append(d.buffer, qsizetype(sizeof d.buffer - d.z.avail_out));
    }
    deflateEnd(&d.z);
    // The entry is kept even after a failure; the return value reports the failure.
    m_entries.append(d.entry);
    m_deflater.reset();
    return m_ok;
}

bool TZipWriter::Finish(QByteArray *archive)
{
    QByteArray out, central;
    for (const Entry &e : m_entries) {
        // Sizes and offsets must fit the 32-bit fields, since no ZIP64 records are written.
        if (e.size > 0xFFFFFFF0u || quint64(e.data.size()) > 0xFFFFFFF0u || quint64(out.size()) > 0xFFFFFFF0u)
            return false;
        const quint32 offset = quint32(out.size());
        // Version needed to extract: 2.0 for deflate, 1.0 for stored.
        const quint16 version = e.method ? 20 : 10;
        // The fields the local and the central header share, from the
        // version needed to the extra field's length.
        auto common = [&](QByteArray &b) {
            PutLE16(b, version);
            PutLE16(b, 0);
            PutLE16(b, e.method);
            PutLE16(b, dosTime(m_time));
            PutLE16(b, dosDate(m_time));
            PutLE32(b, e.crc);
            PutLE32(b, quint32(e.data.size()));
            PutLE32(b, quint32(e.size));
            PutLE16(b, quint16(e.name.size()));
            PutLE16(b, 0);
        };
        PutLE32(out, 0x04034b50);
        common(out);
        out.append(e.name);
        out.append(e.data);

        PutLE32(central, 0x02014b50);
        // Version made by comes first, then the shared fields. After them come the comment length,
        // the disk number, the internal and external attributes, and the local header's offset.
        PutLE16(central, 20);
        common(central);
        PutLE16(central, 0);
        PutLE16(central, 0);
        PutLE16(central, 0);
        PutLE32(central, 0);
        PutLE32(central, offset);
        central.append(e.name);
    }
    const quint32 centralAt = quint32(out.size());
    out.append(central);
    // End of central directory: both disk numbers 0, the entry count twice, the directory's size
    // and offset, and no comment.
    PutLE32(out, 0x06054b50);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, quint16(m_entries.size()));
    PutLE16(out, quint16(m_entries.size()));
    PutLE32(out, quint32(central.size()));
    PutLE32(out, centralAt);
    PutLE16(out, 0);
    *archive = out;
    return m_ok;
}
