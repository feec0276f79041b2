// The session of the environment tests: its configuration and temporary
// folders inside the test's own folder, settings in test mode.
#pragma once

#include "core/appsession.h"

#include <QStandardPaths>
#include <QTemporaryDir>

inline void StartTestSession(const QTemporaryDir &tmp)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("TMPDIR", tmp.path().toUtf8());
    AppSession = new TvexmiraSession(QStringLiteral(VEXMIRA_PROGRAM_DIR), tmp.filePath(QStringLiteral("cfg")));
}

inline void EndTestSession()
{
    delete AppSession;
    AppSession = nullptr;
}
