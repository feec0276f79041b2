// Typing on the last line of the generated 100,000-line script, each key
// painted, next to a bare QsciScintilla holding the same text in this run.
#include "scriptfixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

// The caret goes to the end and the view is painted before the timer starts. Then 200 keys cycle
// through the 22-character string: key 23 is keys[1], a space. After each key, pending events run
// and a synchronous repaint happens, so every key's paint is counted. The result is the mean in ms
// per key.
static double msPerKey(QsciScintilla *ed)
{
    const long end = long(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, end);
    ed->setFocus();
    ed->viewport()->repaint();
    const char *keys = "x = y + 1; % more text";
    const int n = 200;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        QTest::keyClick(ed, keys[i % 22]);
        QCoreApplication::processEvents();
        ed->viewport()->repaint();
    }
    return t.nsecsElapsed() / 1e6 / n;
}

int main(int argc, char **argv)
{
    BenchRun run(argc, argv);
    if (!run.ok)
        return 1;

    const auto bare = [&] {
        QsciScintilla *ed = run.BareEditor();
        const double ms = msPerKey(ed);
        delete ed;
        return ms;
    };
    // The same measurement on a script tab, which is closed with its deferred deletions run inside
    // the timed lambda's scope.
    const auto ours = [&] {
        TOctavefile script(run.host.shared);
        script.LoadFromFile(run.file);
        const double ms = msPerKey(script.TextEditor);
        script.TextEditor->setModified(false);
        script.Close(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    };
    // Each side is run three times through BestMs, and the ratio is script tab over bare editor.
    const double anchor = BestMs(3, bare), figure = BestMs(3, ours);
    std::printf("typing on the last line, 100,000 lines\n");
    std::printf("  bare QsciScintilla : %8.3f ms per key\n", anchor);
    std::printf("  script tab         : %8.3f ms per key\n", figure);
    std::printf("  ratio              : %8.2f (goal: at most 1.50)\n", figure / anchor);
    return 0;
}
