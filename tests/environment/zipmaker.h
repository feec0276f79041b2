// Builds zip files entry by entry, with any Unix mode (links, devices,
// setuid files) and any name, so that tests can offer what a hostile
// archive would.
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
        m_entries.push_back({name, data, mode});
    }
    void folder(const QByteArray &name) { m_entries.push_back({name.endsWith('/') ? name : name + '/', {}, S_IFDIR | 0755}); }
    void symlink(const QByteArray &name, const QByteArray &target) { m_entries.push_back({name, target, S_IFLNK | 0777}); }

    bool write(const QString &fileName) const
    {
        QByteArray out, central;
        for (const Entry &e : m_entries) {
            const quint32 offset = quint32(out.size());
            const quint32 crc = crc32(e.data);
            QByteArray local;
            u32(local, 0x04034b50);
            u16(local, 20);
            u16(local, 0x0800); // names in UTF-8
            u16(local, 0);      // stored
            u16(local, 0);
            u16(local, 0x21);
            u32(local, crc);
            u32(local, quint32(e.data.size()));
            u32(local, quint32(e.data.size()));
            u16(local, quint16(e.name.size()));
            u16(local, 0);
            out += local + e.name + e.data;
            u32(central, 0x02014b50);
            u16(central, (3 << 8) | 20); // made on Unix: the mode is in the external attributes
            u16(central, 20);
            u16(central, 0x0800);
            u16(central, 0);
            u16(central, 0);
            u16(central, 0x21);
            u32(central, crc);
            u32(central, quint32(e.data.size()));
            u32(central, quint32(e.data.size()));
            u16(central, quint16(e.name.size()));
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            u16(central, 0);
            u32(central, e.mode << 16);
            u32(central, offset);
            central += e.name;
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
        QByteArray data;
        quint32 mode;
    };
    QVector<Entry> m_entries;

    static void u16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
    static void u32(QByteArray &b, quint32 v)
    {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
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
