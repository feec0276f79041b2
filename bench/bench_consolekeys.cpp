// What a user feels typing into the console of the main window: keys typed
// right after Octave printed a long line (1, 5 and 10 million characters),
// each key's handling time, the typed command's time to its prompt next to
// the same command in a fresh console, and the worst time the window did not
// answer; the command typed in one burst the moment a long line shows, next
// to the same burst the moment a short line shows (the snapshot that follows
// every prompt is on its way in both) and in an idle console; the File menu
// opened while a fourth line of 10 million characters streams in, and the
// keys and the command after it; then pastes of 500 and 2,000 lines (CR LF,
// a blank line after each) next to octave-cli reading the same lines on a
// pipe. Every figure stands beside its goal and its anchor from the same
// run. Runs on the platform QT_QPA_PLATFORM names (offscreen when none), so
// that it runs in a real window as well.
#include "benchsession.h"

#include "core/gui/consolepanel.h"
#include "core/octaveprocess.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <Qsci/qsciscintilla.h>

namespace {
// A command of 40 characters that does next to nothing.
const char *const kTyped = "vxk=1; fclose(fopen('vxkeys.txt','w'));";
constexpr int kFreshRuns = 5, kKeyGapMs = 15, kLongLines = 4;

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
        // What other panels still had to paint (a snapshot's list) is not
        // the key's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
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

// Types the command in one burst, as a fast typist or a key macro does the
// moment a long line shows, then Enter: Enter to the prompt that answers it.
double typeAtOnce(TMainIDE *w, const QString &command)
{
    QsciScintilla *console = w->consoleFrame->console();
    QTest::keyClicks(console, command);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(console, Qt::Key_Return);
    BenchWaitFor([w] { return !w->Session->Busy(); }, 300000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    const double s = t.nsecsElapsed() / 1e9;
    BenchWaitIdle(w->Session);
    return s;
}

// octave-cli on a pipe given each line only once the prompt that answers
// the one before is there, as a paste must be: the floor of a paste at
// Octave's pace, with nothing drawn.
double promptPacedSeconds(const QList<QByteArray> &lines)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestOctaveCli(), {"--no-init-file", "-i", "--braindead", "-q"});
    p.waitForStarted();
    const QByteArray prompt = "\001vx\002>>";
    QByteArray out;
    const auto untilPrompt = [&] {
        while (!out.endsWith(prompt) && p.waitForReadyRead(30000))
            out += p.readAll();
        out.clear();
    };
    p.write("PS1('\\001vx\\002>>');\n");
    untilPrompt();
    QElapsedTimer t;
    t.start();
    for (const QByteArray &line : lines) {
        p.write(line + '\n');
        p.waitForBytesWritten(0);
        untilPrompt();
    }
    const double s = t.nsecsElapsed() / 1e9;
    p.write("exit\n");
    p.waitForFinished(5000);
    return s;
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

// The File menu clicked open: the click to the menu's first paint.
double menuSeconds(TMainIDE *w)
{
    auto *bar = w->findChild<QMenuBar *>(QStringLiteral("MainMenu"));
    QAction *file = bar ? bar->actions().value(0) : nullptr;
    QMenu *menu = file ? file->menu() : nullptr;
    if (!menu)
        return -1;
    struct TPainted : QObject {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            painted = painted || e->type() == QEvent::Paint;
            return false;
        }
    } watch;
    menu->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    BenchWaitFor([&] { return watch.painted; }, 10000);
    const double s = t.nsecsElapsed() / 1e9;
    menu->removeEventFilter(&watch);
    menu->close();
    QCoreApplication::processEvents();
    return s;
}

// A long line of output, as the user types it: the command, then Enter;
// returns the file the command makes once Octave has finished it.
QString printLongLine(TMainIDE *w, const QTemporaryDir &home, const QString &length, int round)
{
    const QString done = home.filePath(QStringLiteral("vxdone-%1-%2").arg(length).arg(round));
    QTest::keyClicks(w->consoleFrame->console(),
                     QStringLiteral("disp(repmat('a',1,%1));fclose(fopen('%2','w'));").arg(length, done));
    QTest::keyClick(w->consoleFrame->console(), Qt::Key_Return);
    return done;
}

// A paste of lines, each with a blank line after it and CR LF ended, to the
// prompt that answers the last; next to octave-cli reading them on a pipe.
void paste(TMainIDE *w, int count, const QString &anchorLabel)
{
    QStringList lines;
    QByteArray piped;
    QList<QByteArray> paced;
    for (int k = 1; k <= count; ++k) {
        lines << QStringLiteral("disp(%1)").arg(7000000 + k) << QString();
        piped += lines.at(lines.size() - 2).toUtf8() + "\n\n";
        paced << lines.at(lines.size() - 2).toUtf8() << QByteArray();
    }
    const double pipe = pipeSeconds(piped);
    const double pacedPipe = promptPacedSeconds(paced);
    QApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QElapsedTimer t;
    t.start();
    QTest::keyClick(w->consoleFrame->console(), Qt::Key_V, Qt::ControlModifier);
    BenchWaitFor([w] { return w->Session->QueuedLineCount() == 0 && !w->Session->Busy(); }, 600000);
    const double pasted = t.nsecsElapsed() / 1e9;
    BenchWaitIdle(w->Session);
    std::printf("a paste of %d lines, a blank line after each\n", count);
    std::printf("  %s : %.3f s\n", qPrintable(anchorLabel), pipe);
    std::printf("  the console%*s : %.3f s, %.2f of the anchor (goal: at most 1.50)\n",
                int(anchorLabel.size()) - 11, "", pasted, pipe > 0 ? pasted / pipe : 0);
    const QString pacedLabel = QStringLiteral("octave-cli given each line at its prompt");
    std::printf("  %s%*s : %.3f s, %.2f of the anchor; the console %.2f of it\n", qPrintable(pacedLabel),
                int(anchorLabel.size() - pacedLabel.size()), "", pacedPipe, pipe > 0 ? pacedPipe / pipe : 0,
                pacedPipe > 0 ? pasted / pacedPipe : 0);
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

    QVector<double> fresh, freshKeys, freshMenu, freshBurst, idleBurst;
    for (int i = 0; i < kFreshRuns; ++i) {
        const TTyped r = typeCommand(w, kTyped);
        fresh << r.seconds;
        freshKeys << r.worstKeyMs;
        freshMenu << menuSeconds(w);
        idleBurst << typeAtOnce(w, kTyped);
        const QString done = printLongLine(w, home, QStringLiteral("1e1"), 100 + i);
        BenchWaitFor([&] { return QFileInfo::exists(done) && w->Session->IsReady(); }, 300000);
        freshBurst << typeAtOnce(w, kTyped);
    }
    const double anchor = BenchMedian(fresh);
    const double anchorBurst = BenchMedian(freshBurst);
    const double anchorIdleBurst = BenchMedian(idleBurst);
    const double anchorKey = BenchMedian(freshKeys);
    const double anchorMenu = BenchMedian(freshMenu);
    std::printf("  in a fresh console (anchors)  : %s %.3f s, slowest key %.1f ms, the File menu %.3f s, typed at "
                "once as a short line shows %.3f s (in an idle console %.3f s)\n",
                kTyped, anchor, anchorKey, anchorMenu, anchorBurst, anchorIdleBurst);

    // "paste" as the argument: the pastes alone.
    const bool pasteOnly = argc > 1 && QByteArray(argv[1]) == "paste";
    const auto report = [&](const TTyped &r, double stall) {
        std::printf("    slowest key                 : %.1f ms (goal: at most 20; anchor %.1f ms)\n", r.worstKeyMs,
                    anchorKey);
        std::printf("    typed command to its prompt : %.3f s, %.2f of the anchor (goal: at most 1.50)\n", r.seconds,
                    anchor > 0 ? r.seconds / anchor : 0);
        if (stall >= 0)
            std::printf("    window unanswered at most   : %.3f s (goal: at most 0.200)\n", stall);
    };
    for (const char *length : {"1e6", "5e6", "1e7"}) {
        if (pasteOnly)
            break;
        TEventLoopWatch watch;
        const QString done = printLongLine(w, home, QString::fromLatin1(length), 0);
        // Typed as soon as Octave has finished, while the line still comes in.
        BenchWaitFor([&] { return QFileInfo::exists(done); }, 300000);
        const TTyped r = typeCommand(w, kTyped);
        std::printf("  after a line of %s characters:\n", length);
        report(r, watch.WorstSeconds());
    }
    for (const char *length : {"5e6", "1e7"}) {
        if (pasteOnly)
            break;
        // Typed at once the moment the line and its prompt show.
        const QString done = printLongLine(w, home, QString::fromLatin1(length), 9);
        BenchWaitFor([&] { return QFileInfo::exists(done) && w->Session->IsReady(); }, 300000);
        const double s = typeAtOnce(w, kTyped);
        std::printf("  typed at once as a line of %s shows: %.3f s to its prompt, %.2f of the anchor (goal: at most "
                    "1.50); %.2f of the idle console's\n",
                    length, s, anchorBurst > 0 ? s / anchorBurst : 0, anchorIdleBurst > 0 ? s / anchorIdleBurst : 0);
    }
    if (!pasteOnly) {
        // More long lines, the File menu opened while the last streams in.
        double menu = -1;
        TEventLoopWatch watch;
        for (int round = 1; round <= kLongLines; ++round) {
            const QString done = printLongLine(w, home, QStringLiteral("1e7"), round);
            if (round == kLongLines) {
                QsciScintilla *console = w->consoleFrame->console();
                BenchWaitFor([console] { return console->text(console->lines() - 1).startsWith(QLatin1Char('a')); },
                             60000);
                menu = menuSeconds(w);
            }
            BenchWaitFor([&] { return QFileInfo::exists(done); }, 300000);
            BenchWaitIdle(w->Session);
        }
        const double stall = watch.WorstSeconds();
        const TTyped r = typeCommand(w, kTyped);
        std::printf("  after %d more lines of 1e7 characters:\n", kLongLines);
        std::printf("    the File menu during the last : %.3f s (goal: at most 0.200; anchor %.3f s)\n", menu,
                    anchorMenu);
        report(r, stall);
    }

    paste(w, 500, QStringLiteral("octave-cli reading them on a pipe (anchor)"));
    paste(w, 2000, QStringLiteral("octave-cli reading them on a pipe (anchor)"));
    w->Session->octave()->Shutdown();
    delete w;
    return 0;
}
