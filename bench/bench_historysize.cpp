// History size: the History panel's set-up with a 100,000-line history
// file, and one command added after it, next to the bare editor doing the
// same (setting the whole text; appending one line), in the same run.
#include "core/globalvariables.h"
#include "core/historyfile.h"
#include "core/historylines.h"
#include "core/appsession.h"
#include "editor/historypanel.h"

#include "benchsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int kLines = 100000;
constexpr int kRounds = 5;

QStringList historyLines()
{
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("x%1 = linspace(0, %1, 50); plot(x%1, sin(x%1))").arg(i);
    return lines;
}

double ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    BenchTempFolder(tmp);
    TvexmiraSession session(QString(), tmp.path());
    AppSession = &session;
    SetDefaultSettings();
    usehistoryfile = true;
    Maxlinecount = 10 * kLines; // the append path, not the roll-over
    HistoryFile = tmp.filePath("history.hst");
    const QStringList lines = historyLines();
    SaveHistoryFile(HistoryFile, lines);
    const QString text = lines.join('\n');

    double setup = 1e9, setText = 1e9, addLine = 1e9, append = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        {
            QsciScintilla bare;
            bare.setUtf8(true);
            bare.resize(600, 400);
            bare.show();
            // Each starts with the memory freed so far given back, as the
            // set-up at start-up finds it: otherwise whichever runs second
            // reuses the pages the other has just freed, and in this
            // machine a fresh page can cost more than the work done on it.
            malloc_trim(0);
            QElapsedTimer t;
            t.start();
            bare.setText(text);
            setText = std::min(setText, ms(t));
            const QByteArray one = QByteArrayLiteral("\ndisp(42)");
            t.restart();
            bare.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(one.size()),
                               one.constData());
            bare.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            append = std::min(append, ms(t));
        }
        {
            THistoryFrame frame;
            frame.resize(600, 400);
            frame.show();
            malloc_trim(0);
            QElapsedTimer t;
            t.start();
            frame.Setup();
            setup = std::min(setup, ms(t));
            if (frame.Lines()->Lines.size() != kLines)
                std::printf("warning: %lld lines loaded\n", static_cast<long long>(frame.Lines()->Lines.size()));
            t.restart();
            frame.AddLine(QStringLiteral("disp(42)"));
            addLine = std::min(addLine, ms(t));
        }
    }
    AppSession = nullptr;
    std::printf("history of %d lines, best of %d rounds\n", kLines, kRounds);
    std::printf("  Setup (file read and shown) : %8.2f ms\n", setup);
    std::printf("  bare editor setText         : %8.2f ms\n", setText);
    std::printf("  ratio                       : %8.2f (goal: at most 1.50)\n", setup / setText);
    std::printf("  AddLine after it            : %8.3f ms\n", addLine);
    std::printf("  bare editor, one line added : %8.3f ms\n", append);
    std::printf("  ratio                       : %8.2f (goal: at most 1.50)\n", addLine / append);
    return 0;
}
