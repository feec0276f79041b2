// Zip and tar of a tree of 5,000 files (about 99 MB) in 50 folders, next to
// `zip -r -q` and `tar cf` of the same tree.
#include "workspace/filearchives.h"

#include "benchtrees.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

// Each tool run and each run of ours starts from an emptied out folder, so an archive from the run
// before is never written over or added to inside the timed part.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString root = tmp.filePath("tree");
    benchtrees::makeTree(root, 50, 5000, 19800);
    const QString out = tmp.filePath("out");
    QDir().mkpath(out);
    auto clean = [&] {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    };
    // The selection is collected inside the timed lambda, so walking the tree counts in our time.
    // A failed WriteArchive only prints a warning, and its time still counts.
    auto ours = [&](TArchiveKind kind) {
        return benchtrees::bestOf(2, [&] {
            clean();
            const TArchiveSelection s = CollectArchiveSelection({root}, kind == TArchiveKind::Zip ? ".zip" : ".tar");
            if (!WriteArchive(kind, out + "/tree", s.Entries).Ok)
                std::printf("warning: the archive failed\n");
        });
    };
    // The tool runs with tmp as its working folder, so the relative name "tree" resolves to root.
    auto tool = [&](const QString &program, const QStringList &args) {
        return benchtrees::bestOf(2, [&] {
            clean();
            benchtrees::runTool(program, args, tmp.path());
        });
    };
    const double zipAnchor = tool("zip", {"-r", "-q", out + "/t.zip", "tree"});
    const double zip = ours(TArchiveKind::Zip);
    const double tarAnchor = tool("tar", {"cf", out + "/t.tar", "tree"});
    const double tar = ours(TArchiveKind::Tar);
    std::printf("archives of 5000 files\n");
    std::printf("  zip -r -q        : %.3f s\n", zipAnchor);
    std::printf("  zip archive      : %.3f s\n", zip);
    // A ratio above 1 means ours is slower: 1.2 s against 1.0 s gives 1.20, within the goal.
    std::printf("  ratio            : %.2f (goal: at most 1.30)\n", zip / zipAnchor);
    std::printf("  tar cf           : %.3f s\n", tarAnchor);
    std::printf("  tar archive      : %.3f s\n", tar);
    std::printf("  ratio            : %.2f (goal: at most 2.00)\n", tar / tarAnchor);
    return 0;
}
