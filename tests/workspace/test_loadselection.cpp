// The load selection against files the real Octave saved in every format
// the load action offers: listed through Vexmira_LoadVars, loaded by the
// command built from the marks.
#include "workspace/loadselection.h"
#include "workspacefixture.h"

#include "core/globalvariables.h"
#include "core/variablecommands.h"

#include <QtTest>

class TestLoadSelection : public QObject
{
    Q_OBJECT
    TWorkspaceOctave octave;
    // The handler appends one entry list per reply it receives.
    QVector<QVector<TLoadVarsEntry>> lists;
    QStringList sources;  // each list's own file, as its reply named it

private slots:
    void initTestCase()
    {
        QVERIFY(octave.Start());
        // Each reply's list is stored together with LoadVarsSourceFile as it stands at that
        // moment, so lists[i] pairs with sources[i].
        SetLoadVarsHandler([this](const QVector<TLoadVarsEntry> &e) {
            lists << e;
            sources << LoadVarsSourceFile;
        });
    }
    void cleanupTestCase()
    {
        // The handler captures this, so it is removed before the test object goes away.
        SetLoadVarsHandler({});
        octave.Stop();
    }

    void formats_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("file");
        // Each row is an Octave save option and the file name to save under.
        QTest::newRow("MAT v4") << "-v4" << "v4.mat";
        QTest::newRow("MAT v6") << "-v6" << "v6.mat";
        QTest::newRow("MAT v7") << "-v7" << "v7.mat";
        QTest::newRow("hdf5") << "-hdf5" << "h.hdf5";
        QTest::newRow("float hdf5") << "-float-hdf5" << "f.fhdf5";
        QTest::newRow("binary") << "-binary" << "b.bin";
        QTest::newRow("float binary") << "-float-binary" << "fb.fbin";
    }
    void formats()
    {
        QFETCH(QString, save);
        QFETCH(QString, file);
        // The path contains an apostrophe, so the save goes through OctaveStringExpr, and the load
        // command built later must quote it too.
        const QString path = octave.workDir + QStringLiteral("/it's ") + file;
        octave.Run(QStringLiteral("clear all;x1=[1 2;3 4];x2=5;keep=7;save('%1',%2,'x1','x2','keep');clear all;")
                       .arg(save, OctaveStringExpr(path)));
        lists.clear();
        LoadVariablesFromFile(path, LoadOptionForFile(path));
        octave.Run(QString());
        // QTRY_COMPARE polls until exactly one list has arrived.
        QTRY_COMPARE(lists.size(), 1);
        const QVector<TLoadVarsEntry> entries = lists.first();
        QStringList names;
        for (const TLoadVarsEntry &e : entries)
            names << e.Name;
        // The names are sorted so the check does not rely on the order the file lists them in.
        names.sort();
        QCOMPARE(names, QStringList({"keep", "x1", "x2"}));

        // Load x1 and x2 only.
        QVector<bool> marked(entries.size());
        for (int i = 0; i < entries.size(); ++i)
            marked[i] = entries.at(i).Name != QLatin1String("keep");
        const QString command = LoadSelectionCommand(path, LoadFileFormat, entries, marked);
        QVERIFY(!command.isEmpty());
        const QString out = octave.Run(command);
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(command + "\n" + out));
        QCOMPARE(octave.Value("mat2str(x1)"), QStringLiteral("[1 2;3 4]"));
        QCOMPARE(octave.Value("mat2str(x2)"), QStringLiteral("5"));
        QCOMPARE(octave.Value("num2str(exist('keep'))"), QStringLiteral("0"));
        // No reply may be left over from the load.
        QCOMPARE(octave.Replies(), QStringList());
    }

    void twoFilesAtOnceEachFromItsOwn()
    {
        const QString a = octave.workDir + QStringLiteral("/first.mat"), b = octave.workDir + QStringLiteral("/second.hdf5");
        octave.Run(QStringLiteral("clear all;p=1;save('-v7',%1,'p');clear all;q=2;save('-hdf5',%2,'q');clear all;")
                       .arg(OctaveStringExpr(a), OctaveStringExpr(b)));
        lists.clear();
        sources.clear();
        // Both requests go out before either list comes back.
        LoadVariablesFromFile(a, LoadOptionForFile(a));
        LoadVariablesFromFile(b, LoadOptionForFile(b));
        octave.Run(QString());
        QTRY_COMPARE(lists.size(), 2);
        // Both requests were in flight at once, yet each list must come back with its own file, in
        // request order. LoadVarsSourceOption ends up as the option of the last reply, -hdf5.
        QCOMPARE(sources, QStringList({a, b}));
        QCOMPARE(LoadVarsSourceOption, QStringLiteral("-hdf5"));
        QCOMPARE(lists.at(0).value(0).Name, QStringLiteral("p"));
        QCOMPARE(lists.at(1).value(0).Name, QStringLiteral("q"));
    }

    void forgedSourceIsIgnored()
    {
        // A reply naming a file nobody asked for does not become the source.
        const QString reply = ReplyFolder() + QStringLiteral("/forged");
        QFile f(reply);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A source line naming a file with its option, then one variable line.
        f.write(":source|-mat-binary|/etc/elsewhere.mat\nx|1x1|8|double\n");
        f.close();
        lists.clear();
        sources.clear();
        LoadVarsReply(reply);
        // The list is still delivered, but its source stays empty, and the reply file is deleted.
        QCOMPARE(lists.size(), 1);
        QCOMPARE(sources, QStringList{QString()});
        QCOMPARE(lists.first().size(), 1);
        QVERIFY(!QFile::exists(reply));
    }

    void commandTexts()
    {
        const QVector<TLoadVarsEntry> e{{"x", "1x1", "8", "double"}, {"y", "1x1", "8", "double"}};
        // The mat and binary options give load with only the path. The hdf5 and fhdf5 options both
        // put '-hdf5' first, and the apostrophe in "it's" is doubled inside the quotes.
        QCOMPARE(LoadSelectionCommand("/d/F.mat", "-mat-binary", e, {true, true}), QStringLiteral("load('/d/F.mat','x','y');"));
        QCOMPARE(LoadSelectionCommand("/d/F.bin", "-bin", e, {false, true}), QStringLiteral("load('/d/F.bin','y');"));
        QCOMPARE(LoadSelectionCommand("/d/it's.h5", "-hdf5", e, {true, false}),
                 QStringLiteral("load('-hdf5','/d/it''s.h5','x');"));
        QCOMPARE(LoadSelectionCommand("/d/F.fhdf5", "-fhdf5", e, {true, false}), QStringLiteral("load('-hdf5','/d/F.fhdf5','x');"));
        // With nothing marked, the command is empty.
        QCOMPARE(LoadSelectionCommand("/d/F.mat", "-mat-binary", e, {false, false}), QString());
        // Names are patterns to load: only identifiers go in.
        const QVector<TLoadVarsEntry> pattern{{"x*", "1x1", "8", "double"}, {"a','b", "1x1", "8", "double"}};
        // One name that is not an identifier empties the whole command, rather than just dropping
        // that name.
        QCOMPARE(LoadSelectionCommand("/d/F.mat", "-mat-binary", pattern, {true, true}), QString());
    }

    void clashes()
    {
        // WorkspaceVariables is global state, so it is cleared before and after the checks.
        WorkspaceVariables.clear();
        TVariable v;
        v.Name = QStringLiteral("x");
        WorkspaceVariables << v;
        const QVector<TLoadVarsEntry> e{{"x", "", "", ""}, {"y", "", "", ""}};
        // Only marked names that are already in the workspace are reported, so unmarking x leaves
        // no clash.
        QCOMPARE(LoadSelectionClashes(e, {true, true}), QStringList{"x"});
        QCOMPARE(LoadSelectionClashes(e, {false, true}), QStringList());
        QCOMPARE(LoadSelectionClashQuestion({"x"}),
                 QStringLiteral("Warning!, Following variable(s) already exist(s). You will lose existing data\r\nx\r\n"
                                "\r\nDo you want to continue?"));
        WorkspaceVariables.clear();
    }

    void toggle()
    {
        QVector<bool> m{true, false, true};
        // Every mark is inverted.
        ToggleLoadSelectionMarks(m);
        QCOMPARE(m, (QVector<bool>{false, true, false}));
    }
};

QTEST_GUILESS_MAIN(TestLoadSelection)
#include "test_loadselection.moc"
