// The path question: its text, its three answers, and the run prefix that
// each answer gives.
#include "core/debugcommands.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "editor/pathquestion.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestPathChangeAdd : public QObject
{
    Q_OBJECT

private slots:
    // Clears the dialog handler after each test function, so a handler set for one data row cannot
    // answer dialogs shown later.
    void cleanup() { SetDialogHandler({}); }

    void text()
    {
        TPathChangeAddform form;
        QCOMPARE(form.objectName(), QString("PathChangeAddform"));
        QCOMPARE(form.windowTitle(), QString("Question"));
        QVERIFY(form.Memo1()->isReadOnly());
        QCOMPARE(form.Memo1()->toPlainText().split('\n'),
                 (QStringList{"The script does not seem to be under the Octave search paths. ",
                              "What would you like to do?", "",
                              "Change: Changes the current directory to the scripts path",
                              "Add:       Adds the scripts path the Octave search paths"}));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("button"); // empty: Escape
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("prefix");
        // Change yields mrYes and a cd prefix ending in a newline, while Add yields mrAll and an
        // addpath prefix with no newline; answers() replaces $F with the script's folder.
        QTest::newRow("change") << "ChangeButton" << int(mrYes) << "cd('$F/');\n";
        QTest::newRow("add") << "AddButton" << int(mrAll) << "addpath('$F/');";
        QTest::newRow("cancel") << "CancelButton" << int(mrCancel) << "";
        QTest::newRow("escape") << "" << int(mrCancel) << "";
    }
    void answers()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(QString, prefix);
        QTemporaryDir tmp;
        // The expected prefix is built from this canonical path, so GetRunPrefix has to report the
        // folder in the same form.
        const QString folder = QFileInfo(tmp.path()).canonicalFilePath();
        // The handler answers the dialog by clicking the button named in the row, or by pressing
        // Escape when the name is empty.
        SetDialogHandler([button](QDialog &d) {
            if (button.isEmpty())
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.findChild<QPushButton *>(button)->click();
        });
        TPathChangeAddform form;
        int asked = 0;
        // The callback asks the question on the form and records the answer, so the test checks
        // that the question was asked and what it returned.
        const TRunPrefix p = GetRunPrefix(folder + "/s.m", "/", {}, [&](const QString &) {
            asked = AskPathChangeAdd(&form);
            return asked;
        });
        QCOMPARE(asked, result);
        // Go() is true exactly when a prefix is expected, so both Cancel and Escape stop the run.
        QCOMPARE(p.Go(), !prefix.isEmpty());
        QCOMPARE(p.Prefix, QString(prefix).replace("$F", folder));
        // Every answer, Escape included, must leave the form closed.
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestPathChangeAdd)
#include "test_pathquestion.moc"
