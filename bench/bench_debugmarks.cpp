// Debug marks: one snapshot's breakpoints (200 over 20 open 10,000-line
// scripts) and stack (10 frames) put on the editors, median of 50, next to
// bare QsciScintilla markerDeleteAll/markerAdd of the same marks.
#include "scriptfixture.h"

#include "core/debugcommands.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
// Every run puts 200 / 20 = 10 breakpoints in each script; fillSnapshot opens its frames in
// files.at(i * 2), so kFrames may be at most kScripts / 2 (10 here, reaching file 18).
constexpr int kScripts = 20, kLines = 10000, kBreakpoints = 200, kFrames = 10, kRuns = 50;

// Takes the vector by value, so sorting leaves the caller's list alone; for an even count it picks
// the upper middle (50 runs give index 25), and an empty list gives 0.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The snapshot of run r: the breakpoints stay, the stack moves a line on.
void fillSnapshot(const QStringList &files, int r)
{
    BreakpointList.clear();
    for (int i = 0; i < kBreakpoints; ++i)
        BreakpointList.append({files.at(i % kScripts), QString(), 1 + (i / kScripts) * 997 % kLines});
    DebugStackFrames.clear();
    for (int i = 0; i < kFrames; ++i)
        DebugStackFrames.append({files.at(i * 2), QString(), 1 + (i * 313 + r) % kLines});
}
} // namespace

int main(int argc, char **argv)
{
    BenchRun run(argc, argv);
    if (!run.ok)
        return 1;
    // The first 10,000 lines of the generated script, in 20 files.
    QByteArray text;
    // Each chunk ends just past its '\n', so the newline is kept and at starts the next line.
    for (int line = 0, at = 0; line < kLines; ++line) {
        const int end = int(run.bytes.indexOf('\n', at)) + 1;
        text += run.bytes.mid(at, end - at);
        at = end;
    }
    QStringList files;
    QVector<TOctavefile *> scripts;
    QVector<TScriptPaths> paths;
    QVector<QsciScintilla *> bare;
    for (int i = 0; i < kScripts; ++i) {
        const QString name = run.tmp.filePath(QStringLiteral("marks%1.m").arg(i));
        QFile f(name);
        // A short write counts as a failure, as does a failed open.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
        f.close();
        files << name;
        auto *script = new TOctavefile(run.host.shared);
        script->LoadFromFile(name);
        scripts << script;
        // Paths are worked out once here, outside the timed loop.
        paths << TScriptPaths::Of(name);
        auto *ed = new QsciScintilla(&run.host.window);
        ed->setUtf8(true);
        // The length is passed, so the text needs no terminating null.
        ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(text.size()), text.constData());
        // Marker number kind gets a shape for every kind, so markerAdd(m.Kind) below always hits a
        // defined marker.
        for (int kind = 0; kind < dmKindCount; ++kind)
            ed->markerDefine(QsciScintilla::Circle, kind);
        bare << ed;
    }
    // Lets the queued work from loading and creating the editors run before anything is timed.
    QCoreApplication::processEvents();

    QVector<double> figure, anchor;
    int marks = 0;
    for (int r = 0; r < kRuns; ++r) {
        fillSnapshot(files, r);
        // What the Scripts panel does on each snapshot, per open script.
        QElapsedTimer t;
        t.start();
        // This timing covers both computing the marks and putting them on the editor.
        for (int i = 0; i < kScripts; ++i)
            scripts[i]->SetDebugMarks(
                DebugMarksForScript(BreakpointList, DebugStackFrames, paths[i], scripts[i]->TextEditor->lines()));
        figure << t.nsecsElapsed() / 1e6;

        // The anchor's marks are computed before its timer starts, so it times only the Scintilla
        // marker calls.
        QVector<QVector<TDebugMark>> same;
        for (int i = 0; i < kScripts; ++i)
            same << DebugMarksForScript(BreakpointList, DebugStackFrames, paths[i], kLines);
        t.restart();
        for (int i = 0; i < kScripts; ++i) {
            // Clears every kind first, so last run's stack line does not stay behind.
            for (int kind = 0; kind < dmKindCount; ++kind)
                bare[i]->markerDeleteAll(kind);
            for (const TDebugMark &m : same[i])
                bare[i]->markerAdd(m.Line - 1, m.Kind);
        }
        anchor << t.nsecsElapsed() / 1e6;
        // Reset each run, so the count printed is the last run's.
        marks = 0;
        for (const auto &m : same)
            marks += int(m.size());
    }
    const double f = median(figure), a = median(anchor);
    std::printf("debug marks, %d breakpoints and %d frames over %d scripts of %d lines (%d marks), median of %d\n",
                kBreakpoints, kFrames, kScripts, kLines, marks, kRuns);
    std::printf("  bare markerDeleteAll/markerAdd : %8.3f ms (anchor)\n", a);
    std::printf("  snapshot to the editors' marks : %8.3f ms\n", f);
    // A zero anchor prints a ratio of 0 instead of dividing by zero.
    std::printf("  ratio                          : %8.2f (goal: at most 5.00)\n", a > 0 ? f / a : 0);
    for (TOctavefile *s : scripts) {
        // The flag is cleared so Close sees no unsaved changes.
        s->TextEditor->setModified(false);
        s->Close(false);
    }
    // Runs the deletions that were posted with deleteLater before the program exits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
