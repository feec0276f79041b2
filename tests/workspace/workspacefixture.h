// A real octave-cli session for the workspace tests: the helper scripts in
// a private session folder, the communication server listening under
// Octave's process id, and commands run with the event loop going, so
// that replies posted through vcom arrive.
#pragma once

#include "core/executeoctavecommands.h"
#include "core/helperscripts.h"
#include "core/messageserver.h"

#include "../common/octavepeers.h"
#include "../common/tempsession.h"

#include <QDir>

#include <memory>

struct TWorkspaceOctave {
    std::unique_ptr<TempSession> temp; // the sockets and the session log stay here
    std::unique_ptr<RealOctave> octave;
    std::unique_ptr<Tvexmira_octave_communication> server;
    QString workDir;

    // Starts everything; false when any part failed.
    bool Start()
    {
        temp = std::make_unique<TempSession>(QStringLiteral(VEXMIRA_PROGRAM_DIR) + QLatin1Char('/'));
        if (!temp->dir.isValid())
            return false;
        workDir = temp->path(QStringLiteral("work"));
        QDir().mkpath(workDir);
        octave = std::make_unique<RealOctave>(workDir);
        if (!octave->IsRunning())
            return false;
        SetOctaveInput(octave.get());
        server = std::make_unique<Tvexmira_octave_communication>();
        if (!server->StartOctaveServer(octave->p.processId()))
            return false;
        PrepareHelperScripts(QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/"));
        Run(QString());
        return !ReplyFolder().isEmpty();
    }
    void Stop()
    {
        SetOctaveInput(nullptr);
        octave.reset();
        server.reset();
        CleanTempScriptsFolder();
        temp.reset();
    }

    // Octave's output of command without the prompts.
    QString Run(const QString &command)
    {
        QString out = octave->run(command);
        out.replace(QLatin1String(">> "), QString());
        out.replace(QLatin1String(">>"), QString());
        return out;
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
