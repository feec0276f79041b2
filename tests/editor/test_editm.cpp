// The helpers' edit.m in the real Octave: names resolved as Octave's edit
// does, the list file it writes, the message it posts, and the names it
// refuses.
#include "../common/octavepeers.h"


#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// If the open fails, QVERIFY returns from this helper only; the failure is still recorded for the
// test.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each file is removed once it has been read, so a file from one command is never taken for the
// next one's. A file that is not there gives an empty array.
QByteArray takeFile(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    f.remove();
    return bytes;
}

} // namespace

// One real Octave is shared by every test. initTestCase starts it, makes work its folder and puts
// lib and the scripts on its path; cleanupTestCase stops it. Each run posts into posted, which run
// reads and removes.
class TestEditM : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    // work is the canonical temp path plus /work; replies and posted lie inside it.
    QString work, replies, posted;
    std::unique_ptr<RealOctave> octave;
    // Grows with each run, so each command waits for its own end marker and never an earlier one.
    int marker = 0;

    // Runs the command; returns Octave's output and fills what was posted
    // (word TAB list file) and the list file's lines.
    QString run(const QString &command, QString *word = nullptr, QStringList *listed = nullptr)
    {
        const QString out = octave->runUntil(command, QStringLiteral("--edit-done-%1--").arg(++marker));
        // The posted file holds word TAB list-file path. If nothing was posted, the split gives
        // one empty string, so the word and the list come out empty.
        const QStringList message = QString::fromUtf8(takeFile(posted)).trimmed().split(QLatin1Char('\t'));
        if (word)
            *word = message.value(0);
        if (listed) {
            listed->clear();
            const QString list = message.value(1);
            if (!list.isEmpty()) {
                // A list outside the reply folder is only warned about; its lines are still read.
                if (!list.startsWith(replies + QLatin1Char('/')))
                    qWarning() << "list outside the reply folder:" << list;
                *listed = QString::fromUtf8(takeFile(list)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        // The path is made canonical, so the paths expected from work are in the same resolved
        // form as the ones the list file names.
        work = QFileInfo(tmp.path()).canonicalFilePath() + QStringLiteral("/work");
        replies = work + QStringLiteral("/replies");
        posted = work + QStringLiteral("/posted.txt");
        QVERIFY(QDir().mkpath(replies));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/lib")));
        WriteHelperStandIns(work, replies, posted);
        // f.m and notes.txt sit in the work folder itself; g.m can be reached only through lib on
        // the path.
        writeFile(work + QStringLiteral("/f.m"), "function f\nend\n");
        writeFile(work + QStringLiteral("/notes.txt"), "text\n");
        writeFile(work + QStringLiteral("/lib/g.m"), "function g\nend\n");

        octave = std::make_unique<RealOctave>();
        QVERIFY(octave->IsRunning());
        SetOctaveInput(octave.get());
        const QString scripts = QStringLiteral(VEXMIRA_SOURCE_DIR) + QStringLiteral("/octave");
        // cd into work, add lib to the path, then add the scripts folder with the
        // shadowed-function warning switched off only around that addpath.
        const QString out = run(QStringLiteral("cd(") + OctaveStringExpr(work) + QStringLiteral(");addpath(")
                                + OctaveStringExpr(work + QStringLiteral("/lib")) + QStringLiteral(");")
                                + QStringLiteral("warning('off','Octave:shadowed-function');addpath(")
                                + OctaveStringExpr(scripts) + QStringLiteral(");warning('on','Octave:shadowed-function');"));
        // The output must not report any shadowing.
        QVERIFY2(!out.contains(QStringLiteral("shadows")), qPrintable(out));
    }

    // Octave input is detached before the session is destroyed.
    void cleanupTestCase()
    {
        SetOctaveInput(nullptr);
        octave.reset();
    }

    void opensWhatOctaveFinds_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("files");
        // Paths are relative to work; the test prefixes them with work and a slash.
        QTest::newRow("edit f takes f.m") << "edit f" << QStringList{"f.m"};
        QTest::newRow("open f.m reaches edit") << "open f.m" << QStringList{"f.m"};
        QTest::newRow("a name on the load path") << "edit g" << QStringList{"lib/g.m"};
        QTest::newRow("a file with its extension") << "edit notes.txt" << QStringList{"notes.txt"};
        QTest::newRow("several names in a cell") << "edit ({'g', 'f.m'})" << QStringList{"lib/g.m", "f.m"};
        // The missing name is skipped; the others are listed in argument order.
        QTest::newRow("several names as arguments, one missing")
            << "edit f nothere g" << QStringList{"f.m", "lib/g.m"};
        QTest::newRow("a full path") << "edit ('%W/lib/g.m')" << QStringList{"lib/g.m"};
    }

    void opensWhatOctaveFinds()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, files);
        command.replace(QStringLiteral("%W"), work);
        QString word;
        QStringList listed;
        const QString out = run(command, &word, &listed);
        QCOMPARE(word, QStringLiteral("edit"));
        QStringList expected;
        for (const QString &f : files)
            expected << work + QLatin1Char('/') + f;
        QCOMPARE(listed, expected);
        QVERIFY2(!out.contains(QStringLiteral("error")), qPrintable(out));
        // run has already removed the list it read, so any file left in replies would be one more
        // that edit wrote.
        QCOMPARE(QDir(replies).entryList(QDir::Files), QStringList{});
    }

    void refusesAndIgnores_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("warning");
        // In every refused or ignored case nothing is posted, so the word comes back empty.
        QTest::newRow("missing name warns") << "edit missing_xyz" << "warning: edit: file missing_xyz not found";
        QTest::newRow("built-in warns") << "edit sin" << "warning: edit: unable to edit a built-in or compiled function: sin";
        QTest::newRow("line break refused (would split the list)")
            << "edit (['f' char(10) 'g'])" << "warning: edit: a name holding a line break cannot be opened";
        QTest::newRow("state call ignored") << "edit mode sync" << "";
        QTest::newRow("state query answers") << "x = edit ('get', 'mode'); disp (isempty (x))" << "";
        QTest::newRow("no name does nothing") << "edit" << "";
    }

    void refusesAndIgnores()
    {
        QFETCH(QString, command);
        QFETCH(QString, warning);
        QString word;
        QStringList listed;
        const QString out = run(command, &word, &listed);
        // An empty word means edit.m posted no message for this command.
        QCOMPARE(word, QString());
        QVERIFY2(!out.contains(QStringLiteral("error")), qPrintable(out));
        if (warning.isEmpty())
            QVERIFY2(!out.contains(QStringLiteral("warning")), qPrintable(out));
        else
            QVERIFY2(out.contains(warning), qPrintable(out));
        // The warning alone, without the lines of edit.m's own call stack.
        QVERIFY2(!out.contains(QStringLiteral("called from")), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestEditM)
#include "test_editm.moc"
