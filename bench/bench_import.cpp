// Import speed on a 1,000,000-line CSV of three columns: opening it
// (preview lines, line count, separator guess) next to wc -l; the OK pass
// (the rewrite for load) next to awk doing the same rewrite; and the
// rewrite with Octave's load next to Octave's dlmread of the CSV.
#include "core/appsession.h"
#include "../tests/workspace/workspacefixture.h"
#include "workspace/textimport.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

double runMs(const QString &program, const QStringList &args, const QString &outFile = QString())
{
    QProcess p;
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(120000);
    return t.nsecsElapsed() / 1e6;
}

double octaveMs(TWorkspaceOctave &octave, const QString &command)
{
    const QString out = octave.Run(QStringLiteral("tic;") + command + QStringLiteral("printf('ANCHOR %.6f\\n',toc);"));
    const int at = out.indexOf(QLatin1String("ANCHOR "));
    return at < 0 ? -1 : out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).toDouble() * 1000;
}

void line(const char *what, double ours, double anchor, const char *anchorName, double goal)
{
    std::printf("%-22s %10.1f %10.1f %-10s %8.2f  goal <= %.2gx%s\n", what, ours, anchor, anchorName,
                anchor > 0 ? ours / anchor : -1.0, goal, anchor > 0 && ours / anchor > goal ? "  (missed)" : "");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TWorkspaceOctave octave;
    if (!octave.Start()) {
        std::printf("bench_import: Octave did not start\n");
        return 1;
    }
    const QString csv = octave.temp->path(QStringLiteral("big.csv"));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        quint32 x = 7;
        for (int i = 0; i < 1000000; ++i) {
            for (int c = 0; c < 3; ++c) {
                x = x * 1103515245u + 12345u;
                chunk += QByteArray::number(double(x % 100000000) / 1e4, 'f', 4);
                chunk += c < 2 ? ',' : '\n';
            }
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }
    std::printf("%-22s %10s %10s %-10s %8s\n", "step", "ours ms", "anchor ms", "anchor", "ratio");

    const double wcMs = runMs(QStringLiteral("wc"), {QStringLiteral("-l"), csv});
    QElapsedTimer t;
    t.start();
    TImportStatus s;
    const QStringList preview = ReadImportPreviewLines(csv, 20, &s);
    const qint64 lines = CountImportLines(csv, &s);
    QString sep;
    int index = 0;
    GuessSeparator(preview.join(QLatin1Char('\n')), &sep, &index);
    const double openMs = t.nsecsElapsed() / 1e6;
    std::printf("%-22s %10.1f %10.1f %-10s %8s  goal <= 100 ms (%lld lines)\n", "open", openMs, wcMs, "wc -l", "",
                qlonglong(lines));

    const QString awkOut = octave.temp->path(QStringLiteral("awk.txt"));
    const double awkMs = runMs(QStringLiteral("awk"),
                               {QStringLiteral("-F,"), QStringLiteral("{for(i=1;i<=NF;i++) printf \"%s \", $i; printf \"\\r\\n\"}"), csv},
                               awkOut);
    QString temp;
    t.restart();
    WriteImportTempFile(csv, AppSession->TempScriptsFolder(), sep, {}, &temp);
    const double rewriteMs = t.nsecsElapsed() / 1e6;
    line("OK pass (rewrite)", rewriteMs, awkMs, "awk", 1.0);

    const double loadMs = octaveMs(octave, QStringLiteral("imp=load('-ascii',") + OctaveStringExpr(temp) + QStringLiteral(");"));
    const double dlmMs = octaveMs(octave, QStringLiteral("d=dlmread(") + OctaveStringExpr(csv) + QStringLiteral(",',');"));
    line("rewrite + Octave load", rewriteMs + loadMs, dlmMs, "dlmread", 2.5);
    QFile::remove(temp);
    octave.Stop();
    return 0;
}
