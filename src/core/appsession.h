// The session object: the program's and the configuration's folders and
// the session log.
#pragma once

#include <QString>
#include <exception>
#include <memory>

// The session log: one line per entry in the event-log format.
class TEventLog
{
public:
    enum EventType { etInfo, etError, etCustom };

    explicit TEventLog(const QString &fileName);
    bool Active() const { return m_active; }
    QString FileName() const { return m_fileName; }
    void Open();
    void Close();
    // The entry times over, in one write: a caller tracing each of many
    // items must not pay a write and a flush for each.
    void Log(EventType type, const QString &message, int customNumber = 0, int times = 1);
    // The line written for an entry, without its line end.
    static QString FormatLine(EventType type, const QString &message, int customNumber, const QString &timeStamp);

private:
    QString m_fileName;
    bool m_active = false;
};

// The exception's type as written in the source ("std::runtime_error"), not
// as the compiler mangles it; empty without an exception.
QString ExceptionClassName(const std::exception *e);

// Describes an exception for the log: its class, its module and its message.
struct TExceptionInfo {
    QString ClassName;
    QString UnitName;
    QString Message;
};

class TvexmiraSession
{
public:
    // Folders may be given for tests; empty means the real ones.
    explicit TvexmiraSession(const QString &exePath = QString(), const QString &configFolder = QString());
    ~TvexmiraSession();

    TEventLog *SessionLog() const { return m_log.get(); }
    bool ErrorOccured() const { return m_errorOccured; }
    void SetErrorOccured(bool v) { m_errorOccured = v; }
    QString AppTempFolder() const { return m_appTempFolder; }
    void SetAppTempFolder(const QString &f) { m_appTempFolder = f; }
    QString Logfilename() const { return GetLogfilename(); }
    QString GetLogfilename() const;
    QString ExePath() const { return m_exePath; }
    QString iniLoc() const { return m_iniLoc; }
    QString TempScriptsFolder() const { return m_tempScriptsFolder; }
    void SetTempScriptsFolder(const QString &f) { m_tempScriptsFolder = f; }
    QString HelpFolder() const { return m_helpFolder; }
    // False when the configuration folder could not be made or written to
    // at start: nothing can be saved there in this session.
    bool ConfigWritable() const { return m_configWritable; }
    // Tests make a writable folder count as read-only with this (a test
    // run as root can write everywhere).
    static bool SimulateReadOnlyConfig;

    void StartSessionLog();
    // Ends the log and, with deleteLog (the settings' DeleteTempFileonExit),
    // removes its file unless an error was logged; false when the file stayed
    // (its name in UndeletedLogName(), for the caller's box).
    bool EndSession(bool deleteLog);
    QString UndeletedLogName() const { return m_undeletedLog; }
    void LogText(const QString &message);
    void LogNumber(qint64 number, int times = 1);
    void LogException(const TExceptionInfo *e, const QString &context);
    void LogException(const std::exception *e, const QString &context);
    void ShowHelpPage(const QString &page) const;

    // The first free session log name in the temporary folder.
    static QString FreeLogFileName(const QString &tempFolder);

private:
    std::unique_ptr<TEventLog> m_log;
    bool m_errorOccured = false;
    bool m_ended = false;
    QString m_iniLoc;
    QString m_appTempFolder;
    QString m_exePath;
    QString m_tempScriptsFolder;
    QString m_helpFolder;
    bool m_configWritable = true;
    QString m_undeletedLog;
};

extern TvexmiraSession *AppSession;
