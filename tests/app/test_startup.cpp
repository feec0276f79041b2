// The program's start-up and end: icons after a message box, the splash
// with showsplashscreen off, dialog captions left as they are, and SIGTERM
// or SIGHUP ending the real program (with the real Octave) like a close.
#include "app/startup.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/regularfile.h"
#include "core/gui/widgetservices.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"
#include "widgets/icons.h"
#include "mainwindow/splashform.h"
#include "mainwindow/mainide.h"
#include "mainwindow/panelhost.h"
#include "mainwindow/layoutengine.h"

#include "../common/tempsession.h"

#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <csignal>

namespace {
const QString kProgramDir = QStringLiteral(VEXMIRA_PROGRAM_DIR);

// The pid of a child of parent running the named program; 0 when none.
qint64 childRunning(qint64 parent, const QByteArray &name)
{
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const int open = s.indexOf('('), close = s.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = s.mid(close + 2).split(' ');
        if (s.mid(open + 1, close - open - 1) == name.left(15) && rest.value(1).toLongLong() == parent)
            return pid;
    }
    return 0;
}
}

class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;

    // The program as a user starts it, its configuration in config and
    // its home and temporary folder the test's.
    void startProgram(QProcess &program, const QString &config)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("HOME", temp->root());
        env.insert("TMPDIR", temp->root());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(kProgramDir + "/vexmira", {});
    }
    void writeIni(const QString &file, const QList<QStringList> &keys)
    {
        QDir().mkpath(QFileInfo(file).path());
        TIniFile ini(file);
        ini.WriteString("General", "Version", BuildVersionTag());
        for (const QStringList &k : keys)
            ini.WriteString(k.at(0), k.at(1), k.at(2));
        QVERIFY(ini.UpdateFile());
    }

private slots:
    // The program makes its own session; home is the temporary folder too.
    void init()
    {
        temp = std::make_unique<TempSession>(TempSession::NoAppSession);
        qputenv("HOME", temp->root().toUtf8());
    }
    void cleanup() { temp.reset(); }

    // First: the icon theme is set up once a process.
    void iconsSurviveAMessageBoxShownFirst()
    {
        // A session without a desktop gives the bare hicolor theme; the
        // version question is shown before any window.
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        SetMessageHandler({});
        InstallWidgetServices(); // the real boxes
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    // Answered once drawn: drawing looks its pictures up.
                    if (QTest::qWaitForWindowExposed(box))
                        box->grab();
                    box->done(QMessageBox::Yes);
                }
        });
        MessageDlg(rsquestion, rsdifferentversion, mtConfirmation, mbYes | mbNo);
        QVERIFY(!RibbonIcon(QStringLiteral("document-open")).isNull());
        QVERIFY(!RibbonIcon(QStringLiteral("edit-copy")).isNull());
    }

    // The splash shows during the start only when the setting asks for it,
    // and is gone before the main window shows.
    void splashFollowsItsSetting_data()
    {
        QTest::addColumn<bool>("splash");
        QTest::newRow("unticked: never shown, not even for a moment") << false;
        QTest::newRow("ticked: shown, then gone") << true;
    }
    void splashFollowsItsSetting()
    {
        QFETCH(bool, splash);
        writeIni(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vexmira/local.ini",
                 {{"General", "showsplashscreen", splash ? "1" : "0"}, {"Local", "Auto_connect_at_startup", "0"}});
        // Every show of a splash window during the start.
        struct ShowWatch : QObject {
            int shown = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Show && o->objectName() == QLatin1String("splashform"))
                    ++shown;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        TMainIDE *window = StartVexmira({});
        qApp->removeEventFilter(&watch);
        QCOMPARE(showsplashscreen, splash);
        QCOMPARE(watch.shown > 0, splash);
        QVERIFY(splashform == nullptr);
        // Captions are the dialogs' own: no program name appended by the
        // window system.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(window->windowTitle(), QStringLiteral("Vexmira"));
        EndVexmira(window);
    }

    // The window comes back as it was left, and the exit writes what it
    // is: bounds kept, maximized only when it was.
    void windowComesBackAsLeft_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("left in its bounds: never maximized") << false;
        QTest::newRow("left maximized") << true;
    }
    void windowComesBackAsLeft()
    {
        QFETCH(bool, maximized);
        const QString ini =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vexmira/local.ini";
        const QRect bounds(60, 50, 600, 400);
        writeIni(ini, {{"Local", "Auto_connect_at_startup", "0"},
                       {"Layout", "Index", "29"},
                       {"Layout", "Maximized", maximized ? "1" : "0"},
                       {"Layout", "IDELeft", "60"},
                       {"Layout", "IDETop", "50"},
                       {"Layout", "IDEWidth", "600"},
                       {"Layout", "IDEHeight", "400"}});
        TMainIDE *window = StartVexmira({});
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->isMaximized(), maximized);
        // The saved position is the frame's (the title bar where it was),
        // the size the client area's.
        QCOMPARE(window->Placement(), (TWindowPlacement{maximized, bounds}));
        if (!maximized)
            QCOMPARE(QRect(window->frameGeometry().topLeft(), window->size()), bounds);
        QVERIFY(window->close());
        const TIniFile after(ini);
        QCOMPARE(after.ReadString("Layout", "Maximized", ""), maximized ? "1" : "0");
        QCOMPARE(QRect(after.ReadInteger("Layout", "IDELeft", 0), after.ReadInteger("Layout", "IDETop", 0),
                       after.ReadInteger("Layout", "IDEWidth", 0), after.ReadInteger("Layout", "IDEHeight", 0)),
                 bounds);
        EndVexmira(window);
    }

    // A maximize asked for and never carried out (no window manager) is
    // saved as the window is: not maximized, in its bounds.
    void maximizeNeverCarriedOutIsNotSaved()
    {
        QWidget w;
        w.setGeometry(60, 50, 600, 400);
        w.setWindowState(Qt::WindowMaximized); // the window system never acts on it
        QVERIFY(w.isMaximized());
        QCOMPARE(TPanelHost::PlacementOf(&w), (TWindowPlacement{false, QRect(60, 50, 600, 400)}));
        w.show();
        QTRY_VERIFY(w.geometry() != QRect(60, 50, 600, 400));
        QCOMPARE(TPanelHost::PlacementOf(&w), (TWindowPlacement{true, QRect(60, 50, 600, 400)}));
    }

    // A local.ini too large to read (the user's settings, then junk) was
    // told only in the session log, which the clean exit deleted, and the
    // exit wrote the defaults over it. The user is told at the start, and
    // the file is moved aside under the name the message gives.
    void unreadSettingsAreToldAndSetAside()
    {
        const QString ini = temp->path("local.ini");
        WriteWholeFile(ini, "[General]\nVersion=" + BuildVersionTag().toUtf8() + "\n");
        QVERIFY(QFile::resize(ini, MaxIniFileBytes + 1));
        const QByteArray before = ReadWholeFile(ini);
        TellUnreadSettings(ini);
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY2(temp->boxes[0].contains(ini + ".unread") && temp->boxes[0].contains("more than the"),
                 qPrintable(temp->boxes[0]));
        QVERIFY(!QFileInfo::exists(ini));
        QVERIFY(ReadWholeFile(ini + ".unread") == before);
    }

    // A script name that is not UTF-8 given on the command line was decoded
    // into another name and silently not opened.
    void commandLineNamesKeepTheirBytes()
    {
        const QByteArray name = EncodeFileName(temp->root()) + "/caf\xe9_r2.m";
        QVERIFY(WriteRawFile(name, "x = 1;\n"));
        QByteArray program("vexmira");
        QByteArray file(name);
        char *argv[] = {program.data(), file.data(), nullptr};
        const QStringList arguments = CommandLineArguments(2, argv);
        QCOMPARE(arguments.size(), 1);
        QCOMPARE(EncodeFileName(arguments.first()), name);
        QVERIFY(IsExistingFile(arguments.first()));
    }

    void endSignalClosesLikeTheWindow_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endSignalClosesLikeTheWindow()
    {
        QFETCH(int, sig);
        const QString config = temp->path("xdg");
        const QString ini = config + "/vexmira/local.ini";
        writeIni(ini, {{"Connection", "Octave_executible", TestOctaveCli()},
                       {"Connection", "Startup_directory", temp->root()},
                       {"General", "showsplashscreen", "1"}});
        QProcess program;
        startProgram(program, config);
        QVERIFY(program.waitForStarted());

        // Connected: Octave runs under the program with its session folder.
        const QString scripts = config + "/vexmira/scripts0";
        qint64 octave = 0;
        QTRY_VERIFY_WITH_TIMEOUT((octave = childRunning(program.processId(), QFileInfo(TestOctaveCli()).fileName().toUtf8())) != 0
                                     && QFileInfo(scripts + "/vexmiraserver.m").isFile(),
                                 60000);
        QVERIFY(!TIniFile(ini).SectionExists("Layout"));

        ::kill(program.processId(), sig);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The close sequence ran: settings and arrangement saved, Octave
        // ended, the session folder removed.
        QVERIFY(TIniFile(ini).SectionExists("Layout"));
        QCOMPARE(TIniFile(ini).ReadString("Layout", "Index", ""), QStringLiteral("29"));
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(octave), 0) != 0, 10000);
        QVERIFY(!QFileInfo::exists(scripts));
    }

    // A box of the start-up (here the question about a local.ini of another
    // version) held a SIGTERM until it was answered: only SIGKILL ended
    // the program. The box is answered as Escape does, the program ends,
    // and local.ini keeps what it held.
    void endSignalEndsTheStartupQuestion()
    {
        const QString config = temp->path("xdg");
        const QString ini = config + "/vexmira/local.ini";
        writeIni(ini, {{"General", "Version", "another build"},
                       {"Connection", "Octave_executible", TestOctaveCli()},
                       {"Connection", "Octave_prompt", "kept>"},
                       {"General", "showsplashscreen", "0"}});
        QProcess program;
        startProgram(program, config);
        QVERIFY(program.waitForStarted());
        // The question comes once the session log is open.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(temp->root()).entryList({"~vexmirasessionlog*"}, QDir::Files).isEmpty(), 30000);
        ::kill(program.processId(), SIGTERM);
        QVERIFY2(program.waitForFinished(30000), "the program is still running");
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.readAll().constData());
        QCOMPARE(TIniFile(ini).ReadString("General", "Version", ""), QStringLiteral("another build"));
        QCOMPARE(TIniFile(ini).ReadString("Connection", "Octave_prompt", ""), QStringLiteral("kept>"));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
