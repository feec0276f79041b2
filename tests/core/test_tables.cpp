/*
 * Checks the command and string tables, the Octave quoting helpers and three commands run through
 * a real octave-cli. Each data-driven slot has a matching _data slot whose rows QtTest feeds in
 * through QFETCH. The table tests compare exact text, leading and trailing blanks included,
 * because callers join entries with no separator. The last three slots start Octave through
 * RunOctave and compare its standard output. They also need a usable TestOctaveCli() binary and,
 * for the package slot, a working tar.
 */
#include "core/commandtable.h"
#include "core/conststrings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/testoctave.h"

namespace {

// Runs code in a fresh octave-cli and returns what it printed on standard
// output; errors receives standard error. Octave 7.3 may report an ignored
// exception on standard error while exiting, so only the output is compared.
QString RunOctave(const QString &code, int *exitCode, QString *errors = nullptr)
{
    // A local QProcess receives the arguments as a list with no shell in between, so code reaches
    // Octave whole as the single --eval argument, quotes and blanks included.
    QProcess octave;
    octave.start(TestOctaveCli(),
                 {QStringLiteral("--no-init-file"), QStringLiteral("--no-gui"),
                  QStringLiteral("-q"), QStringLiteral("--eval"), code});
    // Waits at most 60 seconds. On a timeout the process is killed, and the second wait lets it
    // end before the QProcess is destroyed.
    const bool finished = octave.waitForFinished(60000);
    if (!finished) {
        octave.kill();
        octave.waitForFinished();
    }
    *exitCode = finished && octave.exitStatus() == QProcess::NormalExit ? octave.exitCode() : -1;
    if (errors)
        *errors = QString::fromLocal8Bit(octave.readAllStandardError());
    return QString::fromLocal8Bit(octave.readAllStandardOutput());
}

// Succeeds only when the file opens and every byte is written. A short write counts as failure,
// and QFile closes the file when it goes out of scope.
bool WriteFile(const QString &path, const QByteArray &contents)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
}

} // namespace

// Each private slot is one test. A slot named X_data supplies the rows for slot X, which reads
// them back by column name.
class TestTables : public QObject {
    Q_OBJECT

private slots:
    void constString_data();
    void constString();
    void startupSwitchesAppendToExecutable();

    void octaveCommand_data();
    void octaveCommand();

    void quoteOctaveString_data();
    void quoteOctaveString();
    void hasLineBreak_data();
    void hasLineBreak();

    void connectionProbePrintsWelcomeLine();
    void quotedNameSurvivesOctave();
    void packageDescriptionRequestDescribesInstalledPackages();
};

void TestTables::constString_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    // 1 and 305 are the ends of the string table, and the rows that follow probe entries whose
    // exact whitespace or punctuation matters to callers.
    QTest::newRow("first entry") << 1 << "TMainIDE.FileMenuItemClick";
    QTest::newRow("last entry") << 305 << "Help";
    QTest::newRow("104 switches keep leading blank") << 104 << " -i --braindead";
    QTest::newRow("105 switch keeps leading blank") << 105 << " --no-init-file";
    QTest::newRow("106 switch keeps leading blank") << 106 << " -q";
    QTest::newRow("232 blanks both sides") << 232 << " = ";
    QTest::newRow("185 blanks both sides") << 185 << " vexmira ";
    QTest::newRow("35 blanks both sides") << 35 << " pkg unload ";
    QTest::newRow("73 trailing blank") << 73 << "format ";
    QTest::newRow("94 history up") << 94 << "up";
    QTest::newRow("95 history down") << 95 << "down";
    QTest::newRow("114 disp and double quote") << 114 << "disp(\"";
    QTest::newRow("136 ends with backslash and grave")
        << 136 << " =.,;)({}[]+-/*^~&<>?|\\`";
    QTest::newRow("209 ends with double quote") << 209 << " vexmira \"";
    QTest::newRow("210 starts with double quote") << 210 << "\" 2000";
    // Ids 11, 55, 83 and 116 all hold the same closing text, so an edit to one of them must not
    // drift from the others.
    QTest::newRow("11 shared closing") << 11 << "');";
    QTest::newRow("55 shared closing") << 55 << "');";
    QTest::newRow("83 shared closing") << 83 << "');";
    QTest::newRow("116 shared closing") << 116 << "');";
    QTest::newRow("162 format placeholders")
        << 162 << "___vexmira_tmpvar_%d%d%d";
    QTest::newRow("257 three leading blanks") << 257 << "   function %s(%s)";
    // Ids outside 1..305 and unused ids inside that range must all give no text.
    QTest::newRow("zero is outside") << 0 << "";
    QTest::newRow("306 is outside") << 306 << "";
    QTest::newRow("negative is outside") << -1 << "";
    QTest::newRow("unused 4") << 4 << "";
    QTest::newRow("unused 13") << 13 << "";
    QTest::newRow("unused 113") << 113 << "";
    QTest::newRow("unused 240") << 240 << "";
    QTest::newRow("unused 304") << 304 << "";
}

void TestTables::constString()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    const QString text = GetString(id);
    QCOMPARE(text, expected);
    // Besides matching the text, an empty expectation requires a null QString and a non-empty one
    // a non-null string. For example, id 4 must return QString(), not an empty allocated string.
    QCOMPARE(text.isNull(), expected.isEmpty());
}

void TestTables::startupSwitchesAppendToExecutable()
{
    // The three switch entries are appended straight onto the executable path, so only their own
    // leading blanks separate the words in the resulting command line.
    const QString line = QStringLiteral("/usr/bin/octave-cli") + GetString(104)
                         + GetString(105) + GetString(106);
    QCOMPARE(line, QStringLiteral("/usr/bin/octave-cli -i --braindead --no-init-file -q"));
}

void TestTables::octaveCommand_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    // -2 and 47 lie just outside the command table and give empty text. -1 and 0 are valid ids, so
    // the table does not start at zero.
    QTest::newRow("-2 is outside") << -2 << "";
    QTest::newRow("47 is outside") << 47 << "";
    QTest::newRow("-1 two leading blanks")
        << -1 << "  Vexmira_GetVars2(whos,dbstatus,dbstack);";
    QTest::newRow("0 two leading blanks")
        << 0 << "  Vexmira_GetVars(whos,dbstatus,dbstack);";
    QTest::newRow("18 two leading blanks") << 18 << "  Vexmira_gov;";
    QTest::newRow("19 two leading blanks") << 19 << "  Vexmira_ocnf;";
    QTest::newRow("3 addpath") << 3 << "addpath('%s');";
    QTest::newRow("13 save to chosen file")
        << 13 << "save('%s','%s',%s);disp('%s'),disp('%s');";
    QTest::newRow("37 prompts") << 37 << "PS1('%s');PS2('%s');";
    QTest::newRow("38 empty double-quoted disp") << 38 << "disp(\"\");disp('";
    QTest::newRow("39 trailing blank") << 39 << "pkg install ";
    QTest::newRow("40 the helper describes every package itself")
        << 40 << "Vexmira_gpd;";
    QTest::newRow("45 last name") << 45 << "Vexmira_LoadVars";
}

void TestTables::octaveCommand()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    QCOMPARE(GetOctaveCommand(id), expected);
}

void TestTables::quoteOctaveString_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Each single quote is doubled, which is how Octave escapes it inside a single-quoted literal;
    // "it's" becomes "it''s". Double quotes are left alone, and empty input stays empty.
    QTest::newRow("no quote") << "C:/data" << "C:/data";
    QTest::newRow("one quote") << "it's" << "it''s";
    QTest::newRow("adjacent quotes") << "a''b" << "a''''b";
    QTest::newRow("quote at both ends") << "'x'" << "''x''";
    QTest::newRow("double quote untouched") << "a\"b" << "a\"b";
    QTest::newRow("empty") << "" << "";
}

void TestTables::quoteOctaveString()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(QuoteOctaveString(input), expected);
}

void TestTables::hasLineBreak_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("expected");

    // Only line feed and carriage return count as breaks, anywhere in the string. A tab does not
    // count.
    QTest::newRow("plain name") << "data_1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("tab is no break") << "a\tb" << false;
    QTest::newRow("line feed inside") << "a\nb" << true;
    QTest::newRow("carriage return inside") << "a\rb" << true;
    QTest::newRow("trailing line feed") << "ab\n" << true;
    QTest::newRow("leading carriage return") << "\rab" << true;
}

void TestTables::hasLineBreak()
{
    QFETCH(QString, input);
    QFETCH(bool, expected);
    QCOMPARE(HasLineBreak(input), expected);
}

void TestTables::connectionProbePrintsWelcomeLine()
{
    const QString probe = GetOctaveCommand(36);
    const QString word = QStringLiteral("Vexmira_cest;");
    QVERIFY2(probe.startsWith(word), qPrintable(probe));
    // The helper function is not on the path here; the print part must run
    // on its own.
    int exitCode = 0;
    // mid(word.size()) drops the 13 characters of "Vexmira_cest;" and runs only the printing part
    // that follows.
    const QString out = RunOctave(probe.mid(word.size()), &exitCode);
    QCOMPARE(exitCode, 0);
    // The output must be exactly one line with its trailing newline. Standard error is not
    // checked.
    QCOMPARE(out, QStringLiteral("Welcome to Vexmira.\n"));
}

void TestTables::quotedNameSurvivesOctave()
{
    // The name has a quote inside it and two quotes at its end. A round trip through a
    // single-quoted disp must give these characters back exactly.
    const QString name = QStringLiteral("it's a 'test''");
    int exitCode = 0;
    const QString out = RunOctave(
        QStringLiteral("disp('%1');").arg(QuoteOctaveString(name)), &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(out, name + QLatin1Char('\n'));
}

void TestTables::packageDescriptionRequestDescribesInstalledPackages()
{
    // A tiny package installed into a temporary prefix with its own list, so
    // the user's packages are neither seen nor touched.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString src = dir.filePath(QStringLiteral("src/vxprobe"));
    QVERIFY(QDir().mkpath(src + QStringLiteral("/inst")));
    // A minimal package source made of DESCRIPTION, COPYING and one documented function under
    // inst, enough for pkg install to accept it.
    QVERIFY(WriteFile(src + QStringLiteral("/DESCRIPTION"),
                      "Name: vxprobe\nVersion: 1.0.0\nDate: 2024-01-01\n"
                      "Author: t\nMaintainer: t\nTitle: probe\n"
                      "Description: probe package\nCategories: probe\n"));
    QVERIFY(WriteFile(src + QStringLiteral("/COPYING"), "GPL\n"));
    QVERIFY(WriteFile(src + QStringLiteral("/inst/vxprobe_f.m"),
                      "## -*- texinfo -*-\n## @deftypefn {} {} vxprobe_f ()\n"
                      "## Probe.\n## @end deftypefn\nfunction vxprobe_f ()\nend\n"));
    const QString tarball = dir.filePath(QStringLiteral("vxprobe.tar.gz"));
    QProcess tar;
    // -C makes the folder vxprobe the archive's only top-level entry, the layout pkg install
    // expects of a package tarball.
    tar.start(QStringLiteral("tar"), {QStringLiteral("czf"), tarball, QStringLiteral("-C"),
                                      dir.filePath(QStringLiteral("src")),
                                      QStringLiteral("vxprobe")});
    // Tar gets 30 seconds, and a non-zero exit stops the test before Octave runs.
    QVERIFY(tar.waitForFinished(30000));
    QCOMPARE(tar.exitCode(), 0);

    // The helper run as the request names it, its reply printed in place of
    // being posted.
    const QString stub = dir.filePath(QStringLiteral("stub"));
    QVERIFY(QDir().mkpath(stub));
    QVERIFY(WriteFile(stub + QStringLiteral("/Vexmira_tmpname.m"),
                      "function f = Vexmira_tmpname (p)\n  f = [tempname() p];\nend\n"));
    QVERIFY(WriteFile(stub + QStringLiteral("/vexmiraserver.m"),
                      "function vexmiraserver (m, t)\n  printf ('%s\\n', m);\n  printf ('%s', fileread (t));\n"
                      "  unlink (t);\nend\n"));
    const QString request = GetOctaveCommand(40);
    // Both paths are quoted for Octave because they are placed inside single-quoted literals in
    // the code below.
    const QString prefix = QuoteOctaveString(dir.filePath(QStringLiteral("prefix")));
    const QString list = QuoteOctaveString(dir.filePath(QStringLiteral("list")));
    // Both package lists lie in the temporary folder, so the packages the
    // system registered (Debian's octave-* packages) are not described.
    const QString code = QStringLiteral(
        "addpath('%4');addpath('%5');"
        "pkg('prefix','%1','%1');pkg('local_list','%2');pkg('global_list','%2g');"
        "pkg('install','-local','%3');%6")
        .arg(prefix, list, QuoteOctaveString(tarball), QuoteOctaveString(stub),
             QuoteOctaveString(QStringLiteral(VEXMIRA_SOURCE_DIR "/octave")), request);
    // The prefix is given twice, so the install and architecture prefixes match. The global list
    // is the local list's name with "g" appended, so the two lists are different files in the same
    // temporary folder.
    int exitCode = 0;
    QString errors;
    const QString out = RunOctave(code, &exitCode, &errors);
    // Standard output and standard error are combined so that a failed check shows all the text
    // Octave produced.
    const QByteArray report = (out + errors).toLocal8Bit();
    QVERIFY2(exitCode == 0, report.constData());
    // The reply must contain this exact run of lines. It starts with the word, and its package
    // fields come from the DESCRIPTION written above: name vxprobe, version 1.0.0 and the
    // description text.
    QVERIFY2(out.contains(QStringLiteral("Vexmira_gpd\n1\nvxprobe\n1.0.0\nprobe package\n")), report.constData());
}

// GUI-less main: a QCoreApplication is enough for QProcess and the test runner.
QTEST_GUILESS_MAIN(TestTables)
#include "test_tables.moc"
