/*
 * Keeps one session's event log in a uniquely named file in the system temporary folder, and sets
 * up the config folder, executable and help paths for the rest of the program. TvexmiraSession
 * claims the log's name with an exclusive create, then hands it to a TEventLog, which writes
 * through one shared QFile and flushes after every line. A logged exception writes a marker line
 * and then class, unit and message, and it makes EndSession keep the file even when asked to
 * delete it. Once EndSession has run, StartSessionLog does nothing, so no second log starts.
 */
#include "core/appsession.h"

#include "core/filenames.h"
#include "core/safefile.h"
#include "core/savejournal.h"
#include "core/textrules.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryFile>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <cxxabi.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

TvexmiraSession *AppSession = nullptr;

// ---- TEventLog -------------------------------------------------------------

namespace {
// The open log file; one session log exists at a time.
QFile &logFile() { static QFile f; return f; }
}

TEventLog::TEventLog(const QString &fileName) : m_fileName(fileName) {}

void TEventLog::Open()
{
    if (m_active)
        return;
    QFile &f = logFile();
    // Whatever file the shared QFile held before is closed first; append mode keeps anything
    // already in the claimed file.
    f.close();
    f.setFileName(m_fileName);
    m_active = f.open(QIODevice::WriteOnly | QIODevice::Append);
}

void TEventLog::Close()
{
    logFile().close();
    m_active = false;
}

QString TEventLog::FormatLine(EventType type, const QString &message, int customNumber, const QString &timeStamp)
{
    QString typeText;
    switch (type) {
    case etInfo: typeText = QStringLiteral("Info"); break;
    case etError: typeText = QStringLiteral("Error"); break;
    // Only the custom type shows its number: customNumber 3 gives "Custom (3)".
    case etCustom: typeText = QStringLiteral("Custom (%1)").arg(customNumber); break;
    }
    // A line reads " [<time stamp> Info] message", with a leading space.
    return QStringLiteral(" [%1 %2] %3").arg(timeStamp, typeText, message);
}

void TEventLog::Log(EventType type, const QString &message, int customNumber, int times)
{
    // The whole line, CRLF included, is repeated times times in a single write; zero or a negative
    // count writes nothing.
    if (times < 1)
        return;
    // An inactive log tries to open once per call; if that fails too, the line is dropped without
    // notice.
    if (!m_active)
        Open();
    if (!m_active)
        return;
    const QString ts = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    QFile &f = logFile();
    f.write((FormatLine(type, message, customNumber, ts) + QStringLiteral("\r\n")).toUtf8().repeated(times));
    f.flush(); // the log must survive a crash
}

// ---- TvexmiraSession -------------------------------------------------------

bool TvexmiraSession::SimulateReadOnlyConfig = false;

namespace {
// Whether a file can be created in the folder: the permission bits alone do
// not tell (read-only mounts, ownership, access lists).
bool FolderWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(IncludeTrailingPathDelimiter(folder) + QStringLiteral(".write-probe-XXXXXX"));
    // The probe is removed when it goes out of scope, so the check leaves nothing in the folder.
    return probe.open();
}
}

TvexmiraSession::TvexmiraSession(const QString &exePath, const QString &configFolder)
{
    StartSessionLog();
    QString config = configFolder;
    if (config.isEmpty())
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vexmira/");
    m_appTempFolder = IncludeTrailingPathDelimiter(config);
    // Settings and history are private: a folder made for them is this
    // user's alone, as a shell keeps its history.
    MakePrivateFolder(m_appTempFolder);
    // The simulated flag forces false even for a writable folder, and then the save journal is not
    // started.
    m_configWritable = !SimulateReadOnlyConfig && FolderWritable(m_appTempFolder);
    // What a killed instance left beside the files it was saving goes now.
    if (m_configWritable)
        StartSaveJournal(m_appTempFolder + QStringLiteral("saves"));
    QString exe = exePath;
    // The application's folder is used only when an application object exists.
    if (exe.isEmpty() && QCoreApplication::instance())
        exe = QCoreApplication::applicationDirPath();
    m_exePath = IncludeTrailingPathDelimiter(exe);
    m_helpFolder = m_exePath + QStringLiteral("help/html/");
    m_iniLoc = m_appTempFolder + QStringLiteral("local.ini");
}

TvexmiraSession::~TvexmiraSession()
{
    EndSaveJournal();
    // The file stays on disk here; only EndSession can delete it.
    if (m_log)
        m_log->Close();
}

QString TvexmiraSession::FreeLogFileName(const QString &tempFolder)
{
    const QString base = IncludeTrailingPathDelimiter(tempFolder) + QStringLiteral("~vexmirasessionlog");
    // Numbers count up from 1: with names ending 1 and 2 present, the one ending 3 is returned. A
    // dangling link counts as taken.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n) + QStringLiteral(".tmp");
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

void TvexmiraSession::StartSessionLog()
{
    if (m_log || m_ended)
        return;
    // The temporary folder is shared with other users: claim the name with an
    // exclusive create so that nobody's file or link is written through.
    QString name;
    // Another process can take a name between the check and the open; O_EXCL then fails and the
    // next pass looks again, up to 1000 times. Mode 0600 keeps the file readable by this user
    // only.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        name = FreeLogFileName(QDir::tempPath());
        const QByteArray path = EncodeFileName(name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        name.clear();
    }
    if (name.isEmpty())
        return; // no log this session; the program still runs
    m_log = std::make_unique<TEventLog>(name);
    m_log->Open();
    m_log->Log(TEventLog::etInfo, QStringLiteral("--- Session Start ---"));
}

QString TvexmiraSession::GetLogfilename() const
{
    return m_log ? m_log->FileName() : QString();
}

void TvexmiraSession::LogText(const QString &message)
{
    if (m_log && m_log->Active())
        m_log->Log(TEventLog::etInfo, message);
}

void TvexmiraSession::LogNumber(qint64 number, int times)
{
    if (m_log && m_log->Active())
        m_log->Log(TEventLog::etInfo,
                   QStringLiteral("%1").arg(static_cast<quint64>(number), 10, 16, QLatin1Char('0')).toUpper(), 0, times);
}

QString ExceptionClassName(const std::exception *e)
{
    if (!e)
        return QString();
    const char *mangled = typeid(*e).name();
    int status = -1;
    char *readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails (status not 0), the mangled name is kept as it is.
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : mangled);
    std::free(readable);
    return name;
}

void TvexmiraSession::LogException(const TExceptionInfo *e, const QString &context)
{
    // An exception before any log gets a fresh one, but after EndSession m_ended blocks it and
    // nothing is logged.
    if (!m_log)
        StartSessionLog();
    if (!m_log)
        return;
    m_log->Log(TEventLog::etCustom, QStringLiteral("__________EXCEPTION__________"), 0);
    // A null exception leaves the text empty, so the line is just " : " and the context.
    const QString text = e ? QStringLiteral("%1,%2,%3").arg(e->ClassName, e->UnitName, e->Message) : QString();
    if (m_log->Active())
        m_log->Log(TEventLog::etError, text + QStringLiteral(" : ") + context);
    m_errorOccured = true;
}

void TvexmiraSession::LogException(const std::exception *e, const QString &context)
{
    if (!e) {
        LogException(static_cast<const TExceptionInfo *>(nullptr), context);
        return;
    }
    TExceptionInfo info{ExceptionClassName(e), QStringLiteral("vexmira"),
                        QString::fromLocal8Bit(e->what())};
    LogException(&info, context);
}

bool TvexmiraSession::EndSession(bool deleteLog)
{
    if (!m_log)
        return true;
    const QString name = m_log->FileName();
    m_log->Log(TEventLog::etInfo, QStringLiteral("--- Session End ---"));
    m_log->Close();
    m_log.reset();
    m_ended = true;
    // A failed delete is remembered in m_undeletedLog and reported by returning false.
    if (deleteLog && !m_errorOccured) {
        if (!QFile::remove(name)) {
            m_undeletedLog = name;
            return false;
        }
    }
    return true;
}

void TvexmiraSession::ShowHelpPage(const QString &page) const
{
    const QString file = m_helpFolder + (page.isEmpty() ? QStringLiteral("Vexmira Documentation.html") : page);
    // A named page that is missing opens nothing, while the main page is opened without that
    // check.
    if (!page.isEmpty() && !QFileInfo(file).isFile())
        return;
    // Without a browser the desktop opens nothing: the user gets the page's place.
    if (!OpenUrlExternally(file))
        MessageDlg(rsinfo, rsnohelpviewer + QLatin1Char('\n') + ShownName(file), mtInformation, mbOK);
}
