// What the program raises on its own, while the user goes on typing, in the
// connected main window against the real Octave: the keys go, each to the
// widget that has the focus at that moment, half of a line before the
// notice or question is up and the rest after it. The line reaches its
// widget whole, no box asks anything, and the notice waits in the window's
// bar until a click of its own answers it.
#include "core/gui/noticebar.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"

#include "../common/connectedwindow.h"
#include "../common/plantedfiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTreeWidget>

#include <csignal>

class TestUnaskedNotices : public ConnectedWindowTest
{
    Q_OBJECT

    QString evil() const { return temp->path(QStringLiteral("shared")); }
    QString home() const { return temp->path(QStringLiteral("mine")); }
    QString marker() const { return temp->path(QStringLiteral("ran.txt")); }
    QString ran() const { return PlantedRan(marker()); }
    void plant(const QString &name) { PlantFunction(evil(), name, marker()); }
    void run(const QString &command)
    {
        QTest::keyClicks(console(), command);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }
    // Each key to whichever widget has the focus when it is typed.
    void typeIntoFocus(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, c.toLatin1());
        }
    }
    // Another text, with a time stamp later than the load's.
    void rewriteLater(const QString &name)
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x = 2;\n");
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    QStringList rows() const { return w->Notices()->Keys(); }
    QString rowWith(const QString &prefix) const
    {
        for (const QString &key : rows())
            if (key.startsWith(prefix))
                return key;
        return QString();
    }

private slots:
    void init()
    {
        initWindow();
        QDir().mkpath(evil());
        QDir().mkpath(home());
    }
    void cleanup() { cleanupWindow(); }

    // Every notice and question the program raises unasked, one row each:
    // what raises it, the row of the bar it comes as, and the widget the
    // user types into meanwhile.
    void typingGoesOnUnderIt_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("typedInto");
        QTest::newRow("a folder that could take over the requests") << "folder" << "folder:" << "console";
        QTest::newRow("a request held back") << "withheld" << "withheld:" << "console";
        QTest::newRow("the connection lost") << "lost" << "reconnect" << "console";
        QTest::newRow("the script deleted on disk") << "deleted" << "disk:" << "editor";
        QTest::newRow("the script changed on disk") << "changed" << "disk:" << "editor";
    }
    void typingGoesOnUnderIt()
    {
        QFETCH(QString, cause);
        QFETCH(QString, row);
        QFETCH(QString, typedInto);
        int fileDialogs = 0;
        SetFileDialogHandler([&fileDialogs](FileDialogRequest &) {
            ++fileDialogs;
            return QStringList();
        });
        if (cause == QLatin1String("lost")) {
            Connectioncheck = true;
            Connectioncheckfreq = 50;
        }
        plant(cause == QLatin1String("withheld") ? QStringLiteral("Vexmira_PathList")
                                                  : QStringLiteral("Vexmira_GetVars"));
        Startup_directory = home();
        connectWindow();
        const QString script = home() + QStringLiteral("/s.m");
        QsciScintilla *editor = nullptr;
        if (typedInto == QLatin1String("editor")) {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x = 1;\n");
            f.close();
            TOctavefile *s = w->scriptsFrame->OpenInNewTab(script);
            QVERIFY(s);
            editor = s->TextEditor;
        }

        const QString first = QStringLiteral("q = ones(3,");
        const QString rest = QStringLiteral(" 5); a = 1");
        if (cause == QLatin1String("folder")) {
            QTest::keyClicks(console(), QStringLiteral("cd('") + evil() + QStringLiteral("')"));
            QTest::keyClick(console(), Qt::Key_Return);
        } else if (cause == QLatin1String("lost")) {
            ::kill(static_cast<pid_t>(w->Session->octave()->ProcessId()), SIGKILL);
        } else if (cause == QLatin1String("withheld")) {
            run(QStringLiteral("cd('") + evil() + QStringLiteral("')"));
        } else {
            if (cause == QLatin1String("deleted")) {
                QVERIFY(QFile::remove(script));
            } else {
                rewriteLater(script);
            }
            QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(200, 5));
            QTRY_VERIFY(editor->hasFocus());
        }
        QWidget *keys = editor ? static_cast<QWidget *>(editor) : static_cast<QWidget *>(console());
        QTRY_COMPARE(QApplication::focusWidget(), keys);
        typeIntoFocus(first);
        if (cause == QLatin1String("withheld"))
            RequestPathList();
        QTRY_VERIFY_WITH_TIMEOUT(!rowWith(row).isEmpty(), 30000);
        typeIntoFocus(rest);

        // Nothing was asked in a box, the row is still waiting, and the
        // whole line is where it was typed.
        QCOMPARE(temp->boxes, QStringList());
        QCOMPARE(fileDialogs, 0);
        QVERIFY(!rowWith(row).isEmpty());
        QCOMPARE(QApplication::focusWidget(), keys);
        const QString line = first + rest;
        if (editor) {
            QVERIFY2(editor->text().contains(line), qPrintable(editor->text()));
            return;
        }
        if (cause == QLatin1String("lost")) {
            // A console without Octave takes no typing; what matters is
            // that none of it answered the question.
            QVERIFY(!w->Session->IsRunning());
            return;
        }
        QVERIFY2(text().endsWith(line), qPrintable(text().right(200)));
        QTest::keyClick(console(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(text().contains(QStringLiteral("\na = 1\n")), 30000);
        QCOMPARE(ran(), QString());
    }

    // Each row's answer is a click on it: Yes there does what the box's
    // Yes did, the close cross does nothing.
    void aClickAnswers_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("done");
        QTest::newRow("deleted script: Yes saves as") << "deleted" << "Yes" << true;
        QTest::newRow("deleted script: close") << "deleted" << "Close" << false;
        QTest::newRow("changed script: Yes loads it") << "changed" << "Yes" << true;
        QTest::newRow("changed script: No") << "changed" << "No" << false;
        QTest::newRow("lost connection: Yes reconnects") << "lost" << "Yes" << true;
        QTest::newRow("lost connection: No") << "lost" << "No" << false;
    }
    void aClickAnswers()
    {
        QFETCH(QString, cause);
        QFETCH(QString, button);
        QFETCH(bool, done);
        int fileDialogs = 0;
        SetFileDialogHandler([&fileDialogs](FileDialogRequest &) {
            ++fileDialogs;
            return QStringList();
        });
        Connectioncheck = true;
        Connectioncheckfreq = 50;
        Startup_directory = home();
        connectWindow();
        const QString script = home() + QStringLiteral("/s.m");
        TOctavefile *s = nullptr;
        QString key;
        if (cause == QLatin1String("lost")) {
            ::kill(static_cast<pid_t>(w->Session->octave()->ProcessId()), SIGKILL);
            key = QStringLiteral("reconnect");
        } else {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x = 1;\n");
            f.close();
            s = w->scriptsFrame->OpenInNewTab(script);
            QVERIFY(s);
            if (cause == QLatin1String("deleted"))
                QVERIFY(QFile::remove(script));
            else
                rewriteLater(script);
            QTest::mouseClick(s->TextEditor->viewport(), Qt::LeftButton);
            key = QStringLiteral("disk:") + script;
            // The script is named: several may wait at once.
            QVERIFY(w->Notices()->Text(key).startsWith(script + QLatin1Char('\n')));
        }
        QTRY_VERIFY_WITH_TIMEOUT(rows().contains(key), 30000);
        QAbstractButton *b = w->Notices()->Button(key, button);
        QVERIFY(b);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(b, Qt::LeftButton);
        QTRY_VERIFY(!rows().contains(key));
        if (cause == QLatin1String("deleted")) {
            QCOMPARE(fileDialogs, done ? 1 : 0);
        } else if (cause == QLatin1String("changed")) {
            QCOMPARE(s->TextEditor->text(), done ? QStringLiteral("x = 2;\n") : QStringLiteral("x = 1;\n"));
        } else if (done) {
            // The warning that follows is the answer to the click.
            QTRY_VERIFY_WITH_TIMEOUT(text().endsWith("Welcome to Vexmira.\n>>"), 30000);
            QCOMPARE(temp->boxes.size(), 1);
            QVERIFY(!rows().contains(key));
        } else {
            QVERIFY(!w->Session->IsRunning());
            QCOMPARE(temp->boxes, QStringList());
        }
    }
};

QTEST_MAIN(TestUnaskedNotices)
#include "test_unaskednotices.moc"
