// Opening the generated 100,000-line script in a script tab until its first
// paint, next to a bare QsciScintilla fed the same bytes in the same run.
#include "scriptfixture.h"

#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    BenchRun run(argc, argv);
    if (!run.ok)
        return 1;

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
    return 0;
}
