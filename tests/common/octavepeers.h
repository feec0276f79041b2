// Peers for the senders in tests: a recorder, and the real octave-cli on
// pipes the way the console drives it.
#pragma once

#include "core/executeoctavecommands.h"
#include "core/utilitiesunit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

struct RecordingOctave : TOctaveInput {
    bool running = true;
    QList<QByteArray> writes;
    bool IsRunning() const override { return running; }
    void WriteInput(const QByteArray &b) override { writes << b; }
    QStringList texts() const
    {
        QStringList out;
        for (const QByteArray &b : writes)
            out << QString::fromUtf8(b);
        return out;
    }
};

struct RealOctave : TOctaveInput {
    QProcess p;
    RealOctave()
    {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("octave-cli", {"--no-init-file", "-i", "--braindead", "-q"});
        p.waitForStarted();
    }
    ~RealOctave() override
    {
        p.write("exit\n");
        if (!p.waitForFinished(5000))
            p.kill();
    }
    bool IsRunning() const override { return p.state() == QProcess::Running; }
    void WriteInput(const QByteArray &b) override { p.write(b); }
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
