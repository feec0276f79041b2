// octave-cli as the environment tests drive it: in a folder of the test's
// own, its replies taken in by the message server, the helper scripts set up.
#pragma once

#include "../common/octavepeers.h"
#include "core/helperscripts.h"
#include "core/messageserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

namespace envoctave {

inline bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A package source folder packed as name.tar.gz in folder.
inline QString makeTarball(const QString &folder, const QString &name, const QByteArray &description, const QByteArray &index)
{
    const QString src = folder + "/src/" + name;
    QDir().mkpath(src + "/inst");
    writeFile(src + "/DESCRIPTION", description);
    writeFile(src + "/COPYING", "GPL\n");
    if (!index.isEmpty())
        writeFile(src + "/INDEX", index);
    for (const char *f : {"vxone", "vxtwo", "vxthree"})
        writeFile(src + "/inst/" + f + ".m",
                  QByteArray("## -*- texinfo -*-\n## @deftypefn {} {} ") + f + " ()\n## Demo.\n## @end deftypefn\nfunction r = " +
                      f + " ()\n  r = 1;\nend\n");
    const QString tarball = folder + "/" + name + ".tar.gz";
    QProcess tar;
    tar.start("tar", {"czf", tarball, "-C", folder + "/src", name});
    tar.waitForFinished(30000);
    return tar.exitCode() == 0 ? tarball : QString();
}
} // namespace envoctave
using envoctave::makeTarball;
using envoctave::writeFile;
