// The viewer's commands: their exact texts, and each one run by the real
// Octave, the viewer helpers' replies arriving through vcom and read into
// the models.
#include "workspace/viewercommands.h"
#include "workspace/viewermodels.h"
#include "griddump.h"
#include "workspacefixture.h"

#include "core/appsession.h"
#include "core/globalvariables.h"
#include "core/variablecommands.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QtTest>

namespace {

// Swap and paste build their temporary variable names from this time. Minutes 34, seconds 56 and
// milliseconds 789 give the suffix 3456789 seen in the expected texts.
const QTime kNoon(12, 34, 56, 789);

} // namespace

class TestViewerCommands : public QObject
{
    Q_OBJECT

    TWorkspaceOctave octave;
    // The viewer kind and sparseness of the request now waiting. The loader builds its model from
    // them when a reply arrives.
    int pendingKind = vkNone;
    bool pendingSparse = false;
    QStringList grids;  // each reply's grid as text
    QStringList files;  // each reply's file name

    // Sends the open request of expression and waits for its grid.
    QString view(const QString &expression, const QString &cls, bool sparse, const QString &format)
    {
        // The kind comes from the class, as the variable list would give it. An empty command is
        // never run and returns "<nothing sent>".
        pendingKind = ViewerKindOf(cls);
        pendingSparse = sparse;
        const int before = grids.size();
        const QString command = ViewerOpenCommand(pendingKind, expression, format);
        if (command.isEmpty())
            return QStringLiteral("<nothing sent>");
        octave.Run(command);
        (void)QTest::qWaitFor([&] { return grids.size() != before; }, 10000);
        // The wait lasts at most ten seconds. The size check then picks the newest grid or "<no
        // reply>", so the wait's own result is not needed.
        return grids.size() > before ? grids.last() : QStringLiteral("<no reply>");
    }

private slots:
    void initTestCase()
    {
        // One Octave process serves every test function in this class, so rows that need a clean
        // workspace clear it themselves.
        QVERIFY(octave.Start());
        // Each reply hands the loader a kind and a file. ViewerKindCurrent keeps the kind the test
        // set, and any other kind replaces it.
        SetViewerLoader([this](int kind, const QString &file) {
            if (kind != ViewerKindCurrent)
                pendingKind = kind;
            auto m = CreateViewerModel(pendingKind, pendingSparse);
            // The tester checks the new model's consistency while it loads and reports failures
            // through QtTest.
            QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            const TViewerLoadResult r = m->LoadFile(file);
            // The reply's file is removed once it is loaded. A load that fails or stays incomplete
            // is recorded as "<bad: ...>" with its problem, so the comparison shows why.
            QFile::remove(file);
            files << file;
            grids << (r.Ok && r.Complete ? GridDump(*m) : QStringLiteral("<bad: ") + r.Problem + QLatin1Char('>'));
        });
    }
    void cleanupTestCase()
    {
        // The loader is cleared before Octave stops, so no late reply reaches this object.
        SetViewerLoader({});
        octave.Stop();
    }

    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        // Each format name maps to a format string; hex gets the same "1.4f" as none.
        QTest::newRow("none") << "none" << "1.4f";
        QTest::newRow("rational") << "rational" << "r";
        QTest::newRow("long e") << "long e" << "1.15e";
        QTest::newRow("short g") << "short g" << "g";
        QTest::newRow("short G") << "short G" << "1.4G";
        QTest::newRow("long G") << "long G" << "1.15G";
        QTest::newRow("hex") << "hex" << "1.4f";
        // "user" returns false and leaves the string empty. The lookup is case sensitive, as "Long
        // G" shows.
        QTest::newRow("user is the caller's") << "user" << "";
        QTest::newRow("unknown") << "Long G" << "";
    }
    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        QString f;
        // The return value is true exactly when the row expects a format.
        QCOMPARE(NumberFormatForName(name, &f), !format.isEmpty());
        QCOMPARE(f, format);
    }

    void commandTexts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // The blanks around the format are dropped. Numeric commands end with ";". Char and struct
        // commands take no format and end with ";" and a line break. Cell commands take the format
        // and end with a line break but no ";".
        QTest::newRow("open numeric") << ViewerOpenCommand(vkNumeric, "a", " 1.4f ") << "Vexmira_view(who,'Vexmira_DataView','a','1.4f');";
        QTest::newRow("open char") << ViewerOpenCommand(vkChar, "t", "x") << "Vexmira_view(who,'Vexmira_ChView','t');\n";
        QTest::newRow("open struct") << ViewerOpenCommand(vkStruct, "s", "x") << "Vexmira_view(who,'Vexmira_StView','s');\n";
        QTest::newRow("open cell") << ViewerOpenCommand(vkCell, "c", "1.4f") << "Vexmira_view(who,'Vexmira_CellView','c','1.4f')\n";
        // Each single quote in the format is doubled, so the whole text stays one Octave string
        // literal and no second statement is formed.
        QTest::newRow("format with a quote is quoted")
            << ViewerOpenCommand(vkNumeric, "a", "1.4f');disp('x") << "Vexmira_view(who,'Vexmira_DataView','a','1.4f'');disp(''x');";
        // A line break becomes char(10) inside a concatenation, so the command stays on one line.
        QTest::newRow("format with a line break stays one line")
            << ViewerOpenCommand(vkNumeric, "a", "d\nx") << "Vexmira_view(who,'Vexmira_DataView','a',['d' char(10) 'x']);";
        QTest::newRow("no kind sends nothing") << ViewerOpenCommand(vkNone, "f", "d") << "";
        // An expression with a line break is refused outright rather than quoted.
        QTest::newRow("expression with line break") << ViewerOpenCommand(vkNumeric, "a\nb", "d") << "";
        QTest::newRow("refresh numeric") << ViewerRefreshCommand(vkNumeric, "a", "1.4e") << "Vexmira_view(who,'Vexmira_DataView','a','1.4e');";
        // An integer refresh ignores the given format and passes an empty string and 'd' instead.
        // Char and struct refreshes pass the format they are given, even when it is empty.
        QTest::newRow("refresh integer") << ViewerRefreshCommand(vkInteger, "i", "1.4e") << "Vexmira_view(who,'Vexmira_DataView','i','','d');";
        QTest::newRow("refresh char") << ViewerRefreshCommand(vkChar, "t", "") << "Vexmira_view(who,'Vexmira_ChView','t','');";
        QTest::newRow("refresh cell") << ViewerRefreshCommand(vkCell, "c", "g") << "Vexmira_view(who,'Vexmira_CellView','c','g');";
        QTest::newRow("refresh struct") << ViewerRefreshCommand(vkStruct, "s", "") << "Vexmira_view(who,'Vexmira_StView','s','');";
        // CutCommands returns an echo of the zeroing statement, then the statement itself. The
        // rectangle lists first row, first column, last row and last column, so {2,3,4,5} zeroes
        // rows 2 to 4 and columns 3 to 5, a 3x3 block.
        QTest::newRow("cut echo") << CutCommands("a", {2, 3, 4, 5}).value(0) << "disp('a(2:4,3:5)=zeros(3,3);')";
        QTest::newRow("cut zero") << CutCommands("a", {2, 3, 4, 5}).value(1) << "a(2:4,3:5)=zeros(3,3);";
        QTest::newRow("cut echo of a quoted field") << CutCommands("s.('a b')", {1, 1, 1, 1}).value(0)
                                                    << "disp('s.(''a b'')(1:1,1:1)=zeros(1,1);')";
        // The last two numbers are the grid's row and column counts. Rows 2 to 3 span all four
        // columns, so those whole rows go; {1,1,5,2} spans all five rows, so columns 1 to 2 go.
        QTest::newRow("delete rows") << DeleteCommand(vkNumeric, false, "a", {2, 1, 3, 4}, 5, 4) << "a(2:3,:)=[];";
        QTest::newRow("delete columns") << DeleteCommand(vkNumeric, false, "a", {1, 1, 5, 2}, 5, 4) << "a(:,1:2)=[];";
        // A block that spans neither every row nor every column gives no command.
        QTest::newRow("delete middle block") << DeleteCommand(vkNumeric, false, "a", {2, 2, 3, 3}, 5, 4) << "";
        // When the block covers the whole grid, the rows are deleted.
        QTest::newRow("whole grid deletes rows") << DeleteCommand(vkCell, false, "c", {1, 1, 2, 2}, 2, 2) << "c(1:2,:)=[];";
        // For a struct the rows are fields, so deleting whole rows is refused. Whole columns are
        // elements and can go, as the next row shows.
        QTest::newRow("struct rows are fields: refused")
            << DeleteCommand(vkStruct, false, "s", {1, 1, 1, 1}, 2, 1) << "";
        QTest::newRow("struct element columns") << DeleteCommand(vkStruct, false, "s", {1, 2, 2, 2}, 2, 3) << "s(:,2:2)=[];";
        QTest::newRow("sparse list: refused") << DeleteCommand(vkNumeric, true, "z", {1, 2, 3, 2}, 3, 2) << "";
        // The temporary holds one column while the other column is copied over it, and it is
        // cleared at the end.
        QTest::newRow("swap columns") << SwapCommand("a", true, 1, 3, kNoon)
                                      << "___Vexmiratmpvar_3456789=a(:,1);a(:,1)=a(:,3);a(:,3)=___Vexmiratmpvar_3456789;"
                                         "clear ___Vexmiratmpvar_3456789;";
        QTest::newRow("swap rows") << SwapCommand("a", false, 2, 1, kNoon)
                                   << "___Vexmiratmpvar_3456789=a(2,:);a(2,:)=a(1,:);a(1,:)=___Vexmiratmpvar_3456789;"
                                      "clear ___Vexmiratmpvar_3456789;";
        // The file's quote is doubled. The far corner, row 2 plus the loaded rows minus one, is
        // assigned first so the variable grows, and then the block is written. The cleanup clears
        // the temporary and deletes the file even when the load fails.
        QTest::newRow("paste") << PasteCommand("a", 2, 3, "/t/it's.tmp", kNoon)
                               << "unwind_protect ___vexmira_tmpvar_3456789=load('-ascii','/t/it''s.tmp');"
                                  "a(2+rows(___vexmira_tmpvar_3456789)-1,3+columns(___vexmira_tmpvar_3456789)-1)="
                                  "___vexmira_tmpvar_3456789(end);"
                                  "a(2:2+rows(___vexmira_tmpvar_3456789)-1,3:3+columns(___vexmira_tmpvar_3456789)-1)="
                                  "___vexmira_tmpvar_3456789;unwind_protect_cleanup clear('___vexmira_tmpvar_3456789');"
                                  "delete('/t/it''s.tmp'); end_unwind_protect";
    }
    void commandTexts()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    // The variable a tab's expression reads, which the workspace must hold.
    void variableOfAnExpression_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("variable");
        // The variable is the leading identifier after blanks are trimmed. It may start with an
        // underscore and hold digits, while a bracket or a digit first gives an empty name.
        QTest::newRow("name") << "qw" << "qw";
        QTest::newRow("cell element") << "c{2,1}" << "c";
        QTest::newRow("struct array field") << "s(2).a" << "s";
        QTest::newRow("field that is no identifier") << "q.('a b')" << "q";
        QTest::newRow("underscores and digits") << " _x2(1) " << "_x2";
        QTest::newRow("no leading name") << "(a)" << "";
        QTest::newRow("digit first") << "2a" << "";
    }
    void variableOfAnExpression()
    {
        QFETCH(QString, expression);
        QTEST(ViewerVariableOf(expression), "variable");
    }

    // Whether a tab's element is still in the variable the snapshot lists,
    // checked against what the real Octave can index. Rows that the
    // snapshot cannot tell pass and are not asked of Octave.
    void elementWithinTheVariable_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("within");
        QTest::addColumn<bool>("known"); // the snapshot can tell
        QTest::newRow("the variable itself") << "c={1,2};" << "c" << true << true;
        QTest::newRow("cell element within") << "c={1,2};" << "c{1,2}" << true << true;
        // Each brace index is compared with its dimension. A single linear index is compared with
        // the element count, which is 6 for 2x3, so {6} is within and {7} is beyond.
        QTest::newRow("cell shrunk below the element") << "c={1,2};" << "c{1,5}" << false << true;
        QTest::newRow("row beyond the rows") << "c=cell(2,3);" << "c{3,1}" << false << true;
        QTest::newRow("linear index within") << "c=cell(2,3);" << "c{6}" << true << true;
        QTest::newRow("linear index beyond") << "c=cell(2,3);" << "c{7}" << false << true;
        // The last index covers every dimension after it: 3 columns times 2 pages gives 6, so
        // c{2,6} is within.
        QTest::newRow("last index counts the dimensions after it") << "c=cell(2,3,2);" << "c{2,6}" << true << true;
        QTest::newRow("three dimensions beyond") << "c=cell(2,3,2);" << "c{1,1,3}" << false << true;
        QTest::newRow("empty cell") << "c={};" << "c{1,1}" << false << true;
        // Braces apply only to a cell, and a field applies only to a structure.
        QTest::newRow("brace on a number") << "c=5;" << "c{1,1}" << false << true;
        QTest::newRow("brace on a structure") << "c=struct('a',1);" << "c{1}" << false << true;
        QTest::newRow("field of a structure") << "s=struct('a',1);" << "s.a" << true << true;
        QTest::newRow("field of a number") << "s=5;" << "s.a" << false << true;
        QTest::newRow("structure array element beyond") << "s=struct('a',{1,2});" << "s(3).a" << false << true;
        QTest::newRow("structure array element within") << "s=struct('a',{1,2});" << "s(2).a" << true << true;
        QTest::newRow("blanks around the index") << "c={1,2};" << " c{ 1 , 5 } " << false << true;
        // Deeper levels, unknown fields and indices that are not numbers are beyond what the class
        // and size can tell. Such rows pass as within, and Octave is not asked.
        QTest::newRow("deeper level: not known") << "c={1,{2}};" << "c{1,2}{3}" << true << false;
        QTest::newRow("missing field: not known") << "s=struct('a',1);" << "s.b" << true << false;
        QTest::newRow("index that is no number: not known") << "c={1,2};k=5;" << "c{1,k}" << true << false;
    }
    void elementWithinTheVariable()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expression);
        QFETCH(bool, within);
        QFETCH(bool, known);
        // Everything is cleared first, so no variable from an earlier row stays.
        octave.Run(QStringLiteral("clear all;") + setup);
        const QString name = ViewerVariableOf(expression);
        // Class and size are read from Octave in the form the snapshot lists them, with the size
        // joined by x, as in 2x3x2.
        const QString cls = octave.Value(QStringLiteral("class(%1)").arg(name));
        const QString size = octave.Value(QStringLiteral("strjoin(arrayfun(@num2str,size(%1),'UniformOutput',false),'x')").arg(name));
        QCOMPARE(ViewerElementWithin(expression, cls, size), within);
        if (known) {
            // Octave evaluates the expression inside try, and ok__ becomes 0 if the indexing
            // fails, so it must agree with the within answer.
            octave.Run(QStringLiteral("ok__=1;try,x__=%1;catch,ok__=0;end;").arg(expression));
            QCOMPARE(octave.Value(QStringLiteral("ok__")), within ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    void editRules()
    {
        // Only numeric and integer grids that are not sparse accept cell edits.
        QVERIFY(CanEditCells(vkNumeric, false));
        QVERIFY(CanEditCells(vkInteger, false));
        QVERIFY(!CanEditCells(vkNumeric, true));
        QVERIFY(!CanEditCells(vkChar, false));
        QVERIFY(!CanEditCells(vkCell, false));
        QVERIFY(!CanEditCells(vkLogical, false));
    }

    void matExportName()
    {
        WorkspaceVariables.clear();
        // The sibling file's three paths appear in the command below, each single quote doubled
        // like those of the target path. With no tmp_var_name in the workspace, the first name is
        // tmp_var_name1, and it is cleared in the cleanup part.
        const TSiblingFile temp{"/proc/9/fd/7", "/proc/9/fd/6/.vexmira-save-1", "/proc/9/fd/6/o'k.mat"};
        // The temporary variable goes in the cleanup, after an interrupt too.
        QCOMPARE(MatExportCommand("s(2).a", "/d/o'k.mat", temp),
                 QStringLiteral("unwind_protect,Vexmira_quiet(true);try,tmp_var_name1=s(2).a;save('-mat7-binary','/proc/9/fd/7',"
                                "\"tmp_var_name1\");catch,end;Vexmira_savecheck('/proc/9/fd/7',"
                                "'/proc/9/fd/6/.vexmira-save-1','/proc/9/fd/6/o''k.mat','/d/o''k.mat',{'tmp_var_name1'},"
                                "'-mat7-binary',{'s(2).a saved to /d/o''k.mat as tmp_var_name1'});unwind_protect_cleanup,"
                                "clear('tmp_var_name1');Vexmira_savecheck('/proc/9/fd/6/.vexmira-save-1');"
                                "Vexmira_quiet(false);end_unwind_protect"));
        // Once tmp_var_name1 is listed in the workspace, the export uses the next number,
        // tmp_var_name2.
        TVariable v;
        v.Name = QStringLiteral("tmp_var_name1");
        WorkspaceVariables << v;
        QVERIFY(MatExportCommand("a", "/d/x.mat", temp).contains(QStringLiteral(",tmp_var_name2=a;")));
        // A default-constructed sibling file gives no command at all.
        QVERIFY(MatExportCommand("a", "/d/x.mat", TSiblingFile()).isEmpty());
        WorkspaceVariables.clear();
    }

    // ---- the real Octave --------------------------------------------------

    void realReplies_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("grid");
        // A grid's first line holds the column headers after an empty corner cell, and each later
        // line starts with its row label.
        QTest::newRow("double") << "a=[1 2.5;-3 NaN];" << "a" << "double" << false << "1.4f"
                                << "|1|2\n1| 1.0000| 2.5000\n2| -3.0000| NaN";
        QTest::newRow("double long e") << "a=[1 -2];" << "a" << "double" << false << "1.2e" << "|1|2\n1| 1.00e+00| -2.00e+00";
        QTest::newRow("rational") << "a=[0.5 1/3 Inf];" << "a" << "double" << false << "r" << "|1|2|3\n1| 1/2| 1/3| Inf";
        // The quoted format stays one string, so Octave still prints pi as 3.1416 and no disp
        // output comes back.
        QTest::newRow("bad format falls back") << "a=pi;" << "a" << "double" << false << "1.4f');disp('x"
                                               << "|1\n1| 3.1416";
        QTest::newRow("int8") << "i=int8([-128 127]);" << "i" << "int8" << false << "d" << "|1|2\n1| -128| 127";
        // The largest uint64 arrives with all 20 of its digits.
        QTest::newRow("uint64 max") << "u=intmax('uint64');" << "u" << "uint64" << false << "d"
                                    << "|1\n1| 18446744073709551615";
        QTest::newRow("logical") << "l=[true false];" << "l" << "logical" << false << "d" << "|1|2\n1|True|False";
        QTest::newRow("complex") << "z=[1+2i 3-4i];" << "z" << "double" << false << "1.1f" << "|1|2\n1| 1.0+2.0j| 3.0-4.0j";
        // A sparse grid lists its nonzero entries as row, column and value, here in column order:
        // (2,1) first, then (1,2).
        QTest::newRow("sparse") << "sp=sparse([0 5;7 0]);" << "sp" << "double" << true << "g"
                                << "Row|Column|Value\n2|1| 7\n1|2| 5";
        QTest::newRow("char") << "t=['ab ';'cd!'];" << "t" << "char" << false << "" << "|String\n1| ab \n2| cd!";
        // The line break inside the string shows as a blank within a single row.
        QTest::newRow("char with a line break") << "t=\"x\\ny\";" << "t" << "char" << false << ""
                                                << "|String\n1| x y";
        // A number is shown with its class in parentheses; other elements are shown as their size
        // and class in brackets.
        QTest::newRow("nested cell") << "c={1,'abc';{2},struct('a',1)};" << "c" << "cell" << false << "1.4f"
                                     << "|1|2\n1| 1.0000 (double)| [1x3 char]\n2| [1x1 cell]| [1x1 struct]";
        QTest::newRow("cell element") << "c={1,'abc';{2,'x'},3};" << "c{2,1}" << "cell" << false << "1.4f"
                                      << "|1|2\n1| 2.0000 (double)| [1x1 char]";
        // A struct array lists its fields as rows and its elements as columns, with each cell
        // giving the class.
        QTest::newRow("struct array") << "s=struct('a',{1,2,3},'b','x');" << "s" << "struct" << false << ""
                                      << "|1|2|3\n a|double|double|double\n b|char|char|char";
        QTest::newRow("struct array element field") << "s=struct('a',{1,[2 3],4});" << "s(2).a" << "double" << false
                                                    << "1.1f" << "|1|2\n1| 2.0| 3.0";
        QTest::newRow("field with a blank") << "q=struct();q.('a b')=int16(7);" << "q.('a b')" << "int16" << false
                                            << "d" << "|1\n1| 7";
    }
    void realReplies()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expression);
        QFETCH(QString, cls);
        QFETCH(bool, sparse);
        QFETCH(QString, format);
        QFETCH(QString, grid);
        octave.Run(setup);
        QCOMPARE(view(expression, cls, sparse, format), grid);
        // Nothing else came back from Octave for the request.
        QCOMPARE(octave.Replies(), QStringList());
    }

    void refreshFormsAccepted()
    {
        octave.Run(QStringLiteral("i=int8([1 2]);t='hi';sx.x=1;"));
        // Set first for any reply that keeps the current kind.
        pendingKind = vkInteger;
        const int before = grids.size();
        octave.Run(ViewerRefreshCommand(vkInteger, "i", "1.4f"));
        octave.Run(ViewerRefreshCommand(vkChar, "t", ""));
        octave.Run(ViewerRefreshCommand(vkStruct, "sx", ""));
        // Waits until all three replies have arrived; they are read in the order the commands were
        // run.
        QTRY_COMPARE(grids.size(), before + 3);
        QCOMPARE(grids.at(before), QStringLiteral("|1|2\n1| 1| 2"));
        QCOMPARE(grids.at(before + 1), QStringLiteral("|String\n1| hi"));
        QCOMPARE(grids.at(before + 2), QStringLiteral("|\n x|double"));
    }

    void limitsInOctave()
    {
        octave.Run(QStringLiteral("big=zeros(5001,2);"));
        QString g = view("big", "double", false, "d");
        // 5001 rows arrive as 5000 line breaks, meaning the header line plus 5000 data rows, so
        // one row is left out.
        QCOMPARE(g.count(QLatin1Char('\n')), 5000);
    }

    // ---- edits applied to real variables -----------------------------------

    void edits_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cut") << "a=magic(4);" << CutCommands("a", {2, 3, 3, 4}).value(1) << "mat2str(a)"
                             << "[16 2 3 13;5 11 0 0;9 7 0 0;4 14 15 1]";
        QTest::newRow("delete rows") << "a=magic(3);" << DeleteCommand(vkNumeric, false, "a", {2, 1, 3, 3}, 3, 3)
                                     << "mat2str(a)" << "[8 1 6]";
        QTest::newRow("delete columns") << "a=magic(3);" << DeleteCommand(vkNumeric, false, "a", {1, 2, 3, 2}, 3, 3)
                                        << "mat2str(a)" << "[8 6;3 7;4 2]";
        QTest::newRow("swap columns") << "a=[1 2 3;4 5 6];" << SwapCommand("a", true, 1, 3, kNoon) << "mat2str(a)"
                                      << "[3 2 1;6 5 4]";
        QTest::newRow("swap rows leaves no temporary") << "a=[1 2;3 4];" << SwapCommand("a", false, 1, 2, kNoon)
                                                       << "[mat2str(a) ' ' num2str(exist('___Vexmiratmpvar_3456789'))]"
                                                       << "[3 4;1 2] 0";
        QTest::newRow("struct element delete") << "s=struct('a',{1,2,3});"
                                               << DeleteCommand(vkStruct, false, "s", {1, 2, 1, 2}, 1, 3)
                                               << "mat2str(size(s))" << "[1 2]";
    }
    void edits()
    {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(QString, result);
        // An empty command would pass without testing anything, so each row must produce one.
        QVERIFY(!command.isEmpty());
        octave.Run(setup);
        const QString out = octave.Run(command);
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        // The expected text is the value after the edit. For example, magic(4) with rows 2 to 3
        // and columns 3 to 4 zeroed.
        QTEST(octave.Value(result), "expected");
    }

    void pasteGrowsAndRemovesItsFile()
    {
        octave.Run(QStringLiteral("a=zeros(2);"));
        QString file, cls, error;
        // The tab-separated text with CRLF line endings is written into the temp scripts folder,
        // and the file's name is returned.
        QVERIFY(WritePasteFile(QStringLiteral(" 1\t 2\r\n 3\t 4"), AppSession->TempScriptsFolder(), &file, &cls, &error));
        QVERIFY(file.startsWith(AppSession->TempScriptsFolder()));
        // Pasting a 2x2 block at row 2, column 2 puts its far corner at (3,3), so a grows from 2x2
        // to 3x3.
        const QString out = octave.Run(PasteCommand("a", 2, 2, file, kNoon));
        QVERIFY2(!out.contains(QLatin1String("error")), qPrintable(out));
        QCOMPARE(octave.Value("mat2str(a)"), QStringLiteral("[0 0 0;0 1 2;0 3 4]"));
        // The cleanup deleted the file after the load succeeded.
        QVERIFY(!QFile::exists(file));
    }

    void failedPasteLeavesNoFile()
    {
        octave.Run(QStringLiteral("a=zeros(2);"));
        QString file, cls, error;
        // Text that is not numbers is still written; it is the load in Octave that fails.
        QVERIFY(WritePasteFile(QStringLiteral("not numbers at all"), AppSession->TempScriptsFolder(), &file, &cls, &error));
        const QString out = octave.Run(PasteCommand("a", 1, 1, file, kNoon));
        // The cleanup still runs after the failed load: the file is gone, no temporary is left and
        // a is unchanged.
        QVERIFY(out.contains(QLatin1String("error")));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(octave.Value("num2str(exist('___vexmira_tmpvar_3456789'))"), QStringLiteral("0"));
        QCOMPARE(octave.Value("mat2str(a)"), QStringLiteral("[0 0;0 0]"));

        // A folder that cannot take the file leaves nothing and says why.
        QVERIFY(!WritePasteFile(QStringLiteral("1"), octave.temp->path("missing"), &file, &cls, &error));
        QVERIFY(!error.isEmpty());
    }

    void matExportLoadsBack()
    {
        WorkspaceVariables.clear();
        TVariable v;
        v.Name = QStringLiteral("tmp_var_name1");
        // With tmp_var_name1 listed, the export must save under tmp_var_name2.
        WorkspaceVariables << v;
        octave.Run(QStringLiteral("s=struct('a',{1,[5 6]});"));
        // The file name holds a quote and a blank, so quoting is checked on a real path.
        const QString file = octave.workDir + QStringLiteral("/it's a.mat");
        TSiblingFile temp;
        // PrepareCheckedSave fills in the sibling file that the export command needs.
        QVERIFY(PrepareCheckedSave(file, &temp));
        const QString out = octave.Run(MatExportCommand("s(2).a", file, temp));
        QVERIFY2(out.contains(QStringLiteral("s(2).a saved to ") + file + QStringLiteral(" as tmp_var_name2")),
                 qPrintable(out));
        // Loading the file back gives the saved element under tmp_var_name2.
        QCOMPARE(octave.Value("mat2str(load(" + OctaveStringExpr(file) + ").tmp_var_name2)"), QStringLiteral("[5 6]"));
        // The export's cleanup removed the temporary variable from the workspace.
        QCOMPARE(octave.Value("num2str(exist('tmp_var_name2'))"), QStringLiteral("0"));
        WorkspaceVariables.clear();
    }
};

QTEST_GUILESS_MAIN(TestViewerCommands)
#include "test_viewercommands.moc"
