// File list refresh: a folder of 20,000 files and 200 folders shown with
// sizes, types, times and icons, next to `ls -l` of the same folder.
#include "workspace/filelistview.h"

#include "benchtrees.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString root = tmp.filePath("big");
    // The tree spreads its files over the folders; the list shows one
    // folder, so all of them move to the top.
    benchtrees::makeTree(root, 200, 20000, 64);
    for (const QString &f : QDir(root).entryList({"folder*"}, QDir::Dirs))
        for (const QString &g : QDir(root + "/" + f).entryList(QDir::Files))
            QFile::rename(root + "/" + f + "/" + g, root + "/" + g);
    TmyFilelist list;
    list.RefreshFileList(root); // warm the caches
    const double anchor = benchtrees::bestOf(3, [&] { benchtrees::runTool("ls", {"-l", root}); });
    const double refresh = benchtrees::bestOf(3, [&] { list.RefreshFileList(root); });
    std::printf("file list refresh, %d rows\n", list.topLevelItemCount());
    std::printf("  ls -l            : %.3f s\n", anchor);
    std::printf("  RefreshFileList  : %.3f s\n", refresh);
    std::printf("  ratio            : %.2f (goal: at most 4.00)\n", refresh / anchor);
    return 0;
}
