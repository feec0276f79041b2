// Builds zip files entry by entry, with any Unix mode (links, devices,
// setuid files), any name and, for deflated entries, any declared size, so
// that tests can offer what a hostile archive would.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <sys/stat.h>

class ZipMaker
{
public:
    void file(const QByteArray &name, const QByteArray &data, quint32 mode = S_IFREG | 0644)
    {
        m_entries.push_back({name, data, data, mode, 0, quint64(data.size())});
    }
    void folder(const QByteArray &name)
    {
        const QByteArray n = name.endsWith('/') ? name : name + '/';
        m_entries.push_back({n, {}, {}, S_IFDIR | 0755, 0, 0});
    }
    void symlink(const QByteArray &name, const QByteArray &target)
    {
        m_entries.push_back({name, target, target, S_IFLNK | 0777, 0, quint64(target.size())});
    }
    // Deflated; the headers declare `declared` bytes (zip64 sizes when they
    // need it), the true size when declared is negative.
    void deflated(const QByteArray &name, const QByteArray &data, qint64 declared = -1)
    {
        // qCompress gives a size, a zlib header and an Adler trailer around
        // the raw deflate stream a zip holds.
        const QByteArray z = qCompress(data, 9);
        m_entries.push_back({name, data, z.mid(6, z.size() - 10), S_IFREG | 0644, 8,
                             declared < 0 ? quint64(data.size()) : quint64(declared)});
    }

    bool write(const QString &fileName) const
    {
        QByteArray out, central;
        for (const Entry &e : m_entries) {
            const quint32 offset = quint32(out.size());
            const quint32 crc = crc32(e.data);
            const bool zip64 = e.declared >= 0xffffffffu;
            QByteArray extra;
            if (zip64) {
                u16(extra, 0x0001);
                u16(extra, 16);
                u64(extra, e.declared);
                u64(extra, quint64(e.stored.size()));
            }
            const auto sizes = [&](QByteArray &b) {
                u32(b, crc);
                u32(b, zip64 ? 0xffffffffu : quint32(e.stored.size()));
                u32(b, zip64 ? 0xffffffffu : quint32(e.declared));
                u16(b, quint16(e.name.size()));
                u16(b, quint16(extra.size()));
            };
            const quint16 version = zip64 ? 45 : 20;
            QByteArray local;
            u32(local, 0x04034b50);
            u16(local, version);
            u16(local, 0x0800); // names in UTF-8
            u16(local, e.method);
            u16(local, 0);
            u16(local, 0x21);
            sizes(local);
            out += local + e.name + extra + e.stored;
            u32(central, 0x02014b50);
            u16(central, (3 << 8) | version); // made on Unix: the mode is in the external attributes
            u16(central, version);
            u16(central, 0x0800);
            u16(central, e.method);
            u16(central, 0);
            u16(central, 0x21);
            sizes(central);
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            u32(central, e.mode << 16);
            u32(central, offset);
            central += e.name + extra;
        }
        const quint32 cdOffset = quint32(out.size());
        out += central;
        u32(out, 0x06054b50);
        u16(out, 0);
        u16(out, 0);
        u16(out, quint16(m_entries.size()));
        u16(out, quint16(m_entries.size()));
        u32(out, quint32(central.size()));
        u32(out, cdOffset);
        u16(out, 0);
        QFile f(fileName);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
    }

private:
    struct Entry {
        QByteArray name;
        QByteArray data;   // what the entry unpacks to
        QByteArray stored; // what the zip holds
        quint32 mode;
        quint16 method;
        quint64 declared;
    };
    QVector<Entry> m_entries;

    static void u16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
    static void u32(QByteArray &b, quint32 v)
    {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
    }
    static void u64(QByteArray &b, quint64 v)
    {
        u32(b, quint32(v & 0xffffffffu));
        u32(b, quint32(v >> 32));
    }
    static quint32 crc32(const QByteArray &data)
    {
        quint32 c = 0xffffffffu;
        for (char ch : data) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    }
};
