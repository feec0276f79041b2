// The Octave finder: the folder walk on made trees, and the dialog's
// typing, picking, searching and aborting.
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "environment/octavefinderform.h"
#include "environment/octavefinderscan.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Writes a one-line shell script, executable for its owner unless told otherwise, so the scan can
// be tested on programs it must skip.
void program(const QString &path, bool executable = true)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                : QFile::ReadOwner | QFile::WriteOwner);
}
}

// TOctaveFinderScan is driven directly, and Toctavefinderform through its slots. Message boxes and
// file dialogs go through the UI seam handlers set in initTestCase, so no real window waits on a
// user.
class TestOctaveFinder : public QObject
{
    Q_OBJECT

    QStringList boxes;
    // Lets a slot check what the status bar showed at the moment a box was asked.
    QStatusBar *status = nullptr; // when set, its text at each box goes to statusAtBox
    QStringList statusAtBox;
    // The reply given to any box that offers Yes; boxes without Yes get Ok.
    int answer = mrYes;
    // What the file or folder dialog returns.
    QStringList chosen;

private slots:
    void initTestCase()
    {
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            if (status)
                statusAtBox << status->currentMessage();
            return (r.buttons & mbYes) ? answer : int(mrOk);
        });
        SetFileDialogHandler([this](const FileDialogRequest &) { return chosen; });
    }
    void cleanupTestCase()
    {
        SetMessageHandler({});
        SetFileDialogHandler({});
    }
    void init()
    {
        boxes.clear();
        statusAtBox.clear();
        status = nullptr;
    }

    void programNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hit");
        // Only "octave" and "octave-cli", each optionally with a "-version" suffix, count; other
        // suffixes, octave-config and capitals do not.
        QTest::newRow("octave-cli") << "octave-cli" << true;
        QTest::newRow("octave") << "octave" << true;
        QTest::newRow("with version") << "octave-cli-7.3.0" << true;
        QTest::newRow("octave with version") << "octave-7.3.0" << true;
        QTest::newRow("a script about octave") << "octave.sh" << false;
        QTest::newRow("octave-config is another tool") << "octave-config" << false;
        QTest::newRow("capitals") << "Octave-cli" << false;
    }
    void programNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, hit);
        QCOMPARE(IsOctaveProgramName(name), hit);
    }

    void hitInTheRoot()
    {
        QTemporaryDir tree;
        program(tree.filePath("octave-cli"));
        QDir().mkpath(tree.filePath("sub"));
        TOctaveFinderScan scan;
        QStringList asked;
        // AskHit gets each candidate and whether it sits in the starting folder; returning true
        // accepts it and ends the scan.
        scan.AskHit = [&](const QString &p, bool root) {
            asked << p + (root ? " root" : "");
            return true;
        };
        // The trailing slash on the start folder must not show up as a doubled slash in the
        // reported path.
        scan.Start(tree.path() + "/");
        scan.Run();
        QCOMPARE(asked, QStringList{tree.filePath("octave-cli") + " root"});
        QCOMPARE(scan.Found(), tree.filePath("octave-cli"));
        // 0 folders counted: the hit in the root ends the scan before any subfolder is entered.
        QCOMPARE(scan.FoldersCounted(), 0);
    }

    void octaveFoldersFirstThenBin()
    {
        // The test program's own name holds "octave": not in this tree's.
        QTemporaryDir tree(QDir::tempPath() + "/tree-XXXXXX");
        for (const char *f : {"tools", "x", "bin", "Octave", "a/usr/bin", "a/y"})
            program(tree.filePath(QString(f) + "/octave"));
        TOctaveFinderScan scan;
        QStringList order;
        // Every hit is declined, so the scan goes through all six and Found stays empty.
        scan.AskHit = [&](const QString &p, bool) {
            order << QFileInfo(p).path().mid(tree.path().size() + 1);
            return false;
        };
        scan.Start(tree.path());
        scan.Run();
        QCOMPARE(order.size(), 6);
        // A folder named "Octave" is visited first, then "bin", ahead of the other folders.
        QCOMPARE(order.at(0), QString("Octave"));
        QCOMPARE(order.at(1), QString("bin"));
        // "a/usr/bin" as soon as it waits, before the plain folders.
        QVERIFY(order.indexOf("a/usr/bin") < order.indexOf("a/y"));
        QVERIFY(scan.Found().isEmpty());
        // 8 folders: tools, x, bin, Octave, a, a/usr, a/usr/bin and a/y.
        QCOMPARE(scan.FoldersCounted(), 8);
    }

    void linksNonProgramsAndOwnProgramSkipped()
    {
        QTemporaryDir tree;
        program(tree.filePath("a/octave-cli"), false); // not executable
        program(tree.filePath("own/octave"));
        // The link leads back to the root; following it would scan the tree again without end.
        QVERIFY(QFile::link(tree.path(), tree.filePath("a/loop"))); // a folder link back to the root
        program(tree.filePath("real/octave-cli-7.3.0"));
        // The program's own path given here is skipped even though its name matches.
        TOctaveFinderScan scan(tree.filePath("own/octave"));
        QStringList asked;
        scan.AskHit = [&](const QString &p, bool) {
            asked << p;
            return false;
        };
        scan.Start(tree.path());
        scan.Run();
        QCOMPARE(asked, QStringList{tree.filePath("real/octave-cli-7.3.0")});
        // 3 folders: a, own and real. The looping link is neither counted nor entered, and the
        // non-executable file is never offered.
        QCOMPARE(scan.FoldersCounted(), 3);
    }

    void abortStopsAfterTheCurrentEntry()
    {
        QTemporaryDir tree;
        for (int i = 0; i < 50; ++i)
            QDir().mkpath(tree.filePath(QString("d%1/e").arg(i)));
        int entries = 0;
        TOctaveFinderScan scan;
        // Aborted is asked once per entry, so true on the 60th call stops right there, with
        // folders of the 100-folder tree still waiting.
        scan.Aborted = [&] { return ++entries >= 60; };
        scan.Start(tree.path());
        scan.Run();
        QVERIFY(scan.Done());
        QCOMPARE(entries, 60);
        QVERIFY(scan.Waiting() > 0);
    }

    void dialogTypingAndPicking()
    {
        Toctavefinderform form;
        auto *edit = form.findChild<QLineEdit *>("Edit1");
        auto *cont = form.findChild<QPushButton *>("continueButton");
        // Set beforehand so a refused name can be seen to leave the global untouched.
        Octave_executible = "before";
        // The running test program's own path is refused with a box, and the continue button stays
        // hidden.
        edit->setText(QCoreApplication::applicationFilePath());
        form.Edit1Enter();
        QCOMPARE(boxes, QStringList{"Vexmira cannot call itself as Octave executible file"});
        QCOMPARE(Octave_executible, QString("before"));
        QVERIFY(cont->isHidden());

        boxes.clear();
        answer = mrYes;
        // A name that does not look like Octave's asks first. With Yes it is kept exactly as
        // typed, blanks included.
        edit->setText(" /opt/tool/run me ");
        form.Edit1Enter();
        QCOMPARE(boxes, QStringList{"Selected file does't look like Octave executible file. Do you want to continue?"});
        QCOMPARE(Octave_executible, QString(" /opt/tool/run me "));
        QVERIFY(!cont->isHidden());

        // Picking a file named after Octave asks nothing.
        boxes.clear();
        // The picked name is in capitals, which IsOctaveProgramName rejects, yet picking accepts
        // it without asking.
        chosen = QStringList{"/usr/bin/OCTAVE-CLI"};
        form.BitBtn_selectClick();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(Octave_executible, QString("/usr/bin/OCTAVE-CLI"));
    }

    // A name local.ini cannot keep (it would come back as another file's)
    // is refused with words, typed or picked; nothing is accepted.
    void lineBreakNameRefused_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("typed, line feed") << true << "/opt/oct\nave/bin/octave-cli";
        QTest::newRow("picked, line feed") << false << "/opt/oct\nave/bin/octave-cli";
        QTest::newRow("picked, carriage return") << false << "/opt/oct\rave/bin/octave-cli";
    }
    void lineBreakNameRefused()
    {
        QFETCH(bool, typed);
        QFETCH(QString, name);
        // Typed or picked, a name with a line break is refused the same way and the global keeps
        // its old value.
        Toctavefinderform form;
        Octave_executible = "before";
        answer = mrYes;
        if (typed) {
            form.findChild<QLineEdit *>("Edit1")->setText(name);
            form.Edit1Enter();
        } else {
            chosen = QStringList{name};
            form.BitBtn_selectClick();
        }
        QCOMPARE(boxes, QStringList{"The name holds a line break, which the configuration file cannot keep. Please "
                                    "give Octave's program under a name without one."});
        QCOMPARE(Octave_executible, QString("before"));
        QVERIFY(form.findChild<QPushButton *>("continueButton")->isHidden());
    }

    void dialogSearch()
    {
        Toctavefinderform form;
        // While status is set, the message handler also records the status bar text at each box.
        status = form.findChild<QStatusBar *>("Status");
        auto *edit = form.findChild<QLineEdit *>("Edit1");
        chosen.clear();
        // An empty pick stands for a cancelled folder dialog; the status still reports a search of
        // 0 folders.
        form.BitBtn2Click();
        QCOMPARE(status->currentMessage(), QString("Octave executible is not found. Number of folders searched : 0"));

        QTemporaryDir tree;
        program(tree.filePath("deep/er/octave-cli"));
        chosen = QStringList{tree.path()};
        answer = mrYes;
        form.BitBtn2Click();
        QCOMPARE(boxes, QStringList{"The following file seems to be Octave executible. Do you want Vexmira to use it? -> " +
                                    tree.filePath("deep/er/octave-cli")});
        // Asked while the status names the folder of the hit.
        QCOMPARE(statusAtBox, QStringList{"Number of paths : 2 - " + tree.filePath("deep/er")});
        QCOMPARE(status->currentMessage(),
                 QString("Octave executible file is found successfully, please click on continue to proceed."));
        QCOMPARE(Octave_executible, tree.filePath("deep/er/octave-cli"));
        QCOMPARE(edit->text(), Octave_executible);
        QVERIFY(edit->isEnabled());
        QVERIFY(!form.findChild<QPushButton *>("continueButton")->isHidden());
        QVERIFY(!form.etwt()->isActive());
        // The success text fits the dialog as it first opens; the status
        // bar keeps 6 pixels left and 12 right of its message.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The 18 pixels are the status bar's 6 left and 12 right kept around its message.
        QVERIFY2(status->fontMetrics().horizontalAdvance(status->currentMessage()) <= status->width() - 18,
                 qPrintable(QString::number(status->width())));
        form.hide();

        // A search that ends without a hit leaves no animation in the path
        // box: the search has shown it once before it ends.
        QTemporaryDir barren;
        QVERIFY(QDir().mkpath(barren.filePath("a/b")));
        chosen = QStringList{barren.path()};
        bool animated = false;
        // The single shot runs inside BitBtn2Click, at the first time the search yields to the
        // event loop. It then polls the path box for "Searching" for up to 10 s.
        QTimer::singleShot(0, &form, [&] {
            animated = QTest::qWaitFor([&] { return edit->text().startsWith("Searching"); }, 10000);
        });
        form.BitBtn2Click();
        QVERIFY(animated);
        // 2 folders: a and a/b.
        QCOMPARE(status->currentMessage(), QString("Octave executible is not found. Number of folders searched : 2"));
        QCOMPARE(edit->text(), QString());

        // Abort while searching: clicked at the first yield.
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(!edit->isEnabled()); // no typing while searching
            form.BitBtn3Click();
        });
        boxes.clear();
        form.BitBtn2Click();
        QCOMPARE(status->currentMessage(), QString("Aborted."));
        QCOMPARE(edit->text(), QString());
        QVERIFY(boxes.isEmpty());
        QVERIFY(!form.SearchRunning());

        // Closing the dialog while searching ends the search too.
        program(tree.filePath("z/octave"));
        // reject() during the search must stop it, leave no box and leave the timer stopped.
        QTimer::singleShot(0, &form, [&] { form.reject(); });
        form.BitBtn2Click();
        QVERIFY(boxes.isEmpty());
        QVERIFY(!form.SearchRunning());
        QVERIFY(!form.etwt()->isActive());
    }
};

// QTEST_MAIN instead of the GUI-less form, because this test builds widgets and shows the dialog.
QTEST_MAIN(TestOctaveFinder)
#include "test_octavefinder.moc"
