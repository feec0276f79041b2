// Opening scripts in a script tab until their first paint, next to a bare
// QsciScintilla fed the same bytes in the same run: the generated
// 100,000-line script, and a 10 MB script of one line, for which also the
// worst stall of the event loop while it opens and the cost of typing one
// character and saving are measured.
#include "scriptfixture.h"

#include "core/gui/editorutils.h"
#include "editor/scriptfile.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// About 10 MB on one line: indexing, transposes, strings with escapes,
// field names and one-line blocks, and a comment at its end.
QByteArray LongLineScript()
{
    QByteArray out;
    out.reserve(10500000);
    for (int i = 0; out.size() < 10000000; ++i)
        out += "v(" + QByteArray::number(i)
            + ") = [1.5, -2, 3e4]' + c{2}'; s = 'txt'; t = \"say \\\"hi\\\"\"; if v, w = q.end; end; ";
    out += "% the end\n";
    return out;
}

// The longest gap between the event loop's turns while work runs: a timer
// asks for a turn every few milliseconds and notes how late each one came.
class TLoopProbe
{
public:
    TLoopProbe()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FWorst = std::max(FWorst, FSince.nsecsElapsed() / 1e6);
            FSince.restart();
        });
    }
    void Start()
    {
        FWorst = 0;
        FSince.start();
        FTimer.start();
    }
    double Stop()
    {
        FTimer.stop();
        return FWorst;
    }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    double FWorst = 0;
};

// Runs the event loop until done() holds, then a little longer so that
// work queued behind it (styling on idle, deferred layout) shows too.
template <typename Done> void RunLoopUntil(Done done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *w) { w->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

bool FullyStyled(QsciScintilla *ed)
{
    return ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED)
        >= ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

void PrintRow(const char *what, double figure, double anchor, const char *goal)
{
    std::printf("  %-34s: %9.1f ms   bare %9.1f ms   ratio %6.2f (goal: %s)\n", what, figure, anchor,
                figure / anchor, goal);
}

} // namespace

int main(int argc, char **argv)
{
    BenchRun run(argc, argv);
    if (!run.ok)
        return 1;

    // ---- 100,000 lines -------------------------------------------------------
    {
        const auto bare = [&] {
            QElapsedTimer t;
            t.start();
            QsciScintilla *ed = run.BareEditor();
            ed->viewport()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            delete ed;
            return ms;
        };
        const auto ours = [&] {
            QElapsedTimer t;
            t.start();
            auto *script = new TOctavefile(run.host.shared);
            script->LoadFromFile(run.file);
            script->TextEditor->viewport()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            script->TextEditor->setModified(false);
            script->Close(false);
            delete script;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ms;
        };
        bare();
        ours();
        const double anchor = BestMs(5, bare), figure = BestMs(5, ours);
        std::printf("open to first paint, 100,000 lines (%.1f MB)\n", run.bytes.size() / 1e6);
        std::printf("  bare QsciScintilla : %8.1f ms\n", anchor);
        std::printf("  script tab         : %8.1f ms\n", figure);
        std::printf("  ratio              : %8.2f (goal: at most 2.00)\n", figure / anchor);
    }

    // ---- one line of 10 MB ---------------------------------------------------
    const QByteArray longBytes = LongLineScript();
    const QString longFile = run.tmp.filePath(QStringLiteral("long_line.m"));
    if (!WriteScriptFile(longFile, longBytes))
        return 1;
    const QString savedCopy = run.tmp.filePath(QStringLiteral("long_line_bare.m"));

    struct Figures
    {
        double open = 0, stall = 0, key = 0, save = 0;
    };
    // Opens through the event loop as the window does, then types one
    // character at the end of the line and saves.
    const auto measure = [&](auto open, auto save) {
        Figures f;
        TLoopProbe probe;
        QsciScintilla *ed = nullptr;
        QElapsedTimer t;
        probe.Start();
        t.start();
        QTimer::singleShot(0, [&] { ed = open(); });
        std::unique_ptr<TPaintCounter> paints;
        RunLoopUntil([&] {
            if (ed && !paints) {
                paints = std::make_unique<TPaintCounter>(ed->viewport());
                ed->viewport()->update();
            }
            if (ed && paints->Count > 0 && f.open == 0)
                f.open = t.nsecsElapsed() / 1e6;
            return f.open > 0 && (!ed->lexer() || FullyStyled(ed));
        });
        f.stall = probe.Stop();

        const long eol = long(ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0));
        ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, eol);
        ed->setFocus();
        RunLoopUntil([] { return true; });
        t.restart();
        QTest::keyClick(ed, 'x');
        QCoreApplication::processEvents();
        ed->viewport()->repaint();
        f.key = t.nsecsElapsed() / 1e6;
        t.restart();
        if (!save(ed))
            std::printf("warning: the save failed\n");
        QCoreApplication::processEvents();
        f.save = t.nsecsElapsed() / 1e6;
        return f;
    };

    const Figures bare = measure(
        [&] {
            auto *ed = new QsciScintilla(&run.host.window);
            ed->setUtf8(true);
            ed->resize(900, 600);
            ed->show();
            ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(longBytes.size()), longBytes.constData());
            return ed;
        },
        [&](QsciScintilla *ed) {
            const bool ok = WriteScriptFile(savedCopy, EditorBytes(ed));
            delete ed;
            return ok;
        });
    TOctavefile *script = nullptr;
    const Figures ours = measure(
        [&] {
            script = new TOctavefile(run.host.shared);
            script->LoadFromFile(longFile);
            return script->TextEditor;
        },
        [&](QsciScintilla *) { return script->Save(false); });
    QByteArray written;
    ReadScriptFile(longFile, written);
    QByteArray expected = longBytes;
    expected.insert(expected.size() - 1, 'x');
    if (written != expected)
        std::printf("warning: the saved file is not the text typed\n");
    script->Close(false);
    delete script;

    std::printf("one line of %.1f MB\n", longBytes.size() / 1e6);
    PrintRow("open to first paint", ours.open, bare.open, "at most 2.00");
    PrintRow("type one character", ours.key, bare.key, "at most 2.00");
    PrintRow("save", ours.save, bare.save, "at most 2.00");
    std::printf("  %-34s: %9.1f ms   bare %9.1f ms   (goal: at most 500 ms)\n",
                "worst event-loop stall while opening", ours.stall, bare.stall);
    return 0;
}
