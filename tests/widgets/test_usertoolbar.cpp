// The user toolbar: placeholder expansion (checked against the real Octave
// for the quoted forms), the usertoolbar section of local.ini, the context
// menu and the add/edit dialog answered through the dialog seam.
#include "../common/octavepeers.h"

#include "core/commandtable.h"
#include "core/globalvariables.h"
#include "core/tinifile.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "widgets/usertoolbar.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using Values = QMap<QString, QString>; // placeholder name -> value
// The alias lets the map type go through Q_DECLARE_METATYPE, whose macro argument would otherwise
// be split at the comma in QMap<QString, QString>.
Q_DECLARE_METATYPE(Values)

namespace {
// All ten placeholders, which everyPlaceholderAnyCase checks in lower and upper case.
const TUserPlaceholder AllPlaceholders[] = {
    TUserPlaceholder::SelectedVar, TUserPlaceholder::Variables,
    TUserPlaceholder::SelectedDirFiles, TUserPlaceholder::Files,
    TUserPlaceholder::ActiveScriptFull, TUserPlaceholder::ActiveScript,
    TUserPlaceholder::SelectedHistoryText, TUserPlaceholder::SelectedScriptText,
    TUserPlaceholder::SelectedConsoleText, TUserPlaceholder::ViewedVariable,
};

// The lambda keeps its own copy of the map and looks each placeholder up by name. A name missing
// from the map yields an empty string, which is how nothing selected turns plot($selectedvar) into
// plot().
TUserPlaceholderProvider providerOf(const Values &values)
{
    return [values](TUserPlaceholder p) { return values.value(UserPlaceholderName(p)); };
}

struct Seam {
    // Installs the function as the dialog handler for the Seam's lifetime, and the tests do their
    // dialog clicks inside it. The destructor installs an empty handler, so a later dialog does
    // not reach this lambda or the locals it captured.
    explicit Seam(std::function<void(QDialog &)> work) { SetDialogHandler(std::move(work)); }
    ~Seam() { SetDialogHandler({}); }
};

// One button as the tests see it: caption, raw command and picture index. operator== lets QCOMPARE
// compare whole lists.
struct Row {
    QString caption, command;
    int image;
    bool operator==(const Row &o) const
    {
        return caption == o.caption && command == o.command && image == o.image;
    }
};

}
// Declared at global scope, where Q_DECLARE_METATYPE must stand, so QList<Row> can serve as a data
// column.
Q_DECLARE_METATYPE(QList<Row>)
namespace {

// Reads each button's text, Command and ImageIndex in toolbar order.
QList<Row> rowsOf(const Tmytoolbar &bar)
{
    QList<Row> rows;
    for (const Tmytoolbutton *b : bar.Buttons())
        rows << Row{b->text(), b->Command, b->ImageIndex};
    return rows;
}

// Decimal UTF-16 code units separated by blanks; it's gives 105 116 39 115. Inside char([...])
// this rebuilds the expected value in Octave without quoting it.
QString codes(const QString &s)
{
    QStringList n;
    for (const QChar c : s)
        n << QString::number(c.unicode());
    return n.join(' ');
}
}

class TestUserToolbar : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so a provider or Octave input set by one test
    // does not reach the next.
    void init()
    {
        SetUserPlaceholderProvider({});
        SetOctaveInput(nullptr);
    }

    void expand_data();
    void expand();
    void everyPlaceholderAnyCase();
    void providerAskedOnlyForPresentPlaceholders();
    void quotedValuesReachOctaveIntact();

    void sectionRoundTrip();
    void countBuildsOnlyStoredButtons_data();
    void countBuildsOnlyStoredButtons();
    void emptyCommandSendsEmptyLine();
    void removedButtonRenumbersSection();

    void clickSendsExpandedCommandFlagged();
    void menuOffersWhatFitsThePress();
    void formAddPaths();
    void formRefusesLineBreaks_data();
    void formRefusesLineBreaks();
    void formEditPaths_data();
    void formEditPaths();
    void pictureChooserMarksOne();
    void picturesAreDistinct();
};

void TestUserToolbar::expand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("expected");

    QTest::newRow("list of selected variables")
        << "plot($selectedvar)" << Values{{"$selectedvar", "a,b"}} << "plot(a,b)";
    QTest::newRow("nothing selected") << "plot($selectedvar)" << Values{} << "plot()";
    QTest::newRow("all files") << "disp({$files})" << Values{{"$files", "x.m,y.m,z.txt"}}
                               << "disp({x.m,y.m,z.txt})";
    QTest::newRow("full path before tab caption, in capitals")
        << "run('$ACTIVESCRIPTFULL'); disp('$activescript')"
        << Values{{"$activescriptfull", "/w/run.m"}, {"$activescript", "*run"}}
        << "run('/w/run.m'); disp('*run')";
    QTest::newRow("several in one command")
        << "save('$viewedvariable.mat', $selectedvar); % $files"
        << Values{{"$viewedvariable", "m"}, {"$selectedvar", "a"}, {"$files", "f.m"}}
        << "save('m.mat', a); % f.m";
    // Expansion makes one pass: a value that looks like a placeholder is copied as it is.
    QTest::newRow("value holding a placeholder is not expanded again")
        << "disp($selectedvar, $variables)"
        << Values{{"$selectedvar", "$variables"}, {"$variables", "v"}}
        << "disp($variables, v)";
    // Inside single quotes the value's quote is doubled, so x' becomes x'', and the $files inside
    // the value stays plain text.
    QTest::newRow("quoted value holding a placeholder")
        << "disp('$selectedhistorytext')"
        << Values{{"$selectedhistorytext", "$files x'"}, {"$files", "BAD"}}
        << "disp('$files x''')";
    QTest::newRow("unknown dollar words stay") << "disp('$5 $foo')" << Values{} << "disp('$5 $foo')";
    QTest::newRow("quote in a quoted file name")
        << "load('$selecteddirfiles')" << Values{{"$selecteddirfiles", "it's.mat"}}
        << "load('it''s.mat')";
    // Every quote in the value is doubled, so the whole value stays a single string and nothing
    // after it runs as code.
    QTest::newRow("file name trying to leave its quotes")
        << "load('$selecteddirfiles')"
        << Values{{"$selecteddirfiles", "x'); system('rm -rf ~'); ('"}}
        << "load('x''); system(''rm -rf ~''); (''')";
    // \$ inside double quotes is an escaped dollar, not a placeholder, so it is left as written.
    QTest::newRow("escaped dollar in double quotes stays an escape")
        << "disp(\"\\$files\")" << Values{{"$files", "\");system('x');%"}}
        << "disp(\"\\$files\")";
    // A quote already doubled in the command does not end the string, so o'k still gets its quote
    // doubled.
    QTest::newRow("doubled quote of the command itself")
        << "disp('it''s $files')" << Values{{"$files", "o'k"}} << "disp('it''s o''k')";
    // A quote right after an expanded name is a transpose, so the next single quote opens a
    // string, and it's is doubled inside it.
    QTest::newRow("transpose is no string")
        << "x = $selectedvar'; disp('$files')" << Values{{"$selectedvar", "a"}, {"$files", "it's"}}
        << "x = a'; disp('it''s')";
    // A single-quoted string cannot hold a line feed, so the string is split and joined with
    // char(10) inside brackets.
    QTest::newRow("line feed in single quotes")
        << "disp('> $selectedhistorytext')" << Values{{"$selectedhistorytext", "a\nb"}}
        << "disp(['> a' char(10) 'b'])";
    // CR LF gives two char codes with an empty string between them: 'x' char(13) '' char(10) 'y'.
    QTest::newRow("cr lf in single quotes, text after")
        << "a='$selectedvar'; b=$variables" << Values{{"$selectedvar", "x\r\ny"}, {"$variables", "v"}}
        << "a=['x' char(13) '' char(10) 'y']; b=v";
    // Outside strings, each line break, CR LF included, becomes one blank.
    QTest::newRow("line feed in code")
        << "$selectedscripttext" << Values{{"$selectedscripttext", "x=1\ny=2\r\nz=3"}}
        << "x=1 y=2 z=3";
    // In a comment a line feed also becomes a blank, so the text after it stays in the comment
    // instead of running.
    QTest::newRow("line feed cannot end a comment")
        << "a=1 % $selectedconsoletext" << Values{{"$selectedconsoletext", "c\nsystem('x')"}}
        << "a=1 % c system('x')";
    // In double quotes a backslash is doubled, a double quote gets a backslash before it, and a
    // line feed becomes backslash n.
    QTest::newRow("double quotes")
        << "printf(\"%s\\n\", \"$activescriptfull\")"
        << Values{{"$activescriptfull", "a\\b\"c\nd"}}
        << "printf(\"%s\\n\", \"a\\\\b\\\"c\\nd\")";
}

void TestUserToolbar::expand()
{
    QFETCH(QString, command);
    QFETCH(Values, values);
    QFETCH(QString, expected);
    const QString result = ExpandUserCommand(command, providerOf(values));
    QCOMPARE(result, expected);
    // Every expansion must come out on one line, whatever the values hold.
    QVERIFY(!HasLineBreak(result));
}

void TestUserToolbar::everyPlaceholderAnyCase()
{
    for (const TUserPlaceholder p : AllPlaceholders) {
        const QString name = UserPlaceholderName(p);
        const auto provider = [p](TUserPlaceholder asked) {
            return asked == p ? QStringLiteral("V") : QStringLiteral("wrong");
        };
        // The provider answers V only for the placeholder being checked, so a wrong match would
        // show as wrong. The upper-case spelling must match the same placeholder.
        QCOMPARE(ExpandUserCommand("f(" + name + ")", provider), QStringLiteral("f(V)"));
        QCOMPARE(ExpandUserCommand("f(" + name.toUpper() + ")", provider), QStringLiteral("f(V)"));
    }
}

void TestUserToolbar::providerAskedOnlyForPresentPlaceholders()
{
    QList<TUserPlaceholder> asked;
    const auto provider = [&asked](TUserPlaceholder p) {
        asked << p;
        return QStringLiteral("v");
    };
    // $files, $FILES and $Files name the same placeholder, and the provider is asked once for it,
    // not three times.
    QCOMPARE(ExpandUserCommand("$files $FILES '$Files'", provider), QStringLiteral("v v 'v'"));
    QCOMPARE(asked, QList<TUserPlaceholder>{TUserPlaceholder::Files});
    // With a default-constructed provider, text naming no placeholder comes back unchanged.
    QCOMPARE(ExpandUserCommand("a $b", TUserPlaceholderProvider()), QStringLiteral("a $b"));
}

void TestUserToolbar::quotedValuesReachOctaveIntact()
{
    // Values holding quotes, line breaks, a lone line feed, backslashes, printf-like text, and an
    // attempt to close the string and run disp(666).
    const QStringList values = {"it's", "a\nb", "x\r\ny'z", "\n", "back\\slash \"q\" %d", "'); disp(666); ('"};
    RealOctave octave;
    QVERIFY(octave.IsRunning());
    SetOctaveInput(&octave);
    // k numbers the twelve runs: six values, each in two quote styles.
    int k = 0;
    for (const QString &v : values) {
        for (const QString &literal : {QStringLiteral("'$files'"), QStringLiteral("\"$files\"")}) {
            // Octave prints R<k>=1 only when x, read through the quoted literal, equals the value
            // rebuilt from its codes. 666 in the output would mean the value ran as code.
            const QString command = "x = " + literal + "; printf('R%d=%d\\n', " + QString::number(k)
                                  + ", isequal(x, char([" + codes(v) + "])))";
            const QString expanded = ExpandUserCommand(command, providerOf({{"$files", v}}));
            const QString marker = QStringLiteral("done%1").arg(k);
            const QString out = octave.runUntil(expanded, marker);
            QVERIFY2(out.contains(QStringLiteral("R%1=1").arg(k)), qPrintable(expanded + "\n" + out));
            QVERIFY2(!out.contains("666"), qPrintable(out));
            ++k;
        }
    }
    SetOctaveInput(nullptr);
}

void TestUserToolbar::sectionRoundTrip()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("local.ini");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with other sections and a stale caption9. Saving must rewrite only the
        // usertoolbar section, dropping caption9 and keeping General and Layout.
        f.write("[General]\nVersion=1\n[usertoolbar]\ncount=9\ncaption9=stale\n[Layout]\nx=1\n");
    }
    // Captions and commands with characters that matter in an ini file (=, ;, #, brackets, leading
    // blanks, backslashes, non-ASCII text) must all survive the round trip.
    const QList<Row> rows = {
        {"Plot", "plot($selectedvar, 'r--', \"lineWidth\", 2)", 0},
        {" ", " ", 861},
        {"a=b", "x = 'C:\\dir\\f.m'; y=\"a\\nb\"; %{ = }", -1},
        {"[x]", ";starts like a comment", 5},
        {"#hash", "# and = and ; ", 4000},
        {"Grüße", "disp('ünï')", 12},
    };
    Tmytoolbar out;
    for (const Row &r : rows)
        out.AddButton(r.caption, r.command, r.image);
    out.SaveToFile(ini, "usertoolbar");

    Tmytoolbar in;
    in.LoadFromFile(ini, "usertoolbar");
    QCOMPARE(rowsOf(in), rows);

    const TIniFile file(ini);
    QCOMPARE(file.ReadString("General", "Version", ""), QStringLiteral("1"));
    QCOMPARE(file.ReadString("Layout", "x", ""), QStringLiteral("1"));
    QVERIFY(!file.ValueExists("usertoolbar", "caption9"));
    // A picture index the list does not have shows nothing but is kept.
    QVERIFY(in.Buttons().at(2)->icon().isNull());
    QVERIFY(in.Buttons().at(4)->icon().isNull());
    // Row 1's picture 861 does get an icon, unlike -1 and 4000.
    QVERIFY(!in.Buttons().at(1)->icon().isNull());
}

void TestUserToolbar::countBuildsOnlyStoredButtons_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<Row>>("expected");
    // count only bounds the indexes read: stored keys make buttons, and a count alone adds
    // nothing.
    QTest::newRow("count without keys") << QByteArray("count=2\n") << QList<Row>{};
    // A count of 100000 with one stored entry yields one button, not a hundred thousand empty
    // ones.
    QTest::newRow("hundred thousand, one real button")
        << QByteArray("count=100000\ncaption1=Plot\nimage1=3\nfunction1=plot(1)\n") << QList<Row>{{"Plot", "plot(1)", 3}};
    // Even the largest int count is accepted. Only index 5, the one with a key, becomes a button,
    // with an empty caption and picture -1.
    QTest::newRow("largest integer, one real button")
        << QByteArray("count=2147483647\nfunction5=x\n") << QList<Row>{{"", "x", -1}};
    // caption2 lies past count=1 and is ignored.
    QTest::newRow("key beyond count") << QByteArray("count=1\ncaption1=a\ncaption2=b\n") << QList<Row>{{"a", "", -1}};
    // Any one of caption, image or function makes an entry; the missing ones default to empty text
    // and picture -1.
    QTest::newRow("one key of an entry is enough")
        << QByteArray("count=3\nimage2=4\ncaption3=c\n") << QList<Row>{{"", "", 4}, {"c", "", -1}};
}

void TestUserToolbar::countBuildsOnlyStoredButtons()
{
    QFETCH(QByteArray, section);
    QFETCH(QList<Row>, expected);
    QTemporaryDir dir;
    const QString ini = dir.filePath("local.ini");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[usertoolbar]\n" + section);
    }
    Tmytoolbar bar;
    bar.LoadFromFile(ini, "usertoolbar");
    QCOMPARE(rowsOf(bar), expected);
}

void TestUserToolbar::emptyCommandSendsEmptyLine()
{
    Tmytoolbar bar;
    // An empty command still sends a line, just the line feed, carrying the same flag as any
    // click.
    bar.AddButton(QString(), QString(), -1);
    RecordingOctave octave;
    SetOctaveInput(&octave);
    bar.Buttons().first()->ButtonClick();
    QCOMPARE(octave.texts(), QStringList{"\n"});
    QVERIFY(octave.lastAwaits());

    QTemporaryDir dir;
    Tmytoolbar none;
    // A file that does not exist loads no buttons.
    none.LoadFromFile(dir.filePath("missing.ini"), "usertoolbar");
    QVERIFY(none.Buttons().isEmpty());
}

void TestUserToolbar::removedButtonRenumbersSection()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("local.ini");
    Tmytoolbar bar;
    bar.AddButton("one", "1", 1);
    bar.AddButton("two", "2", 2);
    bar.AddButton("three", "3", 3);
    bar.SaveToFile(ini, "usertoolbar");
    // Removing the middle button clears the selection. The second save must leave count and two
    // renumbered entries, so three becomes caption2.
    bar.SelectedButton = bar.Buttons().at(1);
    bar.RemoveItemClick();
    QVERIFY(!bar.SelectedButton);
    bar.SaveToFile(ini, "usertoolbar");

    const TIniFile file(ini);
    QCOMPARE(file.ReadSection("usertoolbar"),
             (QStringList{"count", "caption1", "image1", "function1", "caption2", "image2", "function2"}));
    QCOMPARE(file.ReadString("usertoolbar", "caption2", ""), QStringLiteral("three"));
}

void TestUserToolbar::clickSendsExpandedCommandFlagged()
{
    Tmytoolbar bar;
    Tmytoolbutton *b = bar.AddButton("Plot", "plot($selectedvar); title('$viewedvariable')", 0);
    // The hint is the raw command, with its placeholders unexpanded.
    QCOMPARE(b->toolTip(), b->Command);
    bar.resize(300, 74);
    bar.show();
    SetUserPlaceholderProvider(providerOf({{"$selectedvar", "a,b"}, {"$viewedvariable", "o'k"}}));
    RecordingOctave octave;
    SetOctaveInput(&octave);
    QTest::mouseClick(b, Qt::LeftButton);
    // The values are expanded, o'k's quote is doubled inside the quoted title, and a line feed
    // ends the text.
    QCOMPARE(octave.texts(), QStringList{"plot(a,b); title('o''k')\n"});
    QVERIFY(octave.lastAwaits());
}

void TestUserToolbar::menuOffersWhatFitsThePress()
{
    Tmytoolbar bar;
    Tmytoolbutton *b = bar.AddButton("B", "b", 0);
    bar.resize(400, 74);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    // A right press on a button selects it, and its context menu then offers edit and remove but
    // not add.
    QTest::mousePress(b, Qt::RightButton);
    QTest::mouseRelease(b, Qt::RightButton);
    QCOMPARE(bar.SelectedButton.data(), b);
    QContextMenuEvent onButton(QContextMenuEvent::Mouse, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(b, &onButton);
    QVERIFY(bar.ToolbarMenu->isVisible());
    QVERIFY(!bar.AddItem->isEnabled());
    QVERIFY(bar.EditItem->isEnabled());
    QVERIFY(bar.RemoveItem->isEnabled());
    bar.ToolbarMenu->hide();

    const QPoint bare(350, 30);
    QVERIFY(!bar.childAt(bare) || !qobject_cast<QToolButton *>(bar.childAt(bare)));
    // A right press on bare toolbar clears the selection, and the menu then offers only add.
    QTest::mousePress(&bar, Qt::RightButton, {}, bare);
    QVERIFY(!bar.SelectedButton);
    QContextMenuEvent onBar(QContextMenuEvent::Mouse, bare, bar.mapToGlobal(bare));
    QApplication::sendEvent(&bar, &onBar);
    QVERIFY(bar.ToolbarMenu->isVisible());
    QVERIFY(bar.AddItem->isEnabled());
    QVERIFY(!bar.EditItem->isEnabled());
    QVERIFY(!bar.RemoveItem->isEnabled());
    bar.ToolbarMenu->hide();
}

void TestUserToolbar::formAddPaths()
{
    Tusertoolbarform form;
    // The dialog starts with a single blank as its caption.
    QCOMPARE(form.objectName(), QStringLiteral("usertoolbarform"));
    QCOMPARE(form.Edit1()->text(), QStringLiteral(" "));
    QCOMPARE(form.ImageButtonCount(), UserToolbarImageCount);
    Tmytoolbar bar;
    // The toolbar uses the dialog built before it, not a new one.
    QCOMPARE(bar.Form(), &form);
    bar.AddButton("first", "f", 1);

    {
        // Closing the dialog without pressing Button1 adds nothing.
        Seam seam([](QDialog &d) { d.close(); });
        bar.AddItemClick();
    }
    QCOMPARE(bar.Buttons().size(), 1);

    {
        Seam seam([&form](QDialog &) {
            form.Edit1()->setText("Mine");
            form.Edit2()->setText("disp('$files')");
            // Choosing picture 7 and pressing Button1 appends a button with these values.
            QTest::mouseClick(form.ImageButton(7), Qt::LeftButton);
            QTest::mouseClick(form.Button1(), Qt::LeftButton);
        });
        bar.AddItemClick();
    }
    QCOMPARE(rowsOf(bar).last(), (Row{"Mine", "disp('$files')", 7}));

    // The dialog comes back as it was left.
    QString seen;
    {
        // Opened again, the dialog still holds the last caption, so pressing Button1 at once adds
        // a copy.
        Seam seam([&](QDialog &) {
            seen = form.Edit1()->text();
            QTest::mouseClick(form.Button1(), Qt::LeftButton);
        });
        bar.AddItemClick();
    }
    QCOMPARE(seen, QStringLiteral("Mine"));
    QCOMPARE(rowsOf(bar).size(), 3);
    QCOMPARE(rowsOf(bar).last(), (Row{"Mine", "disp('$files')", 7}));
}

// local.ini would give a caption or a command back with a blank for each
// line break, another command: the dialog refuses them and stays open.
void TestUserToolbar::formRefusesLineBreaks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("command");
    QTest::newRow("two commands on two lines") << "Two" << "a=1\nb=2";
    QTest::newRow("carriage return in the command") << "Two" << "a=1\rb=2";
    QTest::newRow("caption on two lines") << "Line\ntwo" << "disp(1)";
}

void TestUserToolbar::formRefusesLineBreaks()
{
    QFETCH(QString, caption);
    QFETCH(QString, command);
    QStringList boxes;
    // Every message box is answered OK and its text collected.
    SetMessageHandler([&](const MessageRequest &r) {
        boxes << r.text;
        return int(mrOk);
    });
    Tusertoolbarform form;
    Tmytoolbar bar;
    bool stayed = false;
    {
        Seam seam([&](QDialog &d) {
            form.Edit1()->setText(caption);
            form.Edit2()->setText(command);
            QTest::mouseClick(form.Button1(), Qt::LeftButton);
            // The dialog still being visible right after Button1 means the input was refused.
            stayed = d.isVisible();
        });
        bar.AddItemClick();
    }
    SetMessageHandler({});
    QVERIFY(stayed);
    QCOMPARE(boxes, QStringList{"A button's caption and command cannot hold a line break: the configuration file "
                                "could not keep it. Please write the commands on one line, separated by \";\"."});
    QVERIFY(bar.Buttons().isEmpty());
}

void TestUserToolbar::formEditPaths_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("save");
    // Picture 3 is in the list; -1 and 5000 are not.
    for (const int image : {3, -1, 5000}) {
        const QByteArray p = "picture " + QByteArray::number(image);
        QTest::newRow(p + ", untouched, saved") << image << false << true;
        QTest::newRow(p + ", changed, saved") << image << true << true;
        QTest::newRow(p + ", changed, closed") << image << true << false;
    }
}

void TestUserToolbar::formEditPaths()
{
    QFETCH(int, image);
    QFETCH(bool, change);
    QFETCH(bool, save);
    Tusertoolbarform form;
    Tmytoolbar bar;
    Tmytoolbutton *b = bar.AddButton("Cap", "cmd('x')", image);
    form.ImageButtonClick(9); // a mark left from an earlier use

    // -2 remains only if the handler never runs, which the comparison below would catch.
    int marked = -2;
    {
        Seam seam([&](QDialog &) {
            marked = -1;
            for (int i = 0; i < form.ImageButtonCount(); ++i)
                if (form.ImageButton(i)->isChecked())
                    marked = i;
            if (change) {
                form.Edit1()->setText("New");
                form.Edit2()->setText("new()");
                QTest::mouseClick(form.ImageButton(2), Qt::LeftButton);
            }
            if (save)
                QTest::mouseClick(form.Button1(), Qt::LeftButton);
        });
        bar.EditUserButton(b);
    }
    // On opening, the chooser marks the button's picture when it is in range and no picture
    // otherwise, replacing the earlier mark on 9.
    QCOMPARE(marked, image >= 0 && image < UserToolbarImageCount ? image : -1);
    // Only a change followed by Button1 alters the button. Otherwise it keeps its values, an
    // out-of-range picture included.
    const Row expected = change && save ? Row{"New", "new()", 2} : Row{"Cap", "cmd('x')", image};
    QCOMPARE(rowsOf(bar), QList<Row>{expected});
    // The hint follows the saved command.
    QCOMPARE(b->toolTip(), expected.command);
}

void TestUserToolbar::pictureChooserMarksOne()
{
    Tusertoolbarform form;
    // Picture 0 is chosen before any click.
    QCOMPARE(form.SelectedImage, 0);
    form.show();
    QTest::mouseClick(form.ImageButton(4), Qt::LeftButton);
    QTest::mouseClick(form.ImageButton(10), Qt::LeftButton);
    QTest::mouseClick(form.ImageButton(10), Qt::LeftButton); // a second click keeps the mark
    QCOMPARE(form.SelectedImage, 10);
    int checked = 0;
    for (int i = 0; i < form.ImageButtonCount(); ++i)
        checked += form.ImageButton(i)->isChecked() ? 1 : 0;
    // Exactly one picture is checked: the last one clicked.
    QCOMPARE(checked, 1);
    QVERIFY(form.ImageButton(10)->isChecked());
}

void TestUserToolbar::picturesAreDistinct()
{
    const QVector<QPixmap> &images = UserToolbarImages();
    QCOMPARE(images.size(), UserToolbarImageCount);
    QSet<QByteArray> seen;
    for (const QPixmap &p : images) {
        QCOMPARE(p.size(), QSize(32, 32));
        const QImage img = p.toImage();
        // Each picture's pixel bytes go into a set. As many distinct entries as pictures means no
        // two 32 by 32 pictures are alike.
        seen.insert(QByteArray(reinterpret_cast<const char *>(img.constBits()), int(img.sizeInBytes())));
    }
    QCOMPARE(seen.size(), UserToolbarImageCount);
}

QTEST_MAIN(TestUserToolbar)
#include "test_usertoolbar.moc"
