// Viewer speed: 1000x1000 and 2000x2000 doubles from the real Octave to a
// shown, auto-sized grid. Our part (the viewer panel reading the reply into
// its tab, showing and auto-sizing the grid) next to Octave writing the
// same layout in one fprintf, measured in the same run; and the model's
// bytes a cell.
#include "../tests/workspace/workspacefixture.h"
#include "workspace/viewercommands.h"
#include "workspace/viewerpanel.h"
#include "workspace/viewermodels.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TWorkspaceOctave octave;
    if (!octave.Start()) {
        std::printf("bench_viewer: Octave did not start\n");
        return 1;
    }
    QString reply;
    SetViewerLoader([&](int, const QString &file) { reply = file; });
    std::printf("%-10s %12s %12s %8s %8s %14s %8s\n", "size", "ours ms", "anchor ms", "ratio", "goal", "bytes/cell",
                "goal");
    for (int n : {1000, 2000}) {
        octave.Run(QStringLiteral("rand('seed',1);a=rand(%1);").arg(n));
        // The anchor: the layout written by one fprintf.
        const QString anchorOut = octave.Run(QStringLiteral(
            "f=[tempname() '.txt'];[r,c]=ndgrid(1:rows(a),1:columns(a));tic;fid=fopen(f,'w');"
            "fprintf(fid,'%d %d\\n',rows(a),columns(a));fprintf(fid,'%d %d %1.4f\\n',[r(:)';c(:)';a(:)']);"
            "fclose(fid);printf('ANCHOR %.6f\\n',toc);delete(f);clear r c"));
        const int at = anchorOut.indexOf(QLatin1String("ANCHOR "));
        const double anchorMs = at < 0 ? -1 : anchorOut.mid(at + 7).section(QLatin1Char('\n'), 0, 0).toDouble() * 1000;

        reply.clear();
        octave.Run(ViewerOpenCommand(vkNumeric, QStringLiteral("a"), QStringLiteral("1.4f")));
        (void)QTest::qWaitFor([&] { return !reply.isEmpty(); }, 60000);
        if (reply.isEmpty()) {
            std::printf("bench_viewer: no reply for %d\n", n);
            return 1;
        }
        // The viewer panel itself loads the reply into its tab, shows and
        // auto-sizes the grid.
        TVarViewFrame frame;
        frame.resize(900, 600);
        frame.show();
        frame.VariableName = QStringLiteral("a");
        frame.Kind = vkNumeric;
        QElapsedTimer t;
        t.start();
        frame.LoadVariableFile(ViewerKindCurrent, reply);
        QCoreApplication::processEvents();
        const double oursMs = t.nsecsElapsed() / 1e6;
        const TViewerModel *model = frame.ViewerTabs().value(0).Model;
        const double perCell = model ? double(model->MemoryBytes()) / (double(n) * n) : -1.0;
        std::printf("%-10s %12.1f %12.1f %8.2f %8s %14.1f %8s\n", qPrintable(QStringLiteral("%1x%1").arg(n)), oursMs,
                    anchorMs, anchorMs > 0 ? oursMs / anchorMs : -1.0, "<=0.2", perCell, "<=40");
    }
    SetViewerLoader({});
    octave.Stop();
    return 0;
}
