// Replace All of the 12,500 matches in the generated 100,000-line script and
// its undo, next to sed doing the same replacement on the file in this run.
#include "scriptfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

int main(int argc, char **argv)
{
    BenchRun run(argc, argv);
    if (!run.ok)
        return 1;
    // One script is loaded and painted once before timing, so its first paint is not part of any
    // run.
    TOctavefile script(run.host.shared);
    script.LoadFromFile(run.file);
    script.TextEditor->viewport()->repaint();

    int count = 0;
    const auto replaceAll = [&] {
        QElapsedTimer t;
        t.start();
        // Every replace starts with the caret at position 0.
        script.TextEditor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
        // Replacing "counter" with "counters" again without an undo would produce "counterss". The
        // undo after each replace puts the original text back, so every run sees the same 12,500
        // matches.
        count = SearchReplace(script.TextEditor, QStringLiteral("counter"), QStringLiteral("counters"),
                              ssoMatchCase | ssoReplaceAll);
        script.TextEditor->viewport()->repaint();
        return t.nsecsElapsed() / 1e6;
    };
    const auto undo = [&] {
        QElapsedTimer t;
        t.start();
        script.Undo();
        script.TextEditor->viewport()->repaint();
        return t.nsecsElapsed() / 1e6;
    };
    // Starting at 1e18 lets the first run's time win the first std::min.
    double replaceMs = 1e18, undoMs = 1e18;
    for (int i = 0; i < 3; ++i) {
        replaceMs = std::min(replaceMs, replaceAll());
        undoMs = std::min(undoMs, undo());
    }
    // Compares the text after the last undo with the file's bytes.
    const bool restored = script.Bytes() == run.bytes;

    const double sedMs = BestMs(3, [&] {
        const QString copy = run.tmp.filePath("sed_copy.m");
        // sed -i edits in place, so each run gets a fresh copy. Only the sed process, including
        // its start, is timed.
        QFile::remove(copy);
        QFile::copy(run.file, copy);
        QElapsedTimer t;
        t.start();
        QProcess::execute(QStringLiteral("sed"), {"-i", "s/counter/counters/g", copy});
        return t.nsecsElapsed() / 1e6;
    });
    std::printf("replace all, %d matches in 100,000 lines%s\n", count, restored ? "" : " (undo did NOT restore the text)");
    std::printf("  sed -i           : %8.1f ms\n", sedMs);
    std::printf("  replace all      : %8.1f ms (goal: at most 500 ms; %.2f x sed)\n", replaceMs, replaceMs / sedMs);
    std::printf("  undo             : %8.1f ms (goal: at most 500 ms; %.2f x sed)\n", undoMs, undoMs / sedMs);
    script.TextEditor->setModified(false);
    return 0;
}
