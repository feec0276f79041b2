// Little-endian integers appended to a byte array, for the binary file
// writers.
#pragma once

#include <QByteArray>
#include <QtEndian>

inline void PutLE16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void PutLE32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
