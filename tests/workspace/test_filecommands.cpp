// The current-folder commands against the real Octave: help, run, the
// load path, and names that must never turn into code.
#include "workspace/fileoperations.h"
#include "workspace/folderwalk.h"

#include "../common/octavepeers.h"
#include "core/debugcommands.h"
#include "core/globalvariables.h"
#include "filefixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace filefixture;

class TestFileCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Canonical path of the temporary folder, so every path the tests build and compare here is
    // written in one resolved form even when the temporary location is reached through a link.
    QString folder() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }

private slots:
    // Runs once before all cases: the test process's current folder moves into the work subfolder,
    // and the scripts are written one level above it, so files created relative to the current
    // folder stay apart from the scripts.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(makeDir(folder() + "/work"));
        QDir::setCurrent(folder() + "/work");
        // The first comment line of c.m is the help text that helpAndRunInOctave expects to find
        // in Octave's output.
        QVERIFY(makeFile(folder() + "/c.m", "% C_HELP_TEXT\ndisp('c ran')\n"));
        QVERIFY(makeFile(folder() + "/1test.m", "disp('1test ran')\n"));
        QVERIFY(makeFile(folder() + "/my script.m", "disp('my script ran')\n"));
        QVERIFY(makeFile(folder() + "/my-script.m", "disp('dash ran')\n"));
        // A name with a semicolon: pasted unquoted into a command it would turn into two
        // statements, the second printing 666.
        QVERIFY(makeFile(folder() + "/c;disp(666).m", "disp('semicolon ran')\n"));
        QVERIFY(makeFile(folder() + "/x.m", "disp('x script ran')\n"));
        QVERIFY(makeFile(folder() + "/it's.m", "disp('quote ran')\n"));
        // A line feed inside a file name, which no single-quoted Octave string can hold.
        QVERIFY(makeFile(folder() + "/a\nb.m", "disp('line feed ran')\n"));
    }

    // Help takes the name; Run Script sends the editor's run line.
    void commandTexts_data()
    {
        // Each row pairs a file name with the exact help command expected for it. A quote inside
        // the name is doubled, and a line feed is spliced in with char(10) between quoted pieces.
        // No end.m file is ever made, so that row checks only the command texts built from the
        // name.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("help");
        QTest::newRow("identifier") << "c.m" << "help('c')";
        QTest::newRow("digit first") << "1test.m" << "help('1test')";
        QTest::newRow("blank") << "my script.m" << "help('my script')";
        QTest::newRow("minus would subtract") << "my-script.m" << "help('my-script')";
        QTest::newRow("semicolon would run code") << "c;disp(666).m" << "help('c;disp(666)')";
        QTest::newRow("keyword would open a block") << "end.m" << "help('end')";
        QTest::newRow("quote doubled") << "it's.m" << "help('it''s')";
        QTest::newRow("line feed") << "a\nb.m" << "help(['a' char(10) 'b'])";
    }
    void commandTexts()
    {
        QFETCH(QString, file);
        QFETCH(QString, help);
        // Help is built from the bare name without the ".m". The run command is checked only
        // against RunScriptText for the same full path, and it must carry the Flagged mark.
        QCOMPARE(ViewHelpCommand(file), help);
        const TOctaveCommand c = RunScriptCommand(folder() + "/" + file);
        QCOMPARE(c.Text, RunScriptText(folder() + "/" + file));
        QVERIFY(c.Flagged);
        // Names that do not end in ".m", or that have nothing before it, give no help command, and
        // a non-script gives no run text. These checks run again for every data row.
        QVERIFY(ViewHelpCommand("notes.txt").isEmpty());
        QVERIFY(ViewHelpCommand(".m").isEmpty());
        QVERIFY(RunScriptCommand(folder() + "/notes.txt").Text.isEmpty());
    }

    void helpAndRunInOctave()
    {
        RealOctave octave;
        // SendOctaveCommand goes to this peer until the input is cleared again below, before
        // octave is destroyed at the end of the scope.
        SetOctaveInput(&octave);
        ChangeOctaveDir(folder());
        // Octave must print the folder given to ChangeOctaveDir as its own current folder before
        // the scripts can be reached by bare name.
        QVERIFY(octave.runUntil("disp(pwd)", "M_PWD").contains(folder() + "\n"));
        // The variable x hides the script x.m from its bare name.
        QVERIFY(octave.runUntil("x = 5;", "M_SET").contains("M_SET"));
        QString out;
        // For each file, the help command and the run command are sent one after the other. The
        // output is read only once, after all of them.
        for (const char *file : {"c.m", "1test.m", "my script.m", "my-script.m", "c;disp(666).m", "x.m",
                                    "it's.m", "a\nb.m"}) {
            SendOctaveCommand(ViewHelpCommand(file));
            SendOctaveCommand(RunScriptCommand(folder() + "/" + file).Text);
        }
        out = octave.upTo("M_DONE");
        SetOctaveInput(nullptr);
        // Only c.m has a help comment, so its text is the one help output the test can recognise.
        QVERIFY2(out.contains("C_HELP_TEXT"), qPrintable(out));
        for (const char *ran : {"c ran", "1test ran", "my script ran", "dash ran", "semicolon ran", "x script ran",
                                "quote ran", "line feed ran"})
            QVERIFY2(out.contains(ran), qPrintable(ran + QString("\n") + out));
        // Only Octave's echo of the name may hold 666, never a line of its own.
        QVERIFY2(!out.contains(QRegularExpression("(^|\n|>> )666\n")), qPrintable(out));
    }

    void dataFilesOctaveWrote()
    {
        // Octave writes both; only the exact ".mat" counts as a data file.
        RealOctave octave;
        SetOctaveInput(&octave);
        // Both files are saved in the same format. They are then looked for in the test process's
        // current folder, the work folder set in initTestCase.
        const QString out = octave.runUntil(
            "v = 1:3; save('-mat-binary', 'data.mat', 'v'); save('-mat-binary', 'data.MAT', 'v');", "M_SAVED");
        SetOctaveInput(nullptr);
        QVERIFY2(!out.contains("error"), qPrintable(out));
        const QString here = QDir::currentPath();
        const TOpenDecision mat = OpenKindOf(here + "/data.mat");
        QCOMPARE(int(mat.Kind), int(TOpenKind::DataFile));
        // The decision also carries the save option the file was written with.
        QCOMPARE(mat.LoadOption, QString("-mat-binary"));
        // The extension test is case-sensitive: the upper-case ".MAT" file, although Octave wrote
        // it the same way, is not treated as data.
        QCOMPARE(int(OpenKindOf(here + "/data.MAT").Kind), int(TOpenKind::Nothing));
    }

    void addPathInOrder()
    {
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/top";
        QVERIFY(makeDir(root + "/x/y"));
        QVERIFY(makeDir(root + "/z"));
        QVERIFY(makeDir(root + "/it's"));
        QVERIFY(makeDir(root + "/a\nb"));
        // The folder name holds ':', the path separator on this platform, which would split the
        // entry in two once it is on Octave's path.
        QVERIFY(makeDir(root + "/p:q"));
        QStringList below;
        // below collects every folder under root but not root itself, as the expected lists show.
        QVERIFY(CollectSubfolderTree(root, below));
        // Folders whose names hold the separator are moved out of below into refused, so they are
        // never passed to addpath.
        QStringList refused = TakePathSeparatorFolders(below);
        QCOMPARE(refused, QStringList{root + "/p:q"});
        // The expected order is level by level, names sorted within a level: the four children of
        // root (a\nb, it's, x, z), then x/y one level deeper.
        QCOMPARE(below, (QStringList{root + "/a\nb", root + "/it's", root + "/x", root + "/z", root + "/x/y"}));
        // Every entry is followed by pathsep, except when there is only one entry. An empty list
        // gives no command at all.
        QCOMPARE(AddPathCommand({"/a", "/b"}), QString("addpath(['/a',pathsep,'/b',pathsep]);"));
        QCOMPARE(AddPathCommand({"/a"}), QString("addpath(['/a']);"));
        QVERIFY(AddPathCommand({}).isEmpty());
        QVERIFY(AddCurrentFolderCommand("/w/p:q").isEmpty());
        // A folder whose name holds the separator gives no command. Otherwise the quote is doubled
        // as in any single-quoted Octave string.
        QCOMPARE(AddCurrentFolderCommand("/w/it's"), QString("Vexmira_ipup('/w/it''s');"));
        // The message about refused folders ends with their paths, each on a line after a line
        // feed.
        QVERIFY(PathSeparatorFoldersText(refused).endsWith("\n" + root + "/p:q"));

        RealOctave octave;
        SetOctaveInput(&octave);
        // root is added first and the five subfolders after it in one addpath. Since addpath puts
        // new entries at the front by default, the subfolders end up ahead of root. The path
        // entries 2 to 7 are the six added folders, in the order of the expected list.
        SendOctaveCommand(AddPathCommand({root}));
        SendOctaveCommand(AddPathCommand(below));
        const QString out = octave.runUntil("disp(strjoin(strsplit(path(), pathsep)(2:7), '|'))", "M_PATH");
        SetOctaveInput(nullptr);
        QVERIFY2(!out.contains("error"), qPrintable(out));
        const QStringList expected{root + "/a\nb", root + "/it's", root + "/x", root + "/z", root + "/x/y", root};
        QVERIFY2(out.contains(expected.join('|')), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestFileCommands)
#include "test_filecommands.moc"
