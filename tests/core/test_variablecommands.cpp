// Workspace variable commands and the request wrappers: the exact texts
// sent, the refusals, hostile names, and the real Octave accepting them.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/variablecommands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/octavepeers.h"
#include "../common/smalldisk.h"
#include "../common/tempsession.h"

namespace {
// Rebuilds the global WorkspaceVariables list with one "double" entry per name, in order. Selected
// is true only for names also found in selected. Repeated names each get their own entry.
void setWorkspace(const QStringList &names, const QStringList &selected = {})
{
    // Clearing first makes each call replace the workspace rather than add to it, since tests call
    // this several times.
    WorkspaceVariables.clear();
    for (const QString &n : names) {
        TVariable v;
        v.Name = n;
        v.VarClass = "double";
        v.Selected = selected.contains(n);
        WorkspaceVariables << v;
    }
}

// format_of(f): what a data file is on disk, how much of it loads back and
// the precision its first number kept.
void writeFormatProbe(const QString &folder)
{
    // The Octave function reads the first 136 bytes and labels the file kind by comparing its
    // leading bytes with fixed signatures. It then loads the file back with the matching load
    // form. It reports kind|count|precision, where count is rows for text and fields otherwise,
    // and precision compares a(1) with pi as a double and as a single.
    QFile f(folder + "/format_of.m");
    f.open(QIODevice::WriteOnly);
    f.write("function t = format_of (f)\n"
            "  fid = fopen (f, 'r'); b = fread (fid, 136, 'uint8=>uint8')'; fclose (fid);\n"
            "  if (numel (b) >= 132 && strncmp (char (b), 'MATLAB 5.0', 10))\n"
            "    t = sprintf ('mat5:%d', typecast (b(129:132), 'uint32'));\n"
            "  elseif (numel (b) >= 8 && isequal (b(1:8), uint8 ([137 72 68 70 13 10 26 10])))\n"
            "    t = 'hdf5';\n"
            "  elseif (numel (b) >= 2 && isequal (b(1:2), uint8 ([31 139])))\n"
            "    t = 'gzip';\n"
            "  elseif (strncmp (char (b), 'Octave-1-', 9))\n"
            "    t = 'octave-binary';\n"
            "  elseif (numel (b) >= 4 && isequal (b(1:4), uint8 ([0 0 0 0])))\n"
            "    t = 'mat4';\n"
            "  else\n"
            "    t = 'text';\n"
            "  endif\n"
            "  if (strcmp (t, 'text'))\n"
            "    v = load ('-ascii', f); x = v(1); n = rows (v);\n"
            "  elseif (strcmp (t, 'mat4'))\n"
            "    s = load ('-mat4-binary', f); x = s.a(1); n = numel (fieldnames (s));\n"
            "  else\n"
            "    s = load (f); x = s.a(1); n = numel (fieldnames (s));\n"
            "  endif\n"
            "  p = 'other';\n"
            "  if (x == pi)\n    p = 'double';\n  elseif (x == double (single (pi)))\n    p = 'single';\n  endif\n"
            "  t = sprintf ('%s|%d|%s', t, n, p);\n"
            "endfunction\n");
}

// Creates or truncates the file so it holds the one byte "x". The file is closed when f leaves
// scope.
void touch(const QString &name)
{
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}
} // namespace

// Installs a RecordingOctave as the Octave input and answers every dialog hook from the fields
// below. A test sets those fields, calls a command, then compares the recorded texts and the
// message boxes. Tests that need Octave's real behaviour swap in a RealOctave and detach it at the
// end.
class TestVariableCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // Collects each text the commands send. It is replaced with a fresh one before every test row.
    RecordingOctave rec;
    QList<FileDialogRequest> dialogs;  // file dialogs asked for
    QStringList chosenFiles;           // what the file dialog answers
    int chosenFilter = 1;              // the filter the user leaves chosen in it
    // Returned by the name and text dialogs. typed is copied into the answer only when this is
    // mrOk.
    int askResult = mrOk;
    QString typed;                     // what the input dialogs answer
    QStringList asked;                 // what the input and question dialogs were shown
    int questionResult = mrOk;
    // Returned by the SelectedVariableName hook. Empty means no variable is selected.
    QString selected;
    // One "file|separator" entry per OpenImportFile call.
    QStringList imported;

    QStringList boxes() const { return temp->captioned(": "); } // "caption: text" of every message box

private slots:
    // QtTest calls this before every test function and every data row, so the global state changed
    // by one row never reaches the next.
    void init()
    {
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrOk;
        // A fresh recorder drops earlier texts and restores running. Its address stays the same
        // because it is a member, so SetOctaveInput can keep pointing at it.
        rec = RecordingOctave();
        SetOctaveInput(&rec);
        dialogs.clear();
        chosenFiles.clear();
        asked.clear();
        imported.clear();
        askResult = questionResult = mrOk;
        DeleteVariablesDontShow = false;
        CurrentOctaveDir.clear();
        setWorkspace({});
        chosenFilter = 1;
        // Records the request before overwriting filterIndex, so dialogs holds the index the
        // caller offered. The index written back plays the user's choice. An empty chosenFiles
        // acts as a cancelled dialog.
        SetFileDialogHandler([this](FileDialogRequest &r) {
            dialogs << r;
            r.filterIndex = chosenFilter;
            return chosenFiles;
        });
        TVariableCommandHooks &h = VariableCommandHooks;
        h.AskVariableName = [this](QString &name) {
            asked << "name";
            if (askResult == mrOk)
                name = typed;
            return askResult;
        };
        h.AskText = [this](QString &text, const QString &caption, const QString &prompt, const QString &initial) {
            asked << caption + "|" + prompt + "|" + initial;
            if (askResult == mrOk)
                text = typed;
            return askResult;
        };
        // The bool out parameter is left as it is. Only the message is logged.
        h.QuestionDialog = [this](const QString &message, bool &) {
            asked << message;
            return questionResult;
        };
        h.SelectedVariableName = [this]() { return selected; };
        h.OpenImportFile = [this](const QString &f, const QString &sep) { imported << f + "|" + sep; };
    }
    // Default hooks and an empty UserDirs keep hooks and paths set by one test from reaching later
    // tests.
    void cleanup()
    {
        temp.reset();
        VariableCommandHooks = TVariableCommandHooks();
        UserDirs.clear();
    }

    void createAndRename_data()
    {
        QTest::addColumn<QString>("rename");  // the old name; empty: create
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("workspace");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");
        // The same blank-name error is expected for names holding a line feed or carriage return,
        // so such a name is refused before anything is sent.
        const QString blank = "Error: Variable name cannot be blank, include spaces or nonletter characters";
        QTest::newRow("create var") << "" << int(mrOk) << "var" << QStringList{} << QStringList{"var=[];\n"} << QStringList{};
        QTest::newRow("create cancelled") << "" << int(mrCancel) << "x" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("create blank") << "" << int(mrOk) << "" << QStringList{} << QStringList{} << QStringList{blank};
        QTest::newRow("create taken")
            << "" << int(mrOk) << "a" << QStringList{"a"} << QStringList{}
            << QStringList{"Error: Variable a already exists, please pick a different variable name."};
        QTest::newRow("create name with a line feed would run a second command")
            << "" << int(mrOk) << "x\nclear all" << QStringList{} << QStringList{} << QStringList{blank};
        // A rename copies into the new name and then clears the old one, both in one line.
        QTest::newRow("rename") << "a" << int(mrOk) << "b" << QStringList{"a"} << QStringList{"b=a;clear('a');\n"}
                                << QStringList{};
        QTest::newRow("rename onto an existing variable")
            << "a" << int(mrOk) << "b" << QStringList{"a", "b"} << QStringList{}
            << QStringList{"Error: Variable b already exists, please pick a different variable name."};
        // The typed name is in the workspace, so the rename is refused. Otherwise the clear('a')
        // part would remove the only copy.
        QTest::newRow("rename to itself would clear it")
            << "a" << int(mrOk) << "a" << QStringList{"a"} << QStringList{}
            << QStringList{"Error: Variable a already exists, please pick a different variable name."};
        QTest::newRow("rename with a carriage return")
            << "a" << int(mrOk) << "b\rclear" << QStringList{"a"} << QStringList{} << QStringList{blank};
    }
    // The asked list shows which dialog ran. A rename shows its caption and prompt with the old
    // name as the initial text. anyAwaits is true exactly when a command was sent.
    void createAndRename()
    {
        QFETCH(QString, rename);
        QFETCH(int, answer);
        QFETCH(QString, name);
        QFETCH(QStringList, workspace);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, shown);
        setWorkspace(workspace);
        askResult = answer;
        typed = name;
        if (rename.isEmpty()) {
            CreateBlankVariable();
            QCOMPARE(asked, QStringList{"name"});
        } else {
            RenameVariable(rename);
            QCOMPARE(asked, QStringList{"Rename selected variable|Please select a variable name|" + rename});
        }
        QCOMPARE(rec.texts(), sent);
        QCOMPARE(boxes(), shown);
        QCOMPARE(rec.anyAwaits(), !sent.isEmpty());
    }

    void duplicate_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("workspace");
        QTest::addColumn<QStringList>("sent");
        // The copy takes the first free name in the series x_copy, x_copy1, x_copy2. Here the
        // first two are taken, so x_copy2 is used. This command ends in "\r\n", unlike the others.
        QTest::newRow("first free copy") << "x" << QStringList{"x", "x_copy", "x_copy1"} << QStringList{"x_copy2=x\r\n"};
        QTest::newRow("plain") << "y" << QStringList{"y"} << QStringList{"y_copy=y\r\n"};
        QTest::newRow("nothing selected") << "" << QStringList{"y"} << QStringList{};
    }
    void duplicate()
    {
        QFETCH(QString, selection);
        QFETCH(QStringList, workspace);
        QFETCH(QStringList, sent);
        setWorkspace(workspace);
        selected = selection;
        DuplicateVariable();
        QCOMPARE(rec.texts(), sent);
    }

    void deleteSelected_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dontShow");
        QTest::addColumn<QStringList>("sent");
        // Only plain identifiers are cleared: the others could be patterns or code.
        const QStringList clear{"clear('a','b_2');\n"};
        QTest::newRow("OK") << int(mrOk) << false << clear;
        QTest::newRow("Cancel") << int(mrCancel) << false << QStringList{};
        QTest::newRow("don't show anymore") << int(mrOk) << true << clear;
    }
    // With the QuestionDialog hook emptied, the question goes through TempSession's message box,
    // which returns defaultAnswer. An empty asked list proves the hook was not used. The question
    // lists only the names that will be cleared, one per "\r\n" line. The skipped names and the
    // unselected b are left out.
    void deleteSelected()
    {
        QFETCH(int, answer);
        QFETCH(bool, dontShow);
        QFETCH(QStringList, sent);
        VariableCommandHooks.QuestionDialog = {}; // the fallback through the message seam
        temp->defaultAnswer = answer;
        DeleteVariablesDontShow = dontShow;
        setWorkspace({"a", "b", "b_2", "it's", "d\ne", " "}, {"a", "b_2", "it's", "d\ne", " "});
        DeleteSelectedVariables();
        QCOMPARE(rec.texts(), sent);
        QVERIFY(asked.isEmpty());
        QCOMPARE(boxes(), dontShow ? QStringList{}
                                   : QStringList{"Question: Are you sure you want to delete following variable(s)?"
                                                 "\r\na\r\nb_2"});

        // Nothing selected: no question, nothing sent.
        rec.clear();
        // Old boxes are dropped so the second part sees only its own.
        temp->clearBoxes();
        setWorkspace({"a"});
        DeleteSelectedVariables();
        QVERIFY(rec.writes.isEmpty() && asked.isEmpty() && boxes().isEmpty());
    }

    // Filter indexes 1 to 9 each give an extension and a save option, and index 0 falls back to
    // those of filter 1. Trailing dots are dropped before the extension is added. "f.hdf5."
    // therefore becomes "f.hdf5.hdf5", while an exact "f.hdf5" is kept.
    void saveFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("option");
        QTest::newRow("extension added") << "/d/f" << 4 << "/d/f.hdf5" << "-hdf5";
        QTest::newRow("extension kept once") << "/d/f.hdf5" << 4 << "/d/f.hdf5" << "-hdf5";
        QTest::newRow("trailing dot after the extension") << "/d/f.hdf5." << 4 << "/d/f.hdf5.hdf5" << "-hdf5";
        QTest::newRow("trailing dots") << "/d/f.." << 1 << "/d/f.mat" << "-mat7-binary";
        QTest::newRow("v6") << "/d/f" << 2 << "/d/f.mat" << "-mat-binary";
        QTest::newRow("v4") << "/d/f" << 3 << "/d/f.mat" << "-mat4-binary";
        QTest::newRow("float hdf5") << "/d/f" << 5 << "/d/f.fhdf5" << "-float-hdf5";
        QTest::newRow("ascii") << "/d/f" << 6 << "/d/f.txt" << "-ascii";
        QTest::newRow("binary") << "/d/f" << 7 << "/d/f.bin" << "-binary";
        QTest::newRow("float binary") << "/d/f" << 8 << "/d/f.fbin" << "-float-binary";
        QTest::newRow("zip") << "/d/f" << 9 << "/d/f.zip" << "-zip";
        QTest::newRow("index outside the table") << "/d/f" << 0 << "/d/f.mat" << "-mat7-binary";
    }
    void saveFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, file);
        QFETCH(QString, option);
        QCOMPARE(SaveFileNameFor(chosen, filter), file);
        QCOMPARE(SaveOptionForFilter(filter), option);
    }

    // The format follows the filter chosen in the dialog, whatever was
    // typed; Octave writes a new file beside the target that the check
    // renames over it.
    void saveCommands()
    {
        // temps lists the hidden ".vexmira-save-*" files in the folder, which is where the
        // temporary file for each save is made before anything is sent.
        QTemporaryDir dir;
        CurrentOctaveDir = dir.path();
        setWorkspace({"a", "b"}, {"b"});
        const auto temps = [&dir] { return QDir(dir.path()).entryList({".vexmira-save-*"}, QDir::Files | QDir::Hidden); };
        // Octave is told paths through this process's own descriptors: each
        // leads to the temporary file or its folder, whatever the names do.
        const auto expected = [&dir, &temps](const QString &option, const QString &file, const QString &names,
                                             const QString &listed) {
            // Takes the last sibling-file record; value() gives an empty record if none is in
            // work. The write and temp paths must resolve to the single temporary file, and the
            // target must sit in dir under the chosen name. Otherwise the lambda returns a message
            // in place of the command, so the failing QCOMPARE shows which path differs.
            const TSiblingFile s = SiblingFiles().InWork().value(SiblingFiles().InWork().size() - 1);
            const QString temp = dir.filePath(temps().value(0));
            if (QFileInfo(s.WritePath).canonicalFilePath() != temp || QFileInfo(s.TempPath).canonicalFilePath() != temp
                || QFileInfo(QFileInfo(s.TargetPath).path()).canonicalFilePath() != QFileInfo(dir.path()).canonicalFilePath()
                || QFileInfo(s.TargetPath).fileName() != QFileInfo(file).fileName())
                return QStringLiteral("paths lead elsewhere: ") + s.WritePath + " " + s.TempPath + " " + s.TargetPath;
            // The expected command runs save inside try. It then calls Vexmira_savecheck with the
            // write, temp and target paths, the file, the names and the option. The cleanup branch
            // calls Vexmira_savecheck with the temp path alone and turns quiet off. Names go to
            // save double-quoted and to the check as a single-quoted cell.
            const QString w = OctaveStringExpr(s.WritePath), t = OctaveStringExpr(s.TempPath), f = OctaveStringExpr(file);
            return "unwind_protect,Vexmira_quiet(true);try,save('" + option + "'," + w + "," + names +
                   ");catch,end;Vexmira_savecheck(" + w + "," + t + "," + OctaveStringExpr(s.TargetPath) + "," + f + ",{" +
                   listed + "},'" + option + "',{'Saved variable(s) to'," + f + "});unwind_protect_cleanup,Vexmira_savecheck(" +
                   t + ");Vexmira_quiet(false);end_unwind_protect\n";
        };

        chosenFiles = QStringList{dir.filePath("f")};
        chosenFilter = 4;
        // The first argument true opens the dialog, and the second true saves every variable. With
        // false, as in the next call, only the selected b is saved.
        SaveVariablesDialog(true, true);
        QCOMPARE(temps().size(), 1);
        QCOMPARE(rec.texts(), QStringList{expected("-hdf5", dir.filePath("f.hdf5"), "\"a\",\"b\"", "'a','b'")});
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].kind, FileDialogRequest::Save);
        QCOMPARE(dialogs[0].caption, QString("Save variable(s) as... "));
        QCOMPARE(dialogs[0].initialDir, dir.path());
        // The recorded request keeps the index it was opened with, 1. The handler writes 4 back
        // only after recording it.
        QCOMPARE(dialogs[0].filterIndex, 1);
        QVERIFY(dialogs[0].filter.startsWith("Matlab File v7(*.mat)|*.mat|Matlab File v6(*.mat)|*.mat|"));
        // The recorder runs no Octave, so nothing else removes the temporary file. Removing it
        // here keeps temps() counting only the next save's file.
        QFile::remove(dir.filePath(temps().value(0)));

        // A typed extension of another filter does not choose the format.
        rec.clear();
        // The quote and line feed reach Octave only through OctaveStringExpr. With filter 2,
        // ".mat" is added after the typed ".hdf5".
        chosenFiles = QStringList{dir.filePath("it's\nx.hdf5")};
        chosenFilter = 2;
        SaveVariablesDialog(true, false);
        QCOMPARE(rec.texts(), QStringList{expected("-mat-binary", dir.filePath("it's\nx.hdf5.mat"), "\"b\"", "'b'")});
        QFile::remove(dir.filePath(temps().value(0)));

        // An empty answer from the file dialog is a cancel, so nothing is sent.
        rec.clear();
        chosenFiles.clear();
        SaveVariablesDialog(true, true);
        QVERIFY(rec.writes.isEmpty());

        // The dialog confirmed "g", not the existing g.mat that would be
        // written: asked first, and No writes nothing.
        touch(dir.filePath("g.mat"));
        chosenFiles = QStringList{dir.filePath("g")};
        chosenFilter = 1;
        temp->defaultAnswer = mrNo;
        SaveVariablesDialog(true, true);
        QCOMPARE(boxes(), QStringList{"Question: File \"" + dir.filePath("g.mat") + "\" already exists. Do you want to replace it?"});
        QVERIFY(rec.writes.isEmpty());
        QVERIFY(temps().isEmpty());
        // Boxes are cleared so the next check counts only the folder error.
        temp->clearBoxes();
        // A folder that takes no new file is told at once; nothing is sent.
        chosenFiles = QStringList{dir.filePath("missing/f")};
        SaveVariablesDialog(true, true);
        QCOMPARE(boxes().size(), 1);
        QVERIFY2(boxes()[0].startsWith("Error: File I/O error.\r\nEFCreateError\r\n"), qPrintable(boxes()[0]));
        QVERIFY(rec.writes.isEmpty());
        temp->clearBoxes();

        // With VariableSnapshot1.mat present, the snapshot, which opens no dialog, takes the next
        // number, 2. That is why dialogs is still 5: the two dialog saves, the cancel, g and
        // missing/f.
        touch(dir.filePath("VariableSnapshot1.mat"));
        SaveVariablesDialog(false, true);
        QCOMPARE(rec.texts(), QStringList{expected("-mat7-binary", dir.filePath("VariableSnapshot2.mat"), "\"a\",\"b\"", "'a','b'")});
        QCOMPARE(dialogs.size(), 5);
        // Busy until the file is in place: the interruption key reaches a
        // long save, and the status says it runs.
        QVERIFY(rec.anyAwaits());

        // Octave gone: no file is made that nothing would write or remove.
        QFile::remove(dir.filePath(temps().value(0)));
        rec.clear();
        rec.running = false;
        SaveVariablesDialog(false, true);
        // running is restored before the checks so later calls are unaffected.
        rec.running = true;
        QVERIFY(rec.writes.isEmpty());
        QVERIFY(temps().isEmpty());
    }

    // Every filter of the save dialog as the real Octave writes and reads
    // it: the format on disk is the one chosen.
    void saveFormatsInOctave_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format"); // kind on disk | variables or rows read back | precision of a(1)
        QTest::newRow("1 v7 (compressed)") << 1 << "f" << "f.mat" << "mat5:15|2|double";
        QTest::newRow("2 v6 was saved as v7") << 2 << "f" << "f.mat" << "mat5:14|2|double";
        QTest::newRow("3 v4 was saved as v7") << 3 << "f.mat" << "f.mat" << "mat4|2|double";
        QTest::newRow("4 hdf5 typed without extension gave data.mat") << 4 << "f" << "f.hdf5" << "hdf5|2|double";
        QTest::newRow("4 hdf5 typed with a trailing dot") << 4 << "f.hdf5." << "f.hdf5.hdf5" << "hdf5|2|double";
        QTest::newRow("5 float hdf5") << 5 << "f.fhdf5" << "f.fhdf5" << "hdf5|2|single";
        QTest::newRow("6 ascii") << 6 << "f" << "f.txt" << "text|3|other";
        QTest::newRow("7 binary") << 7 << "f" << "f.bin" << "octave-binary|2|double";
        QTest::newRow("8 float binary") << 8 << "f" << "f.fbin" << "octave-binary|2|single";
        QTest::newRow("9 zip") << 9 << "f" << "f.zip" << "gzip|2|double";
    }
    // The probe folder is put in front of the path and the helper scripts at its end. Then a and b
    // are defined and the dialog save runs. The console output is read up to each marker, and the
    // folder must hold no temporary file afterwards.
    void saveFormatsInOctave()
    {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QString, format);
        QTemporaryDir tmp;
        writeFormatProbe(tmp.path());
        RealOctave octave;
        SetOctaveInput(&octave);
        SendOctaveCommand("addpath(" + OctaveStringExpr(tmp.path()) + ");addpath(" +
                          OctaveStringExpr(VEXMIRA_SOURCE_DIR "/octave") + ",'-end');a=[pi 1];b=[1 2;3 4];");
        CurrentOctaveDir = tmp.path();
        setWorkspace({"a", "b"});
        chosenFiles = QStringList{tmp.filePath(typed)};
        chosenFilter = filter;
        SaveVariablesDialog(true, true);
        const QString out = octave.upTo("MARK1");
        QVERIFY2(out.contains("Saved variable(s) to\n" + tmp.filePath(file) + "\n"), qPrintable(out));
        SendOctaveCommand("disp(['format:' format_of(" + OctaveStringExpr(tmp.filePath(file)) + ")])");
        const QString read = octave.upTo("MARK2");
        QVERIFY2(read.contains("format:" + format + "\n"), qPrintable(read));
        QCOMPARE(QDir(tmp.path()).entryList({".vexmira-save-*"}, QDir::Files | QDir::Hidden), QStringList{});
        // Detaches the local RealOctave before it goes out of scope.
        SetOctaveInput(nullptr);
    }

    // Octave 7.3's save writes a short file on a full disk without a word:
    // the old file stays byte for byte, nothing is left beside it, and the
    // console says what could not be saved, never "Saved".
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("room"); // bytes the save may still write
        QTest::newRow("mat v7 over old.mat (was truncated, told saved)") << true << 1 << "old.mat" << 8192;
        QTest::newRow("mat v7 with no room at all") << true << 1 << "old.mat" << 0;
        QTest::newRow("quick snapshot (a truncated file told saved)") << false << 1 << "VariableSnapshot1.mat" << 8192;
        QTest::newRow("ascii over old.txt") << true << 6 << "old.txt" << 8192;
        QTest::newRow("hdf5 over old.hdf5 (save fails itself)") << true << 4 << "old.hdf5" << 0;
    }
    // The old file is written only for dialog saves, while the snapshot writes a new
    // VariableSnapshot1.mat. After the failed save the folder holds the old file alone, or
    // nothing, and its bytes are unchanged.
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, ask);
        QFETCH(int, filter);
        QFETCH(QString, file);
        QFETCH(int, room);
        SmallDisk disk;
        const QByteArray old = "the old file's own bytes";
        const QString target = disk.path + "/" + file;
        if (ask) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Fill leaves only room bytes free on the small disk, 0 or 8192 in the rows.
        QVERIFY(disk.Fill(room));
        RealOctave octave;
        SetOctaveInput(&octave);
        if (!disk.seamFolder.isEmpty())
            SendOctaveCommand("addpath(" + OctaveStringExpr(disk.seamFolder) + ");");
        // rand(40) holds 1600 doubles, 12800 bytes as raw doubles, which is more than the 8192
        // bytes of room.
        SendOctaveCommand("addpath(" + OctaveStringExpr(VEXMIRA_SOURCE_DIR "/octave") + ",'-end');a=rand(40);b=magic(4);");
        CurrentOctaveDir = disk.path;
        setWorkspace({"a", "b"});
        chosenFiles = QStringList{target};
        chosenFilter = filter;
        SaveVariablesDialog(ask, true);
        const QString out = octave.upTo("MARK1");
        QVERIFY2(out.contains("error: " + target + " could not be saved: "), qPrintable(out));
        QVERIFY2(!out.contains("Saved variable(s) to"), qPrintable(out));
        QCOMPARE(disk.Files(), ask ? QStringList{file} : QStringList{});
        if (ask) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
            QVERIFY2(out.contains("The file was left as it was."), qPrintable(out));
        }
        SetOctaveInput(nullptr);
    }

    // With room, the new file takes the old one's place and its
    // permission bits.
    void replacedFileKeepsItsBits()
    {
        QTemporaryDir tmp;
        const QString target = tmp.filePath("old.mat");
        touch(target);
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        RealOctave octave;
        SetOctaveInput(&octave);
        SendOctaveCommand("addpath(" + OctaveStringExpr(VEXMIRA_SOURCE_DIR "/octave") + ",'-end');a=7;");
        CurrentOctaveDir = tmp.path();
        setWorkspace({"a"});
        chosenFiles = QStringList{target};
        SaveVariablesDialog(true, true);
        const QString out = octave.upTo("MARK1");
        QVERIFY2(out.contains("Saved variable(s) to\n" + target), qPrintable(out));
        QCOMPARE(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        SendOctaveCommand("disp(load(" + OctaveStringExpr(target) + ").a)");
        QVERIFY(octave.upTo("MARK2").contains("7\n"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.mat"});

        // A link stays a link: the file it leads to is replaced.
        QVERIFY(QDir().mkpath(tmp.filePath("real")));
        touch(tmp.filePath("real/data.mat"));
        // link.mat leads to real/data.mat. After the save, link.mat must still be a link and
        // data.mat must hold the new a. real must hold no leftover file.
        QVERIFY(QFile::link(tmp.filePath("real/data.mat"), tmp.filePath("link.mat")));
        chosenFiles = QStringList{tmp.filePath("link.mat")};
        SaveVariablesDialog(true, true);
        QVERIFY(octave.upTo("MARK3").contains("Saved variable(s) to\n" + tmp.filePath("link.mat")));
        QVERIFY(QFileInfo(tmp.filePath("link.mat")).isSymLink());
        SendOctaveCommand("disp(load(" + OctaveStringExpr(tmp.filePath("real/data.mat")) + ").a)");
        QVERIFY(octave.upTo("MARK4").contains("7\n"));
        QCOMPARE(QDir(tmp.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"data.mat"});
        SetOctaveInput(nullptr);
    }

    // Octave's save and rename with another user acting on the names in a
    // folder they share: a save.m put before Octave's own plays them, right
    // before the write or right after it. The check resolved the target's
    // link and renamed over the file it led to (root's), at that moment.
    void savedNeverThroughALink_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("the target made a link after the write") << "target" << true;
        QTest::newRow("a link where there was no target") << "target" << false;
        QTest::newRow("the temporary file's name made a link before the write") << "temp" << true;
    }
    // The shim save.m comes first on the path, so the command's save reaches it. It optionally
    // swaps the temporary name for a link to the secret before the builtin save runs, or swaps the
    // target afterwards, as VX_SWAP says. The secret must keep its 14 bytes, "root's secret\n", in
    // every row.
    void savedNeverThroughALink()
    {
        QFETCH(QString, swap);
        QFETCH(bool, targetExists);
        QTemporaryDir tmp;
        const QString secret = tmp.filePath("root-only"), shim = tmp.filePath("shim"), target = tmp.filePath("data.mat");
        QVERIFY(QDir().mkpath(shim));
        QFile secretFile(secret);
        QVERIFY(secretFile.open(QIODevice::WriteOnly) && secretFile.write("root's secret\n") > 0);
        secretFile.close();
        if (targetExists)
            touch(target);
        // Their moment: before Octave's own save (the temporary file's name)
        // or after it (the target's).
        QFile f(shim + "/save.m");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("function save (varargin)\n"
                "  [~, tmp] = system (['readlink ' varargin{2}]); tmp = strtrim (tmp);\n"
                "  if (isempty (tmp)) tmp = varargin{2}; endif\n"
                "  if (strcmp (getenv ('VX_SWAP'), 'temp'))\n"
                "    rename (tmp, [tmp '.aside']); symlink (getenv ('VX_SECRET'), tmp);\n"
                "  endif\n"
                "  evalin (\"caller\", sprintf (\"builtin ('save', %s);\", strjoin (cellfun (@(a) "
                "[\"'\" strrep(a, \"'\", \"''\") \"'\"], varargin, 'UniformOutput', false), ',')));\n"
                "  if (strcmp (getenv ('VX_SWAP'), 'target'))\n"
                "    [~, ~] = unlink (getenv ('VX_TARGET')); symlink (getenv ('VX_SECRET'), getenv ('VX_TARGET'));\n"
                "  endif\n"
                "endfunction\n");
        f.close();
        RealOctave octave;
        SetOctaveInput(&octave);
        // The swap kind and the paths reach the shim through environment variables.
        SendOctaveCommand("setenv('VX_SWAP'," + OctaveStringExpr(swap) + ");setenv('VX_SECRET'," + OctaveStringExpr(secret) +
                          ");setenv('VX_TARGET'," + OctaveStringExpr(target) + ");addpath(" + OctaveStringExpr(shim) +
                          ");addpath(" + OctaveStringExpr(VEXMIRA_SOURCE_DIR "/octave") + ",'-end');a=7;");
        CurrentOctaveDir = tmp.path();
        setWorkspace({"a"});
        chosenFiles = QStringList{target};
        SaveVariablesDialog(true, true);
        const QString out = octave.upTo("MARK1");
        // Octave is detached before the files are checked, so nothing more runs during the checks.
        SetOctaveInput(nullptr);
        QCOMPARE(QFile(secret).size(), qint64(14));
        QFile back(secret);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("root's secret\n"));
        // What took the target's place is the entry the rename moved there,
        // never the file a link led to.
        if (swap == "target") {
            QVERIFY2(out.contains("Saved variable(s) to"), qPrintable(out));
            QVERIFY(!QFileInfo(target).isSymLink());
        } else {
            QVERIFY(QFileInfo(target).isSymLink());
        }
    }

    void loadCommands_data()
    {
        // Quotes in the path are doubled inside '%1'. .bin, .fbin and .mat load from the file
        // alone, while .hdf5 and .fhdf5 both pass '-hdf5'. The format column is what
        // LoadFileFormat is expected to hold afterwards.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sentPattern");  // %1 stands for the file's path
        QTest::addColumn<QString>("format");
        QTest::newRow("bin carries the file alone") << "a.bin" << "Vexmira_LoadVars(load('%1'),'%1','-bin');\n" << "-bin";
        QTest::newRow("fbin") << "a.fbin" << "Vexmira_LoadVars(load('%1'),'%1','-fbin');\n" << "-fbin";
        QTest::newRow("mat, also v4, detected by Octave") << "a.mat" << "Vexmira_LoadVars(load('%1'),'%1','-mat-binary');\n" << "-mat-binary";
        QTest::newRow("hdf5") << "a.hdf5" << "Vexmira_LoadVars(load('-hdf5','%1'),'%1','-hdf5');\n" << "-hdf5";
        QTest::newRow("fhdf5 loads as hdf5") << "a.fhdf5" << "Vexmira_LoadVars(load('-hdf5','%1'),'%1','-hdf5');\n" << "-hdf5";
        QTest::newRow("quote in the name") << "it's.mat" << "Vexmira_LoadVars(load('%1'),'%1','-mat-binary');\n"
                                           << "-mat-binary";
    }
    void hostileVariableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("code in a name from a data file") << "system('touch pwned')%";
        QTest::newRow("a clear pattern") << "*";
        QTest::newRow("a line break") << "a\nb";
    }
    // A local recorder replaces rec for this test. The selection hook and DeleteVariablesDontShow
    // are set back by hand before the checks.
    void hostileVariableNames()
    {
        // Names go into commands bare: only plain identifiers are used.
        QFETCH(QString, name);
        RecordingOctave r;
        SetOctaveInput(&r);
        setWorkspace({name}, {name});
        VariableCommandHooks.SelectedVariableName = [name] { return name; };
        DeleteVariablesDontShow = true;
        DuplicateVariable();
        DeleteSelectedVariables();
        SetOctaveInput(nullptr);
        VariableCommandHooks.SelectedVariableName = nullptr;
        DeleteVariablesDontShow = false;
        for (const QString &w : r.texts())
            QVERIFY2(!w.contains(name), qPrintable(w));
    }

    // The test compares the sent command, the globals LoadFileName and LoadFileFormat, the awaited
    // refresh, and an OpenMany dialog with its caption.
    void loadCommands()
    {
        QFETCH(QString, file);
        QFETCH(QString, sentPattern);
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        touch(path);
        chosenFiles = QStringList{path};
        LoadVariablesDialog();
        QCOMPARE(rec.texts(), QStringList{sentPattern.arg(QString(path).replace("'", "''"))});
        QCOMPARE(LoadFileName, path);
        QCOMPARE(LoadFileFormat, format);
        QVERIFY(rec.anyAwaits());
        QCOMPARE(dialogs.value(0).kind, FileDialogRequest::OpenMany);
        QCOMPARE(dialogs.value(0).caption, QString("Load variable(s) from... "));
    }

    // Of the three chosen files, only the text file goes to the import hook, with a single blank
    // as the separator. The binary file and the missing one are skipped, and nothing is sent to
    // Octave. With Octave not running, not even the dialog opens.
    void loadOthers()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.csv"), binary = dir.filePath("image.png");
        touch(text);
        QFile b(binary);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(QByteArray("\x89PNG\0\0", 6));
        b.close();
        chosenFiles = QStringList{text, binary, dir.filePath("missing.mat")};
        LoadVariablesDialog();
        QCOMPARE(imported, QStringList{text + "| "});
        QVERIFY(rec.writes.isEmpty());

        rec.running = false;
        dialogs.clear();
        LoadVariablesDialog();
        QVERIFY(dialogs.isEmpty());
    }

    void userPaths_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("with notice") << false;
        QTest::newRow("silent") << true;
    }
    // The missing folder is dropped from UserDirs. The rest are added last first, so Octave's
    // addpath, which puts each folder in front, leaves u2 ahead of u3. The notice comes first
    // unless silent is set. An empty list sends nothing.
    void userPaths()
    {
        QFETCH(bool, silent);
        QTemporaryDir dir;
        const QString u2 = dir.filePath("u2"), u3 = dir.filePath("it's u3");
        QDir().mkpath(u2);
        QDir().mkpath(u3);
        UserDirs = QStringList{dir.filePath("u1 missing"), u2, u3};
        AddUserPaths(silent);
        QStringList expected{"addpath('" + QString(u3).replace("'", "''") + "');\n", "addpath('" + u2 + "');\n"};
        if (!silent)
            expected.prepend("disp('User paths are being added to Octave...');\n");
        QCOMPARE(rec.texts(), expected);
        QCOMPARE(UserDirs, (QStringList{u2, u3}));

        rec.clear();
        UserDirs.clear();
        AddUserPaths(silent);
        QVERIFY(rec.writes.isEmpty());
    }

    // op picks the call in requests(). A line feed forces the bracket form with char(10), and a
    // quote is doubled. Package names are quoted, so "a;disp(666)" stays one name and a trailing
    // blank is kept. A folder holding ':' is refused and nothing is sent. With every flag false,
    // install carries -nodeps and -local.
    void requests_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QStringList>("sent");
        const QString addNotice = "disp('Please be patient while loading the package...');\n";
        const QString remNotice = "disp('Please be patient while removing the package...');\n";
        QTest::newRow("path list") << 0 << QStringList{"Vexmira_PathList;\n"};
        QTest::newRow("package list") << 1 << QStringList{"Vexmira_PckList;\n"};
        QTest::newRow("package descriptions: the helper asks Octave itself")
            << 2 << QStringList{"Vexmira_gpd;\n"};
        QTest::newRow("configuration") << 3 << QStringList{"  Vexmira_ocnf;\n"};
        QTest::newRow("add path") << 4 << QStringList{"addpath('/p/it''s');\n"};
        QTest::newRow("remove path with a line feed") << 5 << QStringList{"rmpath(['/p/a' char(10) 'b']);\n"};
        QTest::newRow("install without dependency check, end marker skipped after an error")
            << 6
            << QStringList{addNotice, "pkg install  -nodeps -local '/p/it''s.tar.gz';Vexmira_pkgend('');\n",
                           "Vexmira_PckList;\n"};
        QTest::newRow("install global, verbose, no autoload option")
            << 7 << QStringList{addNotice, "pkg install  -global -verbose '/p/a.tar.gz';Vexmira_pkgend('');\n",
                                "Vexmira_PckList;\n"};
        QTest::newRow("install a name with a line feed in the call form")
            << 8
            << QStringList{addNotice,
                           "pkg('install','-nodeps','-local',['/p/a' char(10) 'b.tar.gz']);Vexmira_pkgend('');\n",
                           "Vexmira_PckList;\n"};
        QTest::newRow("uninstall through the helper that picks the scope")
            << 9 << QStringList{remNotice, "Vexmira_pkgrm('it''s');\n"};
        QTest::newRow("uninstall a name with a line feed")
            << 10 << QStringList{remNotice, "Vexmira_pkgrm(['a' char(10) 'b']);\n"};
        QTest::newRow("load quotes the caption: a;b cannot run b")
            << 11 << QStringList{"pkg load 'a;disp(666)'\n"};
        QTest::newRow("load keeps a trailing blank") << 12 << QStringList{"pkg load 'vx '\n"};
        QTest::newRow("unload of a name with a line feed") << 13 << QStringList{"pkg('unload',['a' char(10) 'b'])\n"};
        QTest::newRow("addpath of a folder holding ':' is refused") << 14 << QStringList{};
        QTest::newRow("rmpath of a folder holding ':' is refused") << 15 << QStringList{};
    }
    void requests()
    {
        QFETCH(int, op);
        QFETCH(QStringList, sent);
        switch (op) {
        case 0: RequestPathList(); break;
        case 1: RequestPackageList(); break;
        case 2: RequestPackageDescriptions(); break;
        case 3: RequestOctaveConfig(); break;
        case 4: AddOctavePath("/p/it's"); break;
        case 5: RemoveOctavePath("/p/a\nb"); break;
        case 6: InstallPackage("/p/it's.tar.gz", false, false, false, false); break;
        case 7: InstallPackage("/p/a.tar.gz", true, true, false, true); break;
        case 8: InstallPackage("/p/a\nb.tar.gz", false, false, false, false); break;
        case 9: UninstallPackage("it's"); break;
        case 10: UninstallPackage("a\nb"); break;
        case 11: LoadPackage("a;disp(666)", true); break;
        case 12: LoadPackage("vx ", true); break;
        case 13: LoadPackage("a\nb", false); break;
        case 14: QVERIFY(!AddOctavePath("/p/a:/etc")); break;
        case 15: QVERIFY(!RemoveOctavePath("/p/a:b")); break;
        }
        QCOMPARE(rec.texts(), sent);
        // Loading changes the workspace's functions: a refresh follows.
        QCOMPARE(rec.anyAwaits(), op >= 11 && op <= 13);
    }

    // The commands as the real Octave takes them, with hostile file and
    // folder names.
    void acceptedByOctave()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.filePath("it's\nodd ü");
        QVERIFY(QDir().mkpath(dir));
        QFile f(tmp.filePath("Vexmira_LoadVars.m"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("function Vexmira_LoadVars (s, varargin)\n  printf ('loaded:%s\\n', strjoin (sort (fieldnames (s))', ','));\nend\n");
        f.close();

        RealOctave octave;
        SetOctaveInput(&octave);
        SendOctaveCommand("addpath(" + OctaveStringExpr(tmp.path()) + ");");
        SendOctaveCommand("addpath(" + OctaveStringExpr(VEXMIRA_SOURCE_DIR "/octave") + ",'-end');");
        // The user's own packages are neither seen nor touched.
        SendOctaveCommand("pkg('prefix'," + OctaveStringExpr(tmp.filePath("pfx")) + "," + OctaveStringExpr(tmp.filePath("arch")) +
                          ");pkg('local_list'," + OctaveStringExpr(tmp.filePath("local.lst")) + ");pkg('global_list'," +
                          OctaveStringExpr(tmp.filePath("global.lst")) + ");");
        ChangeOctaveDir(dir);
        CurrentOctaveDir = dir;

        typed = "v";
        CreateBlankVariable();
        // The workspace list is set by hand to what Octave now holds, since the commands check
        // names against it.
        setWorkspace({"v"});
        RenameVariable("v");  // typed "v" is taken: refused
        typed = "w";
        RenameVariable("v");
        setWorkspace({"w"});
        selected = "w";
        DuplicateVariable();
        QString out = octave.upTo("MARK1");
        QVERIFY2(!out.contains("error"), qPrintable(out));
        SendOctaveCommand("printf('exist:%d%d%d\\n', exist('v'), exist('w'), exist('w_copy'))");
        // exist gives 1 for a variable and 0 for none, so "011" means v is gone and both w and
        // w_copy exist.
        QVERIFY(octave.upTo("MARK2").contains("exist:011"));

        setWorkspace({"w", "w_copy"});
        chosenFiles = QStringList{dir + "/data.fhdf5"};
        chosenFilter = 5;
        SaveVariablesDialog(true, true);
        SaveVariablesDialog(false, true);
        out = octave.upTo("MARK3");
        QVERIFY2(!out.contains("error"), qPrintable(out));
        QVERIFY(QFile::exists(dir + "/data.fhdf5"));
        QVERIFY(QFile::exists(dir + "/VariableSnapshot1.mat"));

        for (const QString &file : {dir + "/data.fhdf5", dir + "/VariableSnapshot1.mat"}) {
            // LoadOptionForFile picks the load option from the file's extension, the same for both
            // the fhdf5 and the mat file.
            LoadVariablesFromFile(file, LoadOptionForFile(file));
            out = octave.upTo("MARK4");
            QVERIFY2(out.contains("loaded:w,w_copy"), qPrintable(out));
        }

        setWorkspace({"w", "w_copy"}, {"w", "w_copy"});
        DeleteSelectedVariables();
        SendOctaveCommand("printf('exist:%d%d\\n', exist('w'), exist('w_copy'))");
        QVERIFY(octave.upTo("MARK5").contains("exist:00"));

        // Not the current folder: Octave never removes that one from the path.
        const QString lib = tmp.filePath("lib it's\nx");
        QVERIFY(QDir().mkpath(lib));
        const QString onPath = "printf('onpath:%d\\n', any(strcmp(strsplit(path(), pathsep()), " + OctaveStringExpr(lib) + ")))";
        AddOctavePath(lib);
        SendOctaveCommand(onPath);
        QVERIFY(octave.upTo("MARK6").contains("onpath:1"));
        RemoveOctavePath(lib);
        SendOctaveCommand(onPath);
        out = octave.upTo("MARK7");
        QVERIFY2(out.contains("onpath:0"), qPrintable(out));

        // A package file that is not there: Octave names it whole.
        InstallPackage(dir + "/it's.tar.gz", false, false, false, false);
        out = octave.upTo("MARK8");
        QVERIFY2(out.contains("file not found: " + dir + "/it's.tar.gz"), qPrintable(out));
        QVERIFY2(!out.contains("Package installation finished."), qPrintable(out));
        // The quote in the package name reaches Octave intact, as the message shows.
        UninstallPackage("nosuch'pkg");
        out = octave.upTo("MARK9");
        QVERIFY2(out.contains("package nosuch'pkg is not installed"), qPrintable(out));
        SetOctaveInput(nullptr);
    }
};

// QTEST_GUILESS_MAIN creates only a core application, which is enough here since no widgets are
// made.
QTEST_GUILESS_MAIN(TestVariableCommands)
#include "test_variablecommands.moc"
