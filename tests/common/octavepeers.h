// Peers for the senders in tests: a recorder, and the real octave-cli on
// pipes the way the console drives it.
#pragma once

#include "core/executeoctavecommands.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "testoctave.h"

struct RecordingOctave : TOctaveInput {
    bool running = true;
    QList<QByteArray> writes;
    QList<bool> awaits; // each write's "awaits its prompt"
    bool IsRunning() const override { return running; }
    void WriteInput(const QByteArray &b, bool awaitsPrompt) override
    {
        writes << b;
        awaits << awaitsPrompt;
    }
    // The last write awaits its prompt (a snapshot follows it).
    bool lastAwaits() const { return !awaits.isEmpty() && awaits.last(); }
    bool anyAwaits() const { return awaits.contains(true); }
    void clear()
    {
        writes.clear();
        awaits.clear();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const QByteArray &b : writes)
            out << QString::fromUtf8(b);
        return out;
    }
    // The texts without the line end each was sent with.
    QStringList lines() const
    {
        QStringList out = texts();
        for (QString &t : out)
            if (t.endsWith(QLatin1Char('\n')))
                t.chop(1);
        return out;
    }
};

struct RealOctave : TOctaveInput {
    QProcess p;
    QByteArray output; // what was read while waiting for a file
    bool awaited = false; // a write since the last reset awaited its prompt
    explicit RealOctave(const QString &workDir = QString())
    {
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestOctaveCli(), {"--no-init-file", "-i", "--braindead", "-q"});
        p.waitForStarted();
    }
    ~RealOctave() override
    {
        p.write("exit\n");
        if (!p.waitForFinished(5000))
            p.kill();
    }
    bool IsRunning() const override { return p.state() == QProcess::Running; }
    void WriteInput(const QByteArray &b, bool awaitsPrompt) override
    {
        awaited = awaited || awaitsPrompt;
        p.write(b);
    }
    // Octave's output up to the marker printed after everything sent so far.
    QString upTo(const QString &marker)
    {
        SendOctaveCommand("disp('" + marker + "')");
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains(marker.toUtf8() + '\n') && t.elapsed() < 60000)
            if (p.waitForReadyRead(200))
                out += p.readAll();
        return QString::fromUtf8(out);
    }
    QString runUntil(const QString &command, const QString &marker)
    {
        SendOctaveCommand(command);
        return upTo(marker);
    }
    // What command printed, up to a marker printed after it (all that came
    // when the marker did not). The event loop runs meanwhile, so that the
    // servers of this process take Octave's messages in.
    QString run(const QString &command)
    {
        static int n = 0;
        const QByteArray marker = "--done" + QByteArray::number(++n) + "--";
        QByteArray out;
        SendOctaveCommand(command + QStringLiteral("\ndisp('") + QString::fromLatin1(marker) + QStringLiteral("')"));
        const bool marked = QTest::qWaitFor([&] {
            out += p.readAll();
            return out.contains(marker);
        }, 60000);
        if (marked)
            out.truncate(out.indexOf(marker));
        return QString::fromUtf8(out);
    }
    // Waits until the file exists and is not empty, reading Octave's output.
    bool waitForFile(const QString &name, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (QFileInfo(name).size() > 0)
                return true;
            if (p.waitForReadyRead(50))
                output += p.readAll();
        }
        return false;
    }
};

// octave-cli on pipes in a folder of its own; while it waits for output the
// event loop runs, so that the message servers take the helpers' replies in.
struct OctaveChild : TOctaveInput {
    QProcess p;
    QByteArray out;
    bool awaited = false; // a write since the last reset awaited its prompt
    explicit OctaveChild(const QString &workDir)
    {
        p.setWorkingDirectory(workDir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestOctaveCli(), {"--no-init-file", "-i", "--braindead", "-q"});
        p.waitForStarted();
    }
    ~OctaveChild() override
    {
        p.write("exit\n");
        if (!p.waitForFinished(5000))
            p.kill();
    }
    bool IsRunning() const override { return p.state() == QProcess::Running; }
    void WriteInput(const QByteArray &b, bool awaitsPrompt) override
    {
        awaited = awaited || awaitsPrompt;
        p.write(b);
    }
    // The output of command, up to a marker printed after it.
    QString run(const QString &command, int timeoutMs = 30000)
    {
        static int n = 0;
        const QByteArray marker = "--done" + QByteArray::number(++n) + "--";
        out.clear();
        SendOctaveCommand(command + QStringLiteral("\ndisp('") + QString::fromLatin1(marker) + QStringLiteral("')"));
        QElapsedTimer t;
        t.start();
        while (!out.contains(marker) && t.elapsed() < timeoutMs) {
            QTest::qWait(5);
            out += p.readAll();
        }
        return QString::fromUtf8(out);
    }
};

// Stand-ins, in folder, for the two generated helpers the Octave-side
// functions call: reply names in the replies folder, and each posted
// message (word TAB argument, a line) appended to the file posted instead
// of sent.
inline void WriteHelperStandIns(const QString &folder, const QString &replies, const QString &posted)
{
    const auto write = [](const QString &name, const QByteArray &text) {
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    };
    write(folder + QStringLiteral("/Vexmira_tmpname.m"),
          "function f = Vexmira_tmpname (prefix)\n  f = tempname (" + OctaveStringExpr(replies).toUtf8()
              + ", prefix);\nend\n");
    write(folder + QStringLiteral("/vexmiraserver.m"),
          "function vexmiraserver (word, arg)\n  fid = fopen (" + OctaveStringExpr(posted).toUtf8()
              + ", 'a'); fprintf (fid, '%s\\t%s\\n', word, arg); fclose (fid);\nend\n");
}
