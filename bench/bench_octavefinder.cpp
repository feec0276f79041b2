// The Octave finder on a made tree of 20,000 folders with octave-cli in the
// folder searched last, next to find(1) on the same tree.
#include "environment/octavefinderscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
double best(int runs, const std::function<void()> &f)
{
    double b = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    return b;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A tree whose path holds neither "octave" nor "bin", so no folder is
    // preferred: 20 x 20 x 50 folders.
    QTemporaryDir tree(QDir::tempPath() + "/tree-XXXXXX");
    int folders = 0;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b)
            for (int c = 0; c < 50; ++c, ++folders)
                QDir().mkpath(tree.filePath(QString("a%1/b%2/c%3").arg(a).arg(b).arg(c)));
    folders += 20 + 400;
    // Which folder the walk reaches last depends on the order the file
    // system lists entries in; the hit is offered and declined, so the walk
    // covers the whole tree as it does when octave-cli comes last.
    const QString program = tree.filePath("a0/b0/c0/octave-cli");
    QFile f(program);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    int hits = 0;
    int counted = 0;
    const double finder = best(5, [&] {
        TOctaveFinderScan scan;
        hits = 0;
        scan.AskHit = [&](const QString &path, bool) {
            hits += path == program;
            return false;
        };
        scan.Start(tree.path());
        scan.Run();
        counted = scan.FoldersCounted();
    });
    const double anchor = best(5, [&] {
        QProcess find;
        find.start("find", {tree.path(), "-name", "octave-cli", "-type", "f", "-perm", "-u+x"});
        find.waitForFinished(-1);
    });
    std::printf("Octave finder on %d folders (octave-cli offered %d time, %d folders walked)\n", folders, hits,
                counted);
    std::printf("  finder %.0f ms, find(1) %.0f ms: %.2fx (goal: at most 3x)\n", finder, anchor, finder / anchor);
    return 0;
}
