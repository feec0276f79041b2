// A session whose program and configuration folders, and the temporary
// folder, lie in a fresh temporary folder; the defaults are set. Message
// boxes are answered by the given handler while it lives.
#pragma once

#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/utilitiesunit.h"

#include <QDir>
#include <QTemporaryDir>

struct TempSession {
    QByteArray previousTmpdir = qgetenv("TMPDIR");
    QTemporaryDir dir;
    explicit TempSession(std::function<int(const MessageRequest &)> boxes =
                             [](const MessageRequest &) { return int(mrYes); })
    {
        qputenv("TMPDIR", dir.path().toUtf8());
        QDir().mkpath(dir.filePath("prog"));
        AppSession = new TvexmiraSession(dir.filePath("prog"), dir.filePath("cfg"));
        SetDefaultSettings();
        SetMessageHandler(std::move(boxes));
    }
    ~TempSession()
    {
        SetMessageHandler({});
        delete AppSession;
        AppSession = nullptr;
        // The next session's folder must not be made inside this one's.
        if (previousTmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTmpdir);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};
