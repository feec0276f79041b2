/*
 * Tests the platform layer: finding Octave installations under prefixes, turning a priority into a
 * nice value and giving it to child processes, and telling whether a process waits for a line on
 * its stdin. Helpers build fake prefixes in temporary folders. They also read nice values and
 * capability bits from /proc and predict the nice value the kernel will grant, so the expected
 * result holds with or without privileges. Each data-driven slot gets its rows from the matching
 * _data function through QFETCH. The input-wait tests run real Octave, cat and sleep processes and
 * poll with QTRY timeouts, while the last test feeds fixed /proc samples straight to
 * AsleepReadingStdin.
 */
#include <QtTest>

#include "platform/inputwait.h"
#include "platform/octaveinstallations.h"
#include "platform/processpriority.h"

#include "../common/testoctave.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What MakePrefix puts at bin/octave-cli: nothing, a file with or without execute bits, a folder
// in its place, or a symbolic link to the Octave the tests run.
enum ExeKind { NoExe, Executable, NotExecutable, ExeIsFolder, ExeIsLink };

// Lays out an installation prefix: bin/octave-cli of the given kind and
// the given folders under share/octave.
bool MakePrefix(const QString &prefix, ExeKind exe, const QStringList &shareDirs)
{
    QDir dir;
    if (!dir.mkpath(prefix))
        return false;
    const QString bin = prefix + "/bin";
    const QString cli = bin + "/octave-cli";
    // bin is made only when some octave-cli entry goes into it, so NoExe rows also cover a prefix
    // with no bin folder.
    if (exe != NoExe && !dir.mkpath(bin))
        return false;
    switch (exe) {
    case NoExe:
        break;
    case Executable:
    case NotExecutable: {
        QFile file(cli);
        // The content is one shell line; what sets Executable and NotExecutable apart is the
        // permission set below.
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") < 0)
            return false;
        file.close();
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
        if (exe == Executable)
            perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        if (!file.setPermissions(perms))
            return false;
        break;
    }
    case ExeIsFolder:
        if (!dir.mkpath(cli))
            return false;
        break;
    case ExeIsLink:
        // The link points at the real octave-cli, so its target is executable even though the link
        // lies in a temporary prefix.
        if (!QFile::link(TestOctaveCli(), cli))
            return false;
        break;
    }
    // Each name becomes a folder under share/octave, whether it looks like a version ("10.1.0") or
    // not ("site", "7.x").
    for (const QString &sub : shareDirs)
        if (!dir.mkpath(prefix + "/share/octave/" + sub))
            return false;
    return true;
}

int OwnNice()
{
    // getpriority may legitimately return -1, so errno is cleared first and checked afterwards; on
    // failure the inherited nice is taken to be 0.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

bool HasCapSysNice()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:")) {
            bool ok = false;
            // mid(7) skips the seven characters of "CapEff:"; the mask is printed in hexadecimal.
            const qulonglong caps = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caps & (1ULL << 23));   // CAP_SYS_NICE
        }
    }
    return false;
}

// The nice value a child really gets when it asks for target: the kernel
// refuses a lower nice than the inherited one without CAP_SYS_NICE or a
// high enough RLIMIT_NICE.
int GrantedNice(int target, bool privileged)
{
    const int own = OwnNice();
    // Raising nice at or above the inherited value is always allowed, and so is any value with the
    // capability.
    if (target >= own || privileged)
        return target;
    rlimit limit{};
    // RLIMIT_NICE allows nice values down to 20 - rlim_cur: rlim_cur 0 gives 20, so a target of
    // -10 falls back to own; rlim_cur 30 gives -10, which allows it.
    if (::getrlimit(RLIMIT_NICE, &limit) == 0
        && (limit.rlim_cur == RLIM_INFINITY || 20 - long(limit.rlim_cur) <= target))
        return target;
    return own;
}

// Field 19 of /proc/<pid>/stat; the command name in field 2 may hold blanks,
// so the fields are counted after its closing parenthesis.
int NiceOf(qint64 pid, bool *ok)
{
    *ok = false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Skipping ") " after the last parenthesis leaves the state as fields[0], which is field 3, so
    // fields[16] is field 19; "4711 (a b) S ..." still splits from "S".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // A shorter line leaves *ok false and yields 0.
    if (fields.size() < 17)
        return 0;
    return fields.at(16).toInt(ok);
}

} // namespace

// Needed for ExeKind to serve as a QTest data column.
Q_DECLARE_METATYPE(ExeKind)

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void installationInPrefix_data();
    void installationInPrefix();
    void installationsOfSeveralPrefixes();
    void installationOfThisMachine();
    void executableInFolder_data();
    void executableInFolder();

    void niceForPriority_data();
    void niceForPriority();
    void childRunsAtNice_data();
    void childRunsAtNice();

    void inputWaitOfOctave_data();
    void inputWaitOfOctave();
    void aReaderWithBytesToTakeWaitsNot();
    void aWokenReaderWaitsNot_data();
    void aWokenReaderWaitsNot();
};

void TestPlatform::installationInPrefix_data()
{
    QTest::addColumn<ExeKind>("exe");
    QTest::addColumn<QStringList>("shareDirs");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");

    QTest::newRow("empty folder") << NoExe << QStringList() << false << QString();
    QTest::newRow("version folder but no octave-cli") << NoExe << QStringList{"7.3.0"} << false << QString();
    QTest::newRow("one version") << Executable << QStringList{"7.3.0"} << true << "7.3.0";
    // Versions compare as numbers: 10.1.0 beats 9.2.0, which would lose a plain string comparison.
    QTest::newRow("highest version compared as numbers")
        << Executable << QStringList{"9.2.0", "10.1.0", "6.4.0"} << true << "10.1.0";
    QTest::newRow("version beside site and packages")
        << Executable << QStringList{"site", "packages", "octave_packages", "8.4.0"} << true << "8.4.0";
    // "site" and "7.x" are not taken as versions, so the name falls back to the prefix folder's
    // own name, "octave-prefix" below.
    QTest::newRow("no version folder gives the folder name")
        << Executable << QStringList{"site", "7.x"} << true << "octave-prefix";
    QTest::newRow("no share folder gives the folder name")
        << Executable << QStringList() << true << "octave-prefix";
    QTest::newRow("octave-cli a link to an executable") << ExeIsLink << QStringList{"7.3.0"} << true << "7.3.0";
    QTest::newRow("octave-cli not executable") << NotExecutable << QStringList{"7.3.0"} << false << QString();
    QTest::newRow("octave-cli a folder") << ExeIsFolder << QStringList{"7.3.0"} << false << QString();
}

void TestPlatform::installationInPrefix()
{
    QFETCH(ExeKind, exe);
    QFETCH(QStringList, shareDirs);
    QFETCH(bool, found);
    QFETCH(QString, name);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefix = root.filePath("octave-prefix");
    QVERIFY(MakePrefix(prefix, exe, shareDirs));

    // A single prefix is searched: a rejected prefix gives an empty list, an accepted one gives
    // exactly one entry.
    const QList<OctaveInstallation> list = FindOctaveInstallations({prefix});
    QCOMPARE(list.size(), found ? 1 : 0);
    if (!found)
        return;
    QCOMPARE(list.at(0).name, name);
    QCOMPARE(list.at(0).folder, prefix);
    QCOMPARE(list.at(0).executable, prefix + "/bin/octave-cli");
}

void TestPlatform::installationsOfSeveralPrefixes()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString a = root.filePath("a"), b = root.filePath("b"), bare = root.filePath("bare");
    QVERIFY(MakePrefix(a, Executable, {"6.1.0"}));
    QVERIFY(MakePrefix(b, Executable, {"7.3.0"}));
    QVERIFY(MakePrefix(bare, NoExe, {}));
    // b-link reaches the same folder as b, so it must collapse into b's entry.
    QVERIFY(QFile::link(b, root.filePath("b-link")));

    // Given order is kept; missing, empty and bare prefixes are skipped;
    // the same folder reached again (trailing slash, symbolic link) is one entry.
    const QList<OctaveInstallation> list = FindOctaveInstallations(
        {b, root.filePath("missing"), QString(), bare, a, b + "/", root.filePath("b-link")});
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).folder, b);
    QCOMPARE(list.at(0).name, QString("7.3.0"));
    QCOMPARE(list.at(1).folder, a);
    QCOMPARE(list.at(1).name, QString("6.1.0"));
    // Display lines read "name : folder", in the same order as the list.
    QCOMPARE(OctaveInstallationDisplayLines(list), QStringList({"7.3.0 : " + b, "6.1.0 : " + a}));

    QVERIFY(FindOctaveInstallations({}).isEmpty());
}

void TestPlatform::installationOfThisMachine()
{
    const QStringList prefixes = DefaultOctavePrefixes();
    // The defaults begin with /usr/local and then /usr, and include each folder found directly
    // under /opt.
    QVERIFY(prefixes.size() >= 2);
    QCOMPARE(prefixes.at(0), QString("/usr/local"));
    QCOMPARE(prefixes.at(1), QString("/usr"));
    for (const QString &opt : QDir("/opt").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY2(prefixes.contains("/opt/" + opt), qPrintable(opt));

    // The Octave the tests run is found where it lies.
    const QString prefix = TestOctavePrefix();
    // The check below needs the test Octave under one of the defaults, so on other machines it is
    // skipped, not failed.
    if (!prefixes.contains(prefix))
        QSKIP("the tests' Octave lies outside the standard prefixes");
    const QList<OctaveInstallation> list = FindOctaveInstallations();
    auto here = std::find_if(list.begin(), list.end(),
                             [&prefix](const OctaveInstallation &i) { return i.folder == prefix; });
    QVERIFY(here != list.end());
    // The test Octave is expected to be a 7.3 release; the message shows the name actually found.
    QVERIFY2(here->name.startsWith("7.3."), qPrintable(here->name));
    QCOMPARE(here->executable, prefix + "/bin/octave-cli");
    QVERIFY(QFileInfo(here->executable).isExecutable());
}

void TestPlatform::executableInFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("executable");
    QTest::newRow("folder") << "/opt/octave" << "/opt/octave/bin/octave-cli";
    QTest::newRow("trailing slash not doubled") << "/opt/octave/" << "/opt/octave/bin/octave-cli";
    QTest::newRow("root") << "/" << "/bin/octave-cli";
    // An empty folder yields an empty path rather than "/bin/octave-cli".
    QTest::newRow("no folder chosen stays empty") << QString() << QString();
}

void TestPlatform::executableInFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, executable);
    QCOMPARE(OctaveExecutableInFolder(folder), executable);
}

void TestPlatform::niceForPriority_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("nice");
    // Priorities 0 to 3 map to nice 19, 0, -5 and -10; anything outside that range maps to 0.
    QTest::newRow("idle") << 0 << 19;
    QTest::newRow("normal") << 1 << 0;
    QTest::newRow("high") << 2 << -5;
    QTest::newRow("real time is only a low nice") << 3 << -10;
    QTest::newRow("7 gives normal") << 7 << 0;
    QTest::newRow("-1 gives normal") << -1 << 0;
}

void TestPlatform::niceForPriority()
{
    QFETCH(int, priority);
    QFETCH(int, nice);
    QCOMPARE(NiceValueForPriority(priority), nice);
}

void TestPlatform::childRunsAtNice_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("dropPrivileges");
    QTest::newRow("idle") << 0 << false;
    QTest::newRow("normal") << 1 << false;
    QTest::newRow("high") << 2 << false;
    QTest::newRow("real time") << 3 << false;
    // Priority 3 asks for -10, the lowest nice, so with privileges dropped the kernel's refusal is
    // certain unless RLIMIT_NICE allows it.
    QTest::newRow("refused change still starts at inherited priority") << 3 << true;
}

void TestPlatform::childRunsAtNice()
{
    QFETCH(int, priority);
    QFETCH(bool, dropPrivileges);

    const int target = NiceValueForPriority(priority);
    QProcess child;
    if (dropPrivileges) {
        // Without privileges the kernel refuses a lower nice value.
        child.setChildProcessModifier([target] {
            // Runs in the child between fork and exec: as root it first switches to another uid so
            // the unprivileged rules apply, then asks for the nice value itself. The (void)!
            // discards setuid's result.
            if (::geteuid() == 0)
                (void)!::setuid(65534);
            ApplyNiceInChild(target);
        });
    } else {
        SetProcessPriority(child, priority);
    }
    // sleep keeps the child alive long enough for its /proc entry to be read; it is killed right
    // afterwards.
    child.start("sleep", {"30"});
    QVERIFY(child.waitForStarted());

    bool ok = false;
    // Read before kill and reap, since the /proc entry disappears once the child is reaped.
    const int nice = NiceOf(child.processId(), &ok);
    child.kill();
    QVERIFY(child.waitForFinished());
    QVERIFY(ok);
    // The child is privileged only when it went through SetProcessPriority and this test process
    // has CAP_SYS_NICE.
    QCOMPARE(nice, GrantedNice(target, !dropPrivileges && HasCapSysNice()));
    // Idle only raises nice, which is always granted, so 19 must hold in every setup.
    if (priority == 0)
        QCOMPARE(nice, 19);
}

// Octave on pipes as the session runs it: at its prompt it waits for a
// line; a command waits for one only while it asks for it, itself or
// through a program it started.
void TestPlatform::inputWaitOfOctave_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("states"); // TInputWait values, in turn
    const int waiting = int(TInputWait::Waiting), notWaiting = int(TInputWait::NotWaiting);
    // A busy loop never reads, so it never reaches the waiting state.
    QTest::newRow("computing") << "while true, end" << QList<int>{notWaiting};
    // The pause first gives a stretch of not waiting before input() starts waiting.
    QTest::newRow("sleeping, then input()") << "pause(0.5); x = input('');" << QList<int>{notWaiting, waiting};
    QTest::newRow("a program it started reads") << "pause(0.5); system('read x');" << QList<int>{notWaiting, waiting};
}

void TestPlatform::inputWaitOfOctave()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, states);
    QProcess octave;
    octave.setProcessChannelMode(QProcess::MergedChannels);
    octave.start(TestOctaveCli(), {"--no-init-file", "-i", "--braindead", "-q"});
    QVERIFY(octave.waitForStarted());
    const qint64 pid = octave.processId();
    // Octave at its prompt must first be seen waiting for a line before the command goes in.
    QTRY_COMPARE_WITH_TIMEOUT(int(ProcessWaitsForInput(pid)), int(TInputWait::Waiting), 30000);
    octave.write(command.toUtf8() + "\n");
    // The states must appear in the given order, each within 30 seconds; QTRY polls until it
    // matches or times out.
    for (const int state : states)
        QTRY_COMPARE_WITH_TIMEOUT(int(ProcessWaitsForInput(pid)), state, 30000);
    octave.kill();
    QVERIFY(octave.waitForFinished());
    // Once the process has ended and been reaped, the pid no longer reports waiting.
    QCOMPARE(int(ProcessWaitsForInput(pid)), int(TInputWait::NotWaiting));
}

// A reader that has not taken what was written yet (here: stopped in its
// read) is about to return with it: a second line must not follow yet.
void TestPlatform::aReaderWithBytesToTakeWaitsNot()
{
    QProcess cat;
    cat.start("cat", {});
    QVERIFY(cat.waitForStarted());
    const qint64 pid = cat.processId();
    QTRY_COMPARE_WITH_TIMEOUT(int(ProcessWaitsForInput(pid)), int(TInputWait::Waiting), 30000);
    // cat is now stopped while blocked in its read.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    // A reader stopped inside its read still counts as waiting, like the "stopped in the read"
    // row.
    QTRY_COMPARE_WITH_TIMEOUT(int(ProcessWaitsForInput(pid)), int(TInputWait::Waiting), 30000);
    cat.write("line\n");
    QVERIFY(cat.waitForBytesWritten(30000));
    // The line sits in the pipe unread, so the reader is about to return with it and must not
    // count as waiting.
    QCOMPARE(int(ProcessWaitsForInput(pid)), int(TInputWait::NotWaiting));
    ::kill(pid_t(pid), SIGCONT);
    // Once it has read the line, it waits again.
    QTRY_COMPARE_WITH_TIMEOUT(int(ProcessWaitsForInput(pid)), int(TInputWait::Waiting), 30000);
    cat.kill();
    QVERIFY(cat.waitForFinished());
}

// What /proc shows of a reader, sampled as the session samples it. A
// reader woken inside its read (runnable, or gone on to another call
// between the samples) may already hold the line sent last, with the pipe
// empty: it waits for no further line yet.
void TestPlatform::aWokenReaderWaitsNot_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("waits");
    // read0 stands for the read the reader sleeps in; the other rows change the call, its
    // descriptor or its buffer between the two samples.
    const QByteArray read0 = "0 0x0 0x55d0c2a4e2a0 0x400 0x0 0x0 0x0 0x7ffd1e0c8a18 0x7f3a9d11a1f2";
    const QByteArray sleeping = "4711 (octave-cli) S 4700 4711 4700 0 -1 4194304 31337";
    QTest::newRow("asleep in the read") << read0 << sleeping << read0 << true;
    QTest::newRow("stopped in the read") << read0 << QByteArray("4711 (cat) T 1 2 3") << read0 << true;
    // Parsing from the last ')' finds state S here, not the R inside the name.
    QTest::newRow("a name with ') R '") << read0 << QByteArray("4711 (a) R (b) S 1 2") << read0 << true;
    // Same read before and after, but state R: woken, so it may already hold the line.
    QTest::newRow("woken in the read") << read0 << QByteArray("4711 (octave-cli) R 4700 4711") << read0 << false;
    // The second sample shows a different call, so the read has returned in between.
    QTest::newRow("gone on to a sleep") << read0 << sleeping << QByteArray("230 0x0 0x0 0x7ffd1e0c8a20 0x0") << false;
    QTest::newRow("in another read") << read0 << sleeping << QByteArray("0 0x0 0x55d0c2a4f000 0x400 0x0")
                                     << false;
    // Sleeping in a read of descriptor 3 is not waiting on stdin.
    QTest::newRow("reading another file") << QByteArray("0 0x3 0x55d0c2a4e2a0 0x400") << sleeping
                                          << QByteArray("0 0x3 0x55d0c2a4e2a0 0x400") << false;
    // A "running" sample in place of a call shows no read at all.
    QTest::newRow("running") << QByteArray("running") << sleeping << QByteArray("running") << false;
    QTest::newRow("in user code") << QByteArray("-1 0x7ffd1e0c8a18 0x55d0c2a4e2a0") << sleeping << read0 << false;
    // Without a readable stat line the state is unknown and the answer is no.
    QTest::newRow("stat unreadable") << read0 << QByteArray() << read0 << false;
}

void TestPlatform::aWokenReaderWaitsNot()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, stat);
    QFETCH(QByteArray, after);
    QFETCH(bool, waits);
    // The answer comes only from the three samples passed in, without looking at a live process.
    QCOMPARE(AsleepReadingStdin(before, stat, after), waits);
}

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
