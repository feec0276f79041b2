// Folding every block of the generated 100,000-line script (its whole text
// styled first), next to Octave's own parse of the same file in this run.
#include "scriptfixture.h"

#include "core/executeoctavecommands.h"

#include "../tests/common/testoctave.h"

#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

// Octave times only __parse_file__ with tic and toc, so its own start-up is left out. It prints
// "PARSE <ms>", and this returns -1 when that tag is missing, for example when Octave fails or the
// 120-second wait runs out.
static double octaveParseMs(const QString &file)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString code = QStringLiteral("t=tic; __parse_file__(") + OctaveStringExpr(file)
                         + QStringLiteral("); printf('PARSE %f\\n', toc(t)*1000);");
    p.start(TestOctaveCli(), {"--no-init-file", "-q", "--eval", code});
    p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAll());
    const int at = int(out.indexOf(QStringLiteral("PARSE ")));
    // at + 6 skips "PARSE ", and the number is read up to the end of its line.
    return at < 0 ? -1 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).toDouble();
}

int main(int argc, char **argv)
{
    BenchRun run(argc, argv);
    if (!run.ok)
        return 1;

    // Each run loads a fresh script so FoldAll never meets blocks already folded. Only FoldAll is
    // timed, and the script is closed and its deferred deletions run inside the run.
    const auto fold = [&] {
        TOctavefile script(run.host.shared);
        script.LoadFromFile(run.file);
        QElapsedTimer t;
        t.start();
        script.FoldAll();
        const double ms = t.nsecsElapsed() / 1e6;
        script.TextEditor->setModified(false);
        script.Close(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    };
    // Three runs each for our figure and Octave's, through BestMs.
    const double figure = BestMs(3, fold);
    const double anchor = BestMs(3, [&] { return octaveParseMs(run.file); });
    std::printf("fold all, 100,000 lines\n");
    std::printf("  Octave __parse_file__ : %8.1f ms\n", anchor);
    std::printf("  style and fold all    : %8.1f ms\n", figure);
    std::printf("  ratio                 : %8.2f (goal: at most 1.00)\n", figure / anchor);
    return 0;
}
