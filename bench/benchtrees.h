// Folder trees the current-folder benchmarks measure, and timing of the
// command-line tools they are compared with.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace benchtrees {

// folders folders and files files spread over them round-robin (the top
// folder holds its share too); each file about bytes long of text lines.
// Every nth file holds the needle on its last line.
inline void makeTree(const QString &root, int folders, int files, int bytes, const QByteArray &needle = {},
                     int nth = 0)
{
    QDir().mkpath(root);
    QStringList dirs{root};
    for (int i = 0; i < folders; ++i) {
        dirs << root + QStringLiteral("/folder%1").arg(i, 3, 10, QLatin1Char('0'));
        QDir().mkpath(dirs.last());
    }
    QRandomGenerator rng(14);
    static const char *words[] = {"alpha", "beta", "gamma", "delta", "x = 1;", "disp(y)", "for i=1:10",
                                  "end", "% comment", "function r = f(a)", "plot(t, s)", "matrix"};
    QByteArray base;
    while (base.size() < bytes) {
        const int n = 3 + rng.bounded(8);
        for (int k = 0; k < n; ++k) {
            base += words[rng.bounded(int(sizeof words / sizeof *words))];
            base += ' ';
        }
        base += '\n';
    }
    for (int i = 0; i < files; ++i) {
        QFile f(dirs[i % dirs.size()] + QStringLiteral("/file%1.m").arg(i, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            continue;
        // Each file a different slice, so no two compress alike.
        const int shift = rng.bounded(std::max(1, int(base.size()) / 2));
        f.write(base.mid(shift) + base.left(shift));
        if (nth > 0 && i % nth == 0)
            f.write(needle + '\n');
    }
}

// Best of runs of the work, in seconds.
inline double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// Runs a tool to its end with its output thrown away.
inline void runTool(const QString &program, const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    p.waitForFinished(-1);
}

} // namespace benchtrees
