// The tests' one fixture: a fresh temporary folder that is also TMPDIR, a
// session whose program and configuration folders lie in it, the default
// settings, and message boxes recorded and answered from a queue. The
// standard folders are the test ones. When it ends every seam a test may
// have set is put back, so one lives at a time.
#pragma once

#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/safefile.h"
#include "core/siblingfiles.h"
// The dialog seam is in the widget part: a test of the widget-free core
// has no dialog to put back.
#ifdef QT_WIDGETS_LIB
#include "core/gui/dialogseam.h"
#endif

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "testfiles.h"
#include "testoctave.h"

struct TempSession {
    struct NoAppSessionTag {};
    static constexpr NoAppSessionTag NoAppSession{};

    QByteArray previousTmpdir = qgetenv("TMPDIR");
    RawTemporaryDir dir;
    QStringList boxes;              // the text of every box shown, in turn
    QList<MessageRequest> requests; // the whole of every box shown, in turn
    QList<int> answers;             // the next boxes' answers, first first
    int defaultAnswer = mrYes;      // the answer once the queue is empty
    MessageHandler defaultRule;     // when set, answers in place of defaultAnswer

    // Folder names without a leading slash lie in the temporary folder.
    explicit TempSession(const QString &program = QStringLiteral("prog"),
                         const QString &config = QStringLiteral("cfg"))
        : TempSession(NoAppSession)
    {
        StartAppSession(program, config);
    }
    // Without a session, for a test of the session object itself or one
    // that lays out the program folder before the session starts.
    explicit TempSession(NoAppSessionTag)
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TMPDIR", dir.path().toUtf8());
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            requests << r;
            if (!answers.isEmpty())
                return answers.takeFirst();
            return defaultRule ? defaultRule(r) : defaultAnswer;
        });
    }
    TempSession(const TempSession &) = delete;
    TempSession &operator=(const TempSession &) = delete;
    ~TempSession()
    {
        SetMessageHandler({});
        SetFileDialogHandler({});
        SetOpenUrlHandler({});
#ifdef QT_WIDGETS_LIB
        SetDialogHandler({});
#endif
        SetOctaveInput(nullptr);
        SetFileWriteSeam({});
        SetSaveStepSeam({});
        // The files of saves left unfinished go with the test's folder.
        SiblingFiles().DropAll();
        delete AppSession;
        AppSession = nullptr;
        // The next session's folder must not be made inside this one's.
        if (previousTmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTmpdir);
    }

    // A session started again replaces the one before, as a restart does.
    void StartAppSession(const QString &program = QStringLiteral("prog"), const QString &config = QStringLiteral("cfg"))
    {
        delete AppSession;
        QDir().mkpath(path(program));
        AppSession = new TvexmiraSession(path(program), path(config));
        SetDefaultSettings();
    }

    // The session starts the installed octave-cli in the temporary folder.
    void UseInstalledOctave()
    {
        Octave_executible = TestOctaveCli();
        Startup_directory = root();
    }

    QString root() const { return dir.path(); }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    // The boxes as "caption<separator>text".
    QStringList captioned(const QString &separator) const
    {
        QStringList out;
        for (const MessageRequest &r : requests)
            out << r.caption + separator + r.text;
        return out;
    }
    void clearBoxes()
    {
        boxes.clear();
        requests.clear();
    }
};
