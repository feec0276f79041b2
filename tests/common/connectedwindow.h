// A main window connected to the real Octave the way the program starts
// it: the shared temporary session, the message servers, the installed
// octave-cli and the shipped helper scripts. A test class derives from it
// and calls initWindow() and cleanupWindow() from its init() and cleanup().
#pragma once

#include "app/startup.h"
#include "core/globalvariables.h"
#include "core/gui/consolepanel.h"
#include "core/helperscripts.h"
#include "core/messageserver.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "mainwindow/mainide.h"

#include "shownwindow.h"
#include "tempsession.h"

#include <QObject>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

class ConnectedWindowTest : public QObject
{
protected:
    std::unique_ptr<TempSession> temp;
    std::unique_ptr<TMainIDE> w;

    QsciScintilla *console() const { return w->consoleFrame->console(); }
    TOctaveSession *session() const { return w->Session; }
    // The console's whole text, as Select All and Copy give it.
    QString text() const { return w->consoleFrame->Text(); }
    bool ready() const { return session()->IsReady() && session()->StatusText() == QLatin1String("Ready"); }
    // Every snapshot asked for is applied (or was held back).
    bool snapshotsIn() const { return !session()->SnapshotOutstanding(); }
    // Waits until the snapshot that follows the prompt has been applied,
    // and Octave is still ready once the panels have taken it in.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(ready() && snapshotsIn(), 30000); }

    void initWindow()
    {
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrNo;
        InitializeIPCServers();
        temp->UseInstalledOctave();
        Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
        AutoSwitchIDEpages = false;
    }
    void cleanupWindow()
    {
        if (w) {
            w->Session->octave()->Shutdown();
            w.reset();
        }
        CleanTempScriptsFolder();
        FinalizeIPCServers();
        temp.reset();
    }

    void makeWindow()
    {
        w = std::make_unique<TMainIDE>();
        WireOctaveSession(w->Session, w->consoleFrame);
    }
    // Octave's folder is one whose files could take over the program's own
    // requests: they are held back, the connection's snapshot and welcome
    // line with them, but the connection is made.
    void connectWindowInUntrustedFolder()
    {
        makeWindow();
        QVERIFY(ShowMainWindow(*w));
        w->Session->ConnectToOctave();
        QTRY_COMPARE_WITH_TIMEOUT(w->Session->StatusText(), QString("Connection established."), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Session->Busy() && w->Session->IsReady(), 30000);
    }
    void connectWindow()
    {
        makeWindow();
        QVERIFY(ShowMainWindow(*w));
        console()->setFocus();
        w->Session->ConnectToOctave();
        QTRY_COMPARE_WITH_TIMEOUT(w->Session->StatusText(), QString("Connection established."), 30000);
        // "Connection established." comes with the probe's first word, before
        // the welcome line: the probe's prompt ends the sequence, and the
        // connection's snapshot is in the panels.
        QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("Welcome to Vexmira.\n>>") && session()->IsReady() && snapshotsIn(),
                                 30000);
    }
};
