// The judgement of Octave's folder that comes before every request of the
// program's own: a folder of 20,000 files and 20 class folders looked at
// afresh (it changed) and again (it did not), next to listing it with
// `ls -f`; and the names the snapshot request reaches, followed through the
// helpers and the installed Octave's own function files once a connection,
// next to `find` listing those files.
#include "core/commandtable.h"
#include "core/foldertrust.h"
#include "core/requestnames.h"

#include "benchtrees.h"
#include "../tests/common/testoctave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("project"));
    QDir().mkpath(root);
    for (int i = 0; i < 20000; ++i) {
        QFile f(root + QStringLiteral("/file%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 2 ? "m" : "txt"));
        f.open(QIODevice::WriteOnly);
    }
    for (int c = 0; c < 20; ++c) {
        const QString cls = root + QStringLiteral("/@class%1").arg(c);
        QDir().mkpath(cls);
        for (int m = 0; m < 10; ++m) {
            QFile f(cls + QStringLiteral("/method%1.m").arg(m));
            f.open(QIODevice::WriteOnly);
        }
    }

    const QString octave = TestOctaveCli();
    const QStringList octaveFolders = TRequestNames::OctaveFunctionFolders(octave);
    QElapsedTimer t;
    TRequestNames names;
    names.SetFolders({QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")}, octaveFolders);
    t.start();
    const QSet<QString> snapshot = names.NamesRunBy(GetOctaveCommand(cmdGetVars));
    const double follow = t.nsecsElapsed() / 1e6;
    const double find = octaveFolders.isEmpty()
                            ? 0
                            : benchtrees::bestOf(3, [&] {
                                  benchtrees::runTool(QStringLiteral("find"), {octaveFolders.first(), "-name", "*.m"});
                              }) * 1000;

    TFolderTrust trust;
    int n = 0;
    const double cold = benchtrees::bestOf(5, [&] {
                            // A new entry: the folder is looked at afresh.
                            QFile f(root + QStringLiteral("/new%1.txt").arg(n++));
                            f.open(QIODevice::WriteOnly);
                            f.close();
                            trust.JudgeFolder(root, snapshot);
                        }) * 1000;
    const double ls = benchtrees::bestOf(5, [&] { benchtrees::runTool(QStringLiteral("ls"), {"-f", root}); }) * 1000;
    constexpr int warmRuns = 2000;
    t.restart();
    for (int i = 0; i < warmRuns; ++i)
        trust.JudgeFolder(root, snapshot);
    const double warm = t.nsecsElapsed() / 1e3 / warmRuns;
    t.restart();
    for (int i = 0; i < warmRuns; ++i)
        (void)QFileInfo(root).exists();
    const double statOnce = t.nsecsElapsed() / 1e3 / warmRuns;

    std::printf("judging Octave's folder before a request (20,000 files, 20 class folders)\n");
    std::printf("  changed folder   : %8.2f ms; ls -f %8.2f ms; ratio %5.2f (goal: at most 3.00)\n", cold, ls, cold / ls);
    std::printf("  unchanged folder : %8.1f us; a stat %6.1f us; ratio %5.1f (goal: at most 100.0, under 0.1 ms)\n",
                warm, statOnce, warm / statOnce);
    std::printf("names the snapshot request reaches: %d\n", int(snapshot.size()));
    std::printf("  followed once    : %8.2f ms; find %8.2f ms; ratio %5.2f (goal: at most 10.00)\n", follow, find,
                find > 0 ? follow / find : 0.0);
    return 0;
}
