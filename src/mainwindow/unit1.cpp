/*
 * Builds a main window whose central tab widget holds one console frame tab, wired to a history
 * object the window owns and deletes itself. The global MainIDE points at the window from the end
 * of construction and is cleared on destruction only while it still points there. Closing saves
 * settings, stops the console's two timers and shuts the process down before accepting.
 */
#include "mainwindow/unit1.h"

#include "core/frmconsole.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/utilitiesunit.h"
#include "core/vexmirastrings.h"
#include "editor/historylines.h"

#include <QCloseEvent>
#include <QTabWidget>

TMainIDE *MainIDE = nullptr;

TMainIDE::TMainIDE(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainIDE"));
    setWindowTitle(QStringLiteral("Vexmira"));
    History = new THistoryLines;
    auto *panel = new QTabWidget(this);
    panel->setObjectName(QStringLiteral("panel1"));
    consoleFrame = new TconsoleFrame(panel);
    consoleFrame->SetHistory(History);
    panel->addTab(consoleFrame, rsconsole);
    setCentralWidget(panel);
    consoleFrame->DoonCreate();
    resize(1000, 700);
    MainIDE = this;
}

TMainIDE::~TMainIDE()
{
    if (MainIDE == this)
        MainIDE = nullptr;
    delete History;
}

void TMainIDE::OpenCommandLineFiles()
{
    if (m_commandLineFilesOpened)
        return;
    // The flag is set on the first call, so every later call returns at once.
    m_commandLineFilesOpened = true;
}

void TMainIDE::closeEvent(QCloseEvent *e)
{
    SaveSettings();
    consoleFrame->connectionlosttimer()->stop();
    consoleFrame->readpipetimer()->stop();
    consoleFrame->octave()->Shutdown();
    e->accept();
}
