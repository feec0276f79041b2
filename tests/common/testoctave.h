// The one place where tests and benchmarks find the Octave they run: the
// octave-cli on PATH, so a machine with Octave elsewhere runs them as well.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

inline QString TestOctaveCli()
{
    static const QString found = [] {
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("octave-cli"));
        return onPath.isEmpty() ? QStringLiteral("octave-cli") : QFileInfo(onPath).absoluteFilePath();
    }();
    return found;
}

// The installation prefix that holds it as bin/octave-cli.
inline QString TestOctavePrefix()
{
    return QDir::cleanPath(QFileInfo(TestOctaveCli()).absolutePath() + QStringLiteral("/.."));
}
