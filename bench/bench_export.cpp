// Export speed: a 1000x1000 grid of doubles to CSV, text and ODS, and a
// 5000x254 one to XLS, as the viewer shows them, next to Octave's dlmwrite
// of the same matrices measured in the same run.
#include "../tests/workspace/workspacefixture.h"
#include "workspace/gridexport.h"
#include "workspace/viewermodels.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <functional>

namespace {

// The layout the viewer helper writes, generated here.
QByteArray viewerFile(int rows, int cols)
{
    // The header line "rows cols" is followed by one "r c value" line per cell, column by column.
    // The unsigned generator wraps modulo 2^32 from the fixed seed 12345, so every call gives the
    // same values. Each value is x % 10000 / 10000 with four decimals, between 0.0000 and 0.9999.
    QByteArray t = QByteArray::number(rows) + ' ' + QByteArray::number(cols) + "\n";
    // Reserves about 20 bytes per cell, so the appends rarely reallocate.
    t.reserve(qsizetype(rows) * cols * 20);
    quint32 x = 12345;
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r) {
            x = x * 1103515245u + 12345u;
            t += QByteArray::number(r) + ' ' + QByteArray::number(c) + ' '
                 + QByteArray::number(double(x % 10000) / 10000.0, 'f', 4) + '\n';
        }
    return t;
}

double dlmwriteMs(TWorkspaceOctave &octave, int rows, int cols)
{
    // Octave times only dlmwrite with tic and toc, on a random matrix of the same shape, then
    // deletes the file.
    const QString out = octave.Run(
        QStringLiteral("b=rand(%1,%2);f=[tempname() '.txt'];tic;dlmwrite(f,b);printf('ANCHOR %.6f\\n',toc);delete(f);")
            .arg(rows)
            .arg(cols));
    const int at = out.indexOf(QLatin1String("ANCHOR "));
    // at + 7 skips "ANCHOR ", and seconds become ms. A missing tag gives -1.
    return at < 0 ? -1 : out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).toDouble() * 1000;
}

// Times one call, with no repeats.
double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TWorkspaceOctave octave;
    if (!octave.Start()) {
        std::printf("bench_export: Octave did not start\n");
        return 1;
    }
    // Both anchors are taken before the models are loaded.
    const double anchorSquare = dlmwriteMs(octave, 1000, 1000);
    const double anchorWide = dlmwriteMs(octave, 5000, 254);
    TDenseViewerModel square(vkNumeric), wide(vkNumeric);
    square.Load(viewerFile(1000, 1000));
    wide.Load(viewerFile(5000, 254));
    const QString dir = octave.temp->root();

    struct Row {
        const char *name;
        double ms;
        double anchor;
        const char *goal;
        double goalRatio;
    };
    // The initializer runs each export once, in row order, and all files go to Octave's temporary
    // folder.
    const Row rows[] = {
        {"CSV 1000x1000", timeMs([&] { ExportGridToCsv(square, dir + "/s.csv"); }), anchorSquare, "<=0.25", 0.25},
        {"text 1000x1000", timeMs([&] { ExportGridToText(dir + "/s.txt", ' ', square); }), anchorSquare, "<=0.25", 0.25},
        {"ODS 1000x1000", timeMs([&] { ExportGridToOds(square, dir + "/s.ods"); }), anchorSquare, "<=3", 3},
        {"XLS 5000x254", timeMs([&] { ExportGridToXls(wide, dir + "/w.xls"); }), anchorWide, "<=1", 1},
    };
    std::printf("%-16s %10s %12s %8s %8s\n", "export", "ours ms", "dlmwrite ms", "ratio", "goal");
    for (const Row &r : rows)
        std::printf("%-16s %10.1f %12.1f %8.2f %8s%s\n", r.name, r.ms, r.anchor, r.anchor > 0 ? r.ms / r.anchor : -1.0,
                    r.goal, r.anchor > 0 && r.ms / r.anchor > r.goalRatio ? "  (missed)" : "");
    octave.Stop();
    return 0;
}
