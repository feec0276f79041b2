// The load-selection and import dialogs worked through their controls
// (offscreen, no modal loop), with a recorder in place of Octave.
#include "workspace/importform.h"
#include "workspace/loadselectionform.h"
#include "../common/testfiles.h"

#include "../common/octavepeers.h"
#include "../common/tempsession.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/filenames.h"
#include "core/variablecommands.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

class TestWorkspaceDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempSession> temp;
    // Records each text sent to Octave and whether its sender awaited a reply; SetOctaveInput in
    // initTestCase makes it the input, and its running flag can be switched off.
    RecordingOctave octave;

private slots:
    void initTestCase()
    {
        // The import writes its temporary files into this scripts folder, so it must exist before
        // any dialog's OK is pressed.
        temp = std::make_unique<TempSession>();
        QDir().mkpath(temp->path("scripts"));
        AppSession->SetTempScriptsFolder(temp->path("scripts"));
        SetOctaveInput(&octave);
        SetDialogHandler([](QDialog &) {}); // shown, then closed: Cancel
    }
    void cleanupTestCase() { temp.reset(); }
    // Resets the shared state tests change: recorded texts, boxes, the default Yes answer, the
    // workspace list some tests seed, and the flag the don't-show test sets.
    void init()
    {
        octave.clear();
        temp->clearBoxes();
        temp->defaultAnswer = mrYes;
        WorkspaceVariables.clear();
        LoadSelectionDontShow = false;
    }

    // ---- load selection -----------------------------------------------------

    void nothingMarkedStillRefreshes()
    {
        // OK with no variable marked sends no load, only the call that asks Octave for a fresh
        // variable list.
        TloadselectionFrm d;
        d.Fill("/d/F.mat", "-mat-binary", {{"x", "1x1", "8", "double"}});
        d.findChild<QPushButton *>("okbtn")->click();
        QCOMPARE(octave.texts(), QStringList{"  Vexmira_GetVars(whos,dbstatus,dbstack);\n"});
    }

    void toggleAndDoubleClickMark()
    {
        TloadselectionFrm d;
        d.Fill("/d/F.mat", "-mat-binary", {{"a", "", "", ""}, {"b", "", "", ""}, {"c", "", "", ""}});
        d.SetMark(1, true);
        // With b marked, CheckBox1 inverts every mark so a and c become marked and b unmarked; the
        // double-click on a then toggles it back off, leaving only c to load.
        d.findChild<QCheckBox *>("CheckBox1")->click();
        QCOMPARE(d.Marks(), (QVector<bool>{true, false, true}));
        auto *list = d.findChild<QTreeWidget *>("varlist");
        d.varlistDblClick(list->topLevelItem(0));
        QCOMPARE(d.Marks(), (QVector<bool>{false, false, true}));
        d.findChild<QPushButton *>("okbtn")->click();
        QCOMPARE(octave.texts().value(0), QStringLiteral("load('/d/F.mat','c');\n"));
    }

    void clashAsksAndNoSendsNothing()
    {
        // A variable x already in the workspace makes loading x ask first; the box names the
        // clashing variable, No leaves the recorder empty and Yes sends the load.
        TVariable v;
        v.Name = QStringLiteral("x");
        WorkspaceVariables << v;
        TloadselectionFrm d;
        d.Fill("/d/F.mat", "-mat-binary", {{"x", "", "", ""}});
        d.SetMark(0, true);
        temp->defaultAnswer = mrNo;
        d.LoadSelectedVariables();
        QCOMPARE(temp->boxes.size(), 1);
        QVERIFY(temp->boxes.first().contains(QLatin1String("x\r\n")));
        QCOMPARE(octave.texts(), QStringList());
        temp->defaultAnswer = mrYes;
        d.LoadSelectedVariables();
        QCOMPARE(octave.texts(), QStringList{"load('/d/F.mat','x');\n"});
    }

    void dontShowLoadsEachListFromItsFile()
    {
        TloadselectionFrm d;
        d.Fill("/d/A.mat", "-mat-binary", {{"p", "", "", ""}});
        // Checking CheckBox2 before OK sets LoadSelectionDontShow; afterwards ShowForReply skips
        // the dialog and loads every listed variable from the file it was given, each load
        // awaited.
        d.findChild<QCheckBox *>("CheckBox2")->setChecked(true);
        d.SetMark(0, true);
        d.findChild<QPushButton *>("okbtn")->click();
        QVERIFY(LoadSelectionDontShow);
        octave.clear();
        d.ShowForReply("/d/B.hdf5", "-hdf5", {{"q", "", "", ""}, {"r", "", "", ""}});
        d.ShowForReply("/d/C.bin", "-bin", {{"s", "", "", ""}});
        QCOMPARE(octave.awaits, QList<bool>({true, true}));
        // The -hdf5 format is passed to load before the file name, while the -bin file is loaded
        // without a format argument.
        QCOMPARE(octave.texts(), QStringList({"load('-hdf5','/d/B.hdf5','q','r');\n", "load('/d/C.bin','s');\n"}));
    }

    // ---- import ------------------------------------------------------------

    void openGuessesAndPreviews()
    {
        const QString file = temp->path("my data.csv");
        WriteWholeFile(file, "a,b,c,d\n1,2,3,4\n5,6,7,8\n");
        TimportForm d;
        // Checks the preview model's consistency through every reset and change the rest of the
        // test causes; a broken rule fails the test.
        QAbstractItemModelTester tester(d.findChild<QTableView *>("psg")->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        d.OpenImportFile(file, false, " ");
        QVERIFY(d.isVisible());
        QCOMPARE(d.windowTitle(), QStringLiteral("Import ") + file);
        // The separator and the variable name are proposed from the file; the name drops the blank
        // of "my data".
        QCOMPARE(d.findChild<QComboBox *>("ComboBox_sep")->currentIndex(), 0);
        QCOMPARE(d.findChild<QLineEdit *>("varnameedit")->text(), QStringLiteral("mydata"));
        auto *psg = d.findChild<QTableView *>("psg");
        QCOMPARE(psg->model()->rowCount(), 3);
        QCOMPARE(psg->model()->columnCount(), 4);
        // Row 0 holds the header a,b,c,d, so row 1, column 3 is the first data row's last field.
        QCOMPARE(psg->model()->index(1, 3).data().toString(), QStringLiteral("4"));
        // Ignoring the first row and the last column paints those cells pink, e.g. (0,1) in the
        // ignored row and (1,3) in the ignored column, while (1,1) keeps no background.
        d.findChild<QLineEdit *>("first_rows")->setText("1");
        d.findChild<QLineEdit *>("last_columns")->setText("1");
        QCOMPARE(psg->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(249, 172, 176));
        QCOMPARE(psg->model()->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(249, 172, 176));
        QVERIFY(!psg->model()->index(1, 1).data(Qt::BackgroundRole).isValid());

        // OK rewrites the kept block and loads it through the flagged sender.
        d.findChild<QLineEdit *>("varnameedit")->setText("imp");
        d.findChild<QPushButton *>("okbtn")->click();
        QVERIFY(!d.isVisible());
        QVERIFY(octave.lastAwaits());
        QCOMPARE(octave.texts().size(), 1);
        const QString command = octave.texts().first();
        // The command loads the rewritten block as ASCII inside unwind_protect, from a file whose
        // path starts with the scripts folder and import.
        QVERIFY(command.startsWith(QLatin1String("unwind_protect imp=load('-ascii','") + temp->path("scripts/import")));
        // Splitting at quotes, section 3 is the path between the third and fourth quote marks;
        // this local name hides the member temp.
        const QString temp = command.section(QLatin1Char('\''), 3, 3);
        // The written file keeps data rows 1 and 2 and columns 1 to 3, each field followed by a
        // space and each line ending in CRLF.
        QCOMPARE(ReadWholeFile(temp), QByteArray("1 2 3 \r\n5 6 7 \r\n"));
    }

    // A first line of two fields and a second of a million: the preview
    // takes the first twenty fields of each, and the work shows a busy
    // cursor while it runs (the window froze seconds without one).
    void hugeLineOpensWithBusyCursor()
    {
        const QString file = temp->path("wide.txt");
        QByteArray wide;
        // Builds one line of a million numbers, which makes the preview's work long enough to
        // matter.
        for (int i = 1; i <= 1000000; ++i)
            wide += QByteArray::number(i) + ' ';
        WriteWholeFile(file, "1 2\n" + wide + "\n");
        TimportForm d;
        auto *psg = d.findChild<QTableView *>("psg");
        QList<Qt::CursorShape> during;
        // The model is reset while the file is read, so the cursor shape recorded there is the one
        // shown during the work.
        connect(psg->model(), &QAbstractItemModel::modelReset, this, [&] {
            during << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        });
        d.OpenImportFile(file, false, " ");
        QVERIFY(d.isVisible());
        QCOMPARE(during, QList<Qt::CursorShape>{Qt::WaitCursor});
        // Exactly one reset ran under the wait cursor, and the override is gone once
        // OpenImportFile returns.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(psg->model()->rowCount(), 2);
        // Twenty columns is the preview's cap; the first line has only two fields, so its third
        // cell is empty.
        QCOMPARE(psg->model()->columnCount(), 20);
        QCOMPARE(psg->model()->index(0, 1).data().toString(), QStringLiteral("2"));
        QVERIFY(psg->model()->index(0, 2).data().toString().isEmpty());
        QCOMPARE(psg->model()->index(1, 19).data().toString(), QStringLiteral("20"));
        // The contents page shows the start of the long line, not megabytes
        // that take the editor seconds to lay out.
        const QStringList memo = d.findChild<QPlainTextEdit *>("ContentsMemo")->toPlainText().split('\n');
        QCOMPARE(memo.size(), 2);
        QCOMPARE(memo.at(0), QStringLiteral("1 2"));
        // 10000 characters of the line plus the ellipsis character make 10001.
        QCOMPARE(memo.at(1).size(), 10001);
        QVERIFY(memo.at(1).startsWith(QStringLiteral("1 2 3 4 5 ")));
        QVERIFY(memo.at(1).endsWith(QChar(0x2026)));
    }

    // The name proposed for a file whose name is no valid variable's (here
    // a byte that is not UTF-8) is one OK takes as it stands.
    void proposedNameOfAnOddFileImports()
    {
        // The name is built from raw bytes and decoded for the dialog, so the file on disk has
        // exactly that byte in its name.
        const QByteArray raw = EncodeFileName(temp->root()) + "/t\xe9.csv";
        QVERIFY(WriteRawFile(raw, "1 2\n"));
        TimportForm d;
        d.OpenImportFile(DecodeFileName(raw), false, " ");
        // Only the valid part, t, is proposed, and OK accepts it without a box.
        QCOMPARE(d.findChild<QLineEdit *>("varnameedit")->text(), QStringLiteral("t"));
        d.findChild<QPushButton *>("okbtn")->click();
        QCOMPARE(temp->boxes, QStringList());
        QVERIFY2(octave.texts().value(0).startsWith("unwind_protect t=load('-ascii',"), qPrintable(octave.texts().value(0)));
    }

    void badNamesAndTakenNamesStop_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("box");
        // Each row gives the name typed, the overwrite box, and the one message expected, or ""
        // when the import goes ahead.
        QTest::newRow("blank inside") << "my var" << false << "Variable name cannot be blank, include spaces or nonletter characters";
        QTest::newRow("taken") << "taken" << false << "Variable taken already exists, please pick a different variable name.";
        QTest::newRow("taken, overwrite allowed") << "taken" << true << "";
    }
    void badNamesAndTakenNamesStop()
    {
        QFETCH(QString, name);
        QFETCH(bool, overwrite);
        QFETCH(QString, box);
        TVariable v;
        v.Name = QStringLiteral("taken");
        // The dialog checks names against WorkspaceVariables, so taken counts as an existing
        // variable.
        WorkspaceVariables << v;
        const QString file = temp->path("n.txt");
        WriteWholeFile(file, "1 2\n");
        TimportForm d;
        d.OpenImportFile(file, false, " ");
        d.findChild<QLineEdit *>("varnameedit")->setText(name);
        d.findChild<QCheckBox *>("isoverwrite")->setChecked(overwrite);
        d.findChild<QPushButton *>("okbtn")->click();
        QCOMPARE(temp->boxes, box.isEmpty() ? QStringList() : QStringList{box});
        // A refusal sends nothing; an accepted name sends exactly one import command.
        QCOMPARE(octave.texts().size(), box.isEmpty() ? 1 : 0);
    }

    // A field Octave's load cannot read is refused here, with its place,
    // and nothing goes to Octave; its quotes are gone from the preview.
    void textFieldRefusedInTheDialog()
    {
        const QString file = temp->path("q.csv");
        // A quoted field holding a comma is read as the one field x,1, so the line has two columns
        // and its first is no number.
        WriteWholeFile(file, "\"x,1\",2\n");
        const QStringList before = QDir(temp->path("scripts")).entryList(QDir::Files);
        TimportForm d;
        d.OpenImportFile(file, false, " ");
        auto *psg = d.findChild<QTableView *>("psg");
        QCOMPARE(psg->model()->columnCount(), 2);
        QCOMPARE(psg->model()->index(0, 0).data().toString(), QStringLiteral("x,1"));
        d.findChild<QPushButton *>("okbtn")->click();
        QCOMPARE(temp->boxes, QStringList{"Line 1, column 1 holds \"x,1\", which is not a number. Only numbers can be "
                                          "imported: ignore that row or column, or correct the file."});
        // The dialog stays open for the user to ignore or correct the field, and no temporary file
        // is written.
        QVERIFY(d.isVisible());
        QCOMPARE(octave.texts(), QStringList());
        QCOMPARE(QDir(temp->path("scripts")).entryList(QDir::Files), before);
    }

    void enterInOtherRereadsOnly()
    {
        const QString file = temp->path("o.txt");
        WriteWholeFile(file, "1::2::3\n");
        TimportForm d;
        d.OpenImportFile(file, false, " ");
        // Index 4 enables Edit1 for a separator of the user's own; Return there only rereads the
        // preview, splitting 1::2::3 into three columns, and sends nothing.
        d.findChild<QComboBox *>("ComboBox_sep")->setCurrentIndex(4);
        auto *edit = d.findChild<QLineEdit *>("Edit1");
        QVERIFY(edit->isEnabled());
        edit->setText("::");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(d.findChild<QTableView *>("psg")->model()->columnCount(), 3);
        QCOMPARE(octave.texts(), QStringList());
    }

    void nothingWrittenWithoutOctave()
    {
        const QString file = temp->path("w.txt");
        WriteWholeFile(file, "1 2\n");
        TimportForm d;
        d.OpenImportFile(file, false, " ");
        // With the recorder reporting Octave as stopped, OK must write no temporary file; running
        // is restored before the checks so a failing check still leaves later tests a running
        // Octave.
        octave.running = false;
        const int before = int(QDir(temp->path("scripts")).entryList(QDir::Files).size());
        d.findChild<QPushButton *>("okbtn")->click();
        octave.running = true;
        QCOMPARE(int(QDir(temp->path("scripts")).entryList(QDir::Files).size()), before);
        QCOMPARE(octave.texts(), QStringList());
        // Said, and the dialog stays for when Octave runs again.
        QCOMPARE(temp->boxes, QStringList{"Octave is not running, so nothing can be imported. Please connect to "
                                          "Octave and press OK again."});
        QVERIFY(d.isVisible());
    }
};

QTEST_MAIN(TestWorkspaceDialogs)
#include "test_workspacedialogs.moc"
