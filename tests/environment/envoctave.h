// octave-cli as the environment tests drive it: in a folder of the test's
// own, its replies taken in by the message server, the helper scripts set up.
#pragma once

#include "../common/octavepeers.h"
#include "core/helperscripts.h"
#include "core/messageserver.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

struct EnvOctave {
    std::unique_ptr<OctaveChild> octave;
    std::unique_ptr<Tvexmira_octave_communication> server;

    // False when Octave or its server did not start.
    bool Start(const QTemporaryDir &tmp)
    {
        QDir().mkpath(tmp.filePath(QStringLiteral("work")));
        octave = std::make_unique<OctaveChild>(tmp.filePath(QStringLiteral("work")));
        if (!octave->IsRunning())
            return false;
        SetOctaveInput(octave.get());
        server = std::make_unique<Tvexmira_octave_communication>();
        if (!server->StartOctaveServer(octave->p.processId()))
            return false;
        PrepareHelperScripts(QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/"));
        return true;
    }
    ~EnvOctave()
    {
        SetOctaveInput(nullptr);
        octave.reset();
        server.reset();
    }
};
