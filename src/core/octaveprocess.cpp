#include "core/octaveprocess.h"

#include "core/conststrings.h"
#include "platform/childlifetime.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <csignal>
#include <memory>
#include <utility>

TOctaveProcess::TOctaveProcess(QObject *parent) : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::started, this, &TOctaveProcess::started);
    // Queued: a start refused at once is told after Start() returned.
    connect(
        &m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            m_error = m_process.errorString();
            emit startFailed();
        },
        Qt::QueuedConnection);
}

TOctaveProcess::~TOctaveProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        Shutdown(1000);
}

QString BuildOctaveSwitches(bool noInitFile, bool useCustomOption, const QString &customOption, bool silent)
{
    QString s;
    if (noInitFile)
        s = GetString(strNoInitFile);
    if (useCustomOption)
        s += QLatin1Char(' ') + customOption + QLatin1Char(' ');
    else
        s += GetString(strStandardSwitches);
    if (silent)
        s += GetString(strQuiet);
    return s;
}

QStringList OctaveArguments(const QString &switches)
{
    return QProcess::splitCommand(switches);
}

namespace {
// Asked at every connection: the answer for a file that has not changed
// since is kept for the run, so a reconnect starts no --version first.
struct TKnownOctave {
    qint64 size;
    QDateTime modified;
    QString versionLine;
};
QHash<QString, TKnownOctave> &knownOctaves()
{
    static QHash<QString, TKnownOctave> known;
    return known;
}
constexpr int VersionAnswerMs = 15000;
}

void CheckOctaveExecutable(const QString &executable, QObject *context,
                           std::function<void(const QString &versionLine)> done)
{
    const QFileInfo info(executable);
    if (!info.isFile() || !info.isExecutable()) {
        done(QString());
        return;
    }
    const QString key = info.canonicalFilePath();
    const TKnownOctave seen{info.size(), info.lastModified(), QString()};
    const auto it = knownOctaves().constFind(key);
    if (it != knownOctaves().constEnd() && it->size == seen.size && it->modified == seen.modified) {
        done(it->versionLine);
        return;
    }
    auto *p = new QProcess(context);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->setStandardInputFile(QProcess::nullDevice());
    auto *limit = new QTimer(p);
    limit->setSingleShot(true);
    // Whichever comes first answers: the end, a start that failed.
    auto answer = std::make_shared<std::function<void(const QString &)>>(std::move(done));
    const auto tell = [p, answer](const QString &line) {
        if (!*answer)
            return;
        const auto told = std::exchange(*answer, nullptr);
        p->deleteLater();
        told(line);
    };
    // The context going (the program ending during the probe) kills the
    // probe, whose end must not answer into what is left of it.
    QObject::connect(context, &QObject::destroyed, p, [answer] { *answer = nullptr; });
    QObject::connect(p, &QProcess::finished, p, [p, tell, key, seen] {
        const QString first = QString::fromLocal8Bit(p->readAll()).section(QLatin1Char('\n'), 0, 0).trimmed();
        const bool octave = first.startsWith(QLatin1String("GNU Octave"));
        if (octave)
            knownOctaves().insert(key, {seen.size, seen.modified, first});
        tell(octave ? first : QString());
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell(QString());
    });
    // A file that never answers is not an Octave to connect to; killed, it ends.
    QObject::connect(limit, &QTimer::timeout, p, [p] { p->kill(); });
    limit->start(VersionAnswerMs);
    p->start(executable, {QStringLiteral("--version")});
}

void TOctaveProcess::Start(const QString &executable, const QString &switches, int priority)
{
    m_error.clear();
    if (m_process.state() != QProcess::NotRunning)
        Shutdown(1000);
    PrepareOctaveChild(m_process, priority);
    m_process.start(executable, OctaveArguments(switches));
}

bool TOctaveProcess::IsRunning() const
{
    return m_process.state() == QProcess::Running;
}

void TOctaveProcess::WriteInput(const QByteArray &bytes)
{
    if (!IsRunning())
        return;
    m_process.write(bytes);
    // To the pipe at once: left to the event loop, the bytes would go only
    // after the window has painted, and Octave would wait for them meanwhile.
    m_process.waitForBytesWritten(0);
}

qint64 TOctaveProcess::ProcessId() const
{
    return m_process.processId();
}

qint64 TOctaveProcess::BytesAvailable() const
{
    return m_process.bytesAvailable();
}

QByteArray TOctaveProcess::ReadAvailable()
{
    return m_process.read(MaxReadBytes);
}

void TOctaveProcess::Interrupt()
{
    const qint64 pid = m_process.processId();
    if (IsRunning() && pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGINT);
}

void TOctaveProcess::Shutdown(int graceMs, bool graceful)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const bool blocked = m_process.blockSignals(true);
    if (m_process.state() == QProcess::Running && graceful) {
        m_process.write("exit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(graceMs)) {
            m_process.terminate();
            if (!m_process.waitForFinished(graceMs)) {
                m_process.kill();
                m_process.waitForFinished(graceMs);
            }
        }
    } else {
        m_process.kill();
        m_process.waitForFinished(graceMs);
    }
    m_process.blockSignals(blocked);
}
