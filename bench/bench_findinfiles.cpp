// Find Text over a tree of 5,000 files (about 99 MB) in 50 folders, next to
// `grep -rlF` of the same text in the same tree.
#include "workspace/findinfiles.h"

#include "benchtrees.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString root = tmp.filePath("tree");
    const QByteArray needle = "needle_of_the_bench";
    benchtrees::makeTree(root, 50, 5000, 19800, needle, 10);
    TFileSearch search;
    TFindRequest request;
    request.Folders = {root + "/"};
    request.Subfolders = true;
    request.Pattern = "*.m";
    request.FindText = true;
    request.Text = QString::fromLatin1(needle);
    int found = 0;
    search.Run(request); // warm the caches
    const double anchor = benchtrees::bestOf(3, [&] { benchtrees::runTool("grep", {"-rlF", needle, root}); });
    const double ours = benchtrees::bestOf(3, [&] { found = search.Run(request).Files.size(); });
    std::printf("find text in files, %d found\n", found);
    std::printf("  grep -rlF        : %.3f s\n", anchor);
    std::printf("  Find Text        : %.3f s\n", ours);
    std::printf("  ratio            : %.2f (goal: at most 5.00)\n", ours / anchor);
    return 0;
}
