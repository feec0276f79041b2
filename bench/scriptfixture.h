// The generated script the editor benchmarks share: 100,000 lines (about
// 2.1 MB) of functions with comments, strings, indexing and blocks, the
// word "counter" once in every eighth line (12,500 times).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray BenchScript()
{
    QByteArray out;
    out.reserve(2200000);
    for (int i = 0; i < 12500; ++i) {
        out += "function r = s" + QByteArray::number(100000 + i) + " (x, n)\n";
        out += "  % scale the input and clamp it\n";
        out += "  r = x .* 2 + counter - m;\n";
        out += "  if r(end) > n\n";
        out += "    r(end+1) = r(end) - 1; # again\n";
        out += "  end\n";
        out += "  s = 'a text';\n";
        out += "end\n";
    }
    return out;
}

inline bool WriteBenchScript(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(BenchScript()) > 0;
}

#include "core/globalvariables.h"
#include "editor/octavefile.h"
#include "editor/scriptstatusbar.h"
#include "core/octavehighlighter.h"
#include "editor/replacebar.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A shown window with what the Scripts panel shares among its scripts.
struct BenchHost
{
    QWidget window;
    QTabWidget *notebook;
    TSynOctaveHlFold highlighter;
    TScriptsShared shared;

    BenchHost()
    {
        SetDefaultSettings();
        auto *layout = new QVBoxLayout(&window);
        notebook = new QTabWidget;
        layout->addWidget(notebook);
        auto *status = new TScriptStatusBar;
        layout->addWidget(status);
        shared.Notebook = notebook;
        shared.Highlighter = &highlighter;
        shared.FindReplaceFrame = new TReplacerFrame(&window);
        shared.Status = status;
        window.resize(900, 700);
        window.show();
    }
};

// The best of n runs, in milliseconds.
template <typename F> double BestMs(int n, F run)
{
    double best = 1e18;
    for (int i = 0; i < n; ++i)
        best = std::min(best, run());
    return best;
}

// Offscreen unless a platform is named: `make bench` runs the typing in a
// real window too.
inline int &PlatformArgc(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// One benchmark's application, the script on disk and in memory, and the
// window its editors live in.
struct BenchRun
{
    QApplication app;
    QTemporaryDir tmp;
    QString file = tmp.filePath(QStringLiteral("bench_script.m"));
    QByteArray bytes = BenchScript();
    bool ok = WriteBenchScript(file);
    BenchHost host;

    BenchRun(int &argc, char **argv) : app(PlatformArgc(argc), argv) {}

    // A plain QsciScintilla holding the script's bytes, shown.
    QsciScintilla *BareEditor()
    {
        auto *ed = new QsciScintilla(&host.window);
        ed->setUtf8(true);
        ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()), bytes.constData());
        ed->resize(900, 600);
        ed->show();
        return ed;
    }
};
