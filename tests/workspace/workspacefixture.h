// A real octave-cli session for the workspace tests: the helper scripts in
// a private session folder, the communication server listening under
// Octave's process id, and commands run with the event loop going, so
// that replies posted through vcom arrive.
#pragma once

#include "core/executeoctavecommands.h"
#include "core/helperscripts.h"
#include "core/utilitiesunit.h"
#include "core/uvexmiraserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct TWorkspaceOctave : TOctaveInput {
    QProcess p;
    QByteArray out;
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<Tvexmira_octave_communication> server;
    QString workDir;

    // Starts everything; false when any part failed.
    bool Start()
    {
        QStandardPaths::setTestModeEnabled(true);
        tmp = std::make_unique<QTemporaryDir>();
        if (!tmp->isValid())
            return false;
        qputenv("TMPDIR", tmp->path().toUtf8()); // sockets and the session log stay here
        workDir = tmp->filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        AppSession = new TvexmiraSession(QStringLiteral(VEXMIRA_PROGRAM_DIR) + QLatin1Char('/'),
                                         tmp->filePath(QStringLiteral("cfg")));
        p.setWorkingDirectory(workDir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("octave-cli"), {"--no-init-file", "-i", "--braindead", "-q"});
        if (!p.waitForStarted())
            return false;
        SetOctaveInput(this);
        server = std::make_unique<Tvexmira_octave_communication>();
        if (!server->StartOctaveServer(p.processId()))
            return false;
        PrepareHelperScripts(QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/"));
        Run(QString());
        return !ReplyFolder().isEmpty();
    }
    void Stop()
    {
        SetOctaveInput(nullptr);
        p.write("exit\n");
        if (!p.waitForFinished(5000))
            p.kill();
        server.reset();
        CleanTempScriptsFolder();
        delete AppSession;
        AppSession = nullptr;
        tmp.reset();
    }
    bool IsRunning() const override { return p.state() == QProcess::Running; }
    void WriteInput(const QByteArray &b) override { p.write(b); }

    // Octave's output of command, up to a marker printed after it.
    QString Run(const QString &command)
    {
        static int n = 0;
        const QByteArray marker = "--done" + QByteArray::number(++n) + "--";
        out.clear();
        SendOctaveCommand(command + QStringLiteral("\ndisp('") + QString::fromLatin1(marker) + QStringLiteral("')"));
        (void)QTest::qWaitFor([&] {
            out += p.readAll();
            return out.contains(marker);
        }, 60000);
        out.truncate(out.indexOf(marker));
        out.replace(">> ", ""); // the prompts
        out.replace(">>", "");
        return QString::fromUtf8(out);
    }
    // What disp(expression) prints, trimmed.
    QString Value(const QString &expression)
    {
        return Run(QStringLiteral("disp(") + expression + QStringLiteral(")")).trimmed();
    }
    // The reply folder's files (none once every reply was read).
    QStringList Replies() const
    {
        return QDir(ReplyFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};
