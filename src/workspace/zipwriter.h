// A small ZIP writer for the OpenDocument container: entries stored or
// deflated in the order added, no extra fields, sizes in the local headers
// (no data descriptors), so a stored "mimetype" first sits where readers
// of the format look for it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

class TZipWriter
{
public:
    TZipWriter();
    ~TZipWriter();

    void AddStored(const QString &name, const QByteArray &data);
    // A deflated entry fed in pieces.
    void BeginDeflated(const QString &name);
    void WriteDeflated(const char *data, qsizetype size);
    bool EndDeflated();
    // The whole archive; false when an entry outgrew the 32-bit sizes.
    bool Finish(QByteArray *archive);

private:
    struct Entry {
        QByteArray name;
        quint16 method;
        quint32 crc;
        quint64 size;
        QByteArray data;
    };
    struct Deflater;
    QVector<Entry> m_entries;
    std::unique_ptr<Deflater> m_deflater;
    bool m_ok = true;
    QDateTime m_time;
};
