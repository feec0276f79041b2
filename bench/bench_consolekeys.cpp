// What a user feels typing into the console of the main window: keys typed
// right after Octave printed a long line (1, 5 and 10 million characters),
// each key's handling time, the typed command's time to its prompt next to
// the same command in a fresh console, and the worst time the window did not
// answer; then a paste of 2,000 lines next to octave-cli reading the same
// lines on a pipe. Runs on the platform QT_QPA_PLATFORM names (offscreen
// when none), so that it runs in a real window as well.
#include "benchsession.h"

#include "core/gui/consolepanel.h"
#include "core/octaveprocess.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <Qsci/qsciscintilla.h>

namespace {
// A command of 40 characters that does next to nothing.
const char *const kTyped = "vxk=1; fclose(fopen('vxkeys.txt','w'));";
constexpr int kFreshRuns = 5, kPasteLines = 2000, kKeyGapMs = 15;

struct TTyped {
    double worstKeyMs = 0; // the slowest key, press to its paint
    double seconds = 0;    // Enter to the prompt that answers it
};

// Types the command key by key into the console, then Enter, and waits
// for its prompt.
TTyped typeCommand(TMainIDE *w, const QString &command)
{
    QsciScintilla *console = w->consoleFrame->console();
    TTyped r;
    QElapsedTimer key;
    for (const QChar c : command) {
        key.start();
        QTest::keyClicks(console, QString(c));
        // What the key changed is on screen: its paint is part of its cost.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        r.worstKeyMs = std::max(r.worstKeyMs, key.nsecsElapsed() / 1e6);
        // A quick typist: the window goes on between the keys.
        QElapsedTimer gap;
        gap.start();
        while (gap.elapsed() < kKeyGapMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, kKeyGapMs);
    }
    QElapsedTimer t;
    t.start();
    key.start();
    QTest::keyClick(console, Qt::Key_Return);
    r.worstKeyMs = std::max(r.worstKeyMs, key.nsecsElapsed() / 1e6);
    BenchWaitFor([w] { return !w->Session->Busy(); }, 300000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    r.seconds = t.nsecsElapsed() / 1e9;
    BenchWaitIdle(w->Session);
    return r;
}

double pipeSeconds(const QByteArray &lines)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestOctaveCli(), {"--no-init-file", "-i", "--braindead", "-q"});
    p.waitForStarted();
    QByteArray out;
    p.write("disp('--vx-ready--')\n");
    while (!out.contains("--vx-ready--\n") && p.waitForReadyRead(30000))
        out += p.readAll();
    out.clear();
    QElapsedTimer t;
    t.start();
    p.write(lines + "disp('--vx-end--')\n");
    while (!out.contains("--vx-end--\n") && p.waitForReadyRead(300000)) {
        out += p.readAll();
        out = out.right(64);
    }
    const double s = t.nsecsElapsed() / 1e9;
    p.write("exit\n");
    p.waitForFinished(5000);
    return s;
}
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    BenchSessionHome(home);
    QApplication app(argc, argv);
    TMainIDE *w = BenchConnectedWindow("console keys");
    if (!w)
        return 1;
    w->showMaximized();
    w->consoleFrame->console()->setFocus();
    std::printf("console keys in the main window (%s)\n", qPrintable(QGuiApplication::platformName()));

    QVector<double> fresh, freshKeys;
    for (int i = 0; i < kFreshRuns; ++i) {
        const TTyped r = typeCommand(w, kTyped);
        fresh << r.seconds;
        freshKeys << r.worstKeyMs;
    }
    const double anchor = BenchMedian(fresh);
    std::printf("  %s in a fresh console (anchor) : %.3f s, slowest key %.1f ms\n", kTyped, anchor,
                BenchMedian(freshKeys));

    // "paste" as the argument: the paste alone.
    const bool pasteOnly = argc > 1 && QByteArray(argv[1]) == "paste";
    for (const char *length : {"1e6", "5e6", "1e7"}) {
        if (pasteOnly)
            break;
        const QString done = home.filePath(QStringLiteral("vxdone-%1").arg(length));
        TEventLoopWatch watch;
        QTest::keyClicks(w->consoleFrame->console(),
                         QStringLiteral("disp(repmat('a',1,%1));fclose(fopen('%2','w'));").arg(length, done));
        QTest::keyClick(w->consoleFrame->console(), Qt::Key_Return);
        // Typed as soon as Octave has finished, while the line still comes in.
        BenchWaitFor([&] { return QFileInfo::exists(done); }, 300000);
        const TTyped r = typeCommand(w, kTyped);
        std::printf("  after a line of %s characters:\n", length);
        std::printf("    slowest key                 : %.1f ms (goal: at most 20)\n", r.worstKeyMs);
        std::printf("    typed command to its prompt : %.3f s, %.2f of the anchor (goal: at most 1.50)\n", r.seconds,
                    anchor > 0 ? r.seconds / anchor : 0);
        std::printf("    window unanswered at most   : %.3f s (goal: at most 0.200)\n", watch.WorstSeconds());
    }

    // A paste of many lines, each answered in turn.
    QStringList lines;
    QByteArray piped;
    for (int k = 1; k <= kPasteLines; ++k) {
        lines << QStringLiteral("disp(%1)").arg(7000000 + k);
        piped += lines.last().toUtf8() + '\n';
    }
    const double pipe = pipeSeconds(piped);
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QElapsedTimer t;
    t.start();
    QTest::keyClick(w->consoleFrame->console(), Qt::Key_V, Qt::ControlModifier);
    BenchWaitFor([w] { return w->Session->QueuedLineCount() == 0 && !w->Session->Busy(); }, 600000);
    const double pasted = t.nsecsElapsed() / 1e9;
    std::printf("a paste of %d lines\n", kPasteLines);
    std::printf("  octave-cli reading them on a pipe (anchor) : %.3f s\n", pipe);
    std::printf("  the console                                : %.3f s, %.2f of the anchor (goal: at most 1.50)\n",
                pasted, pipe > 0 ? pasted / pipe : 0);
    w->Session->octave()->Shutdown();
    delete w;
    return 0;
}
