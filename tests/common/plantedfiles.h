// A function file another user could have left where Octave searches: when
// it runs, it appends its name (for a class folder's method, "@c/name") to
// a marker file, and returns nothing in every output asked for.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

inline void PlantFunction(const QString &folder, const QString &name, const QString &marker)
{
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".m");
    QDir().mkpath(QFileInfo(file).path());
    const QString fn = QFileInfo(file).completeBaseName();
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("function varargout = %1 (varargin)\n"
                           "  fid = fopen ('%2', 'a'); fputs (fid, \"%3\\n\"); fclose (fid);\n"
                           "  varargout = cell (1, nargout);\n"
                           "end\n")
                .arg(fn, marker, name)
                .toUtf8());
}

// What the planted functions left in the marker: who ran, in turn.
inline QString PlantedRan(const QString &marker)
{
    QFile f(marker);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
