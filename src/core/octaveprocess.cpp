#include "core/octaveprocess.h"

#include "core/conststrings.h"
#include "platform/childlifetime.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <csignal>

TOctaveProcess::TOctaveProcess(QObject *parent) : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::finished, this, &TOctaveProcess::Finished);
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

bool IsOctaveExecutable(const QString &executable, QString *versionLine)
{
    const QFileInfo info(executable);
    if (!info.isFile() || !info.isExecutable())
        return false;
    // Asked at every connection: the answer for a file that has not changed
    // since is kept for the run, so a reconnect starts no --version first.
    struct TKnown {
        qint64 size;
        QDateTime modified;
        QString versionLine;
    };
    static QHash<QString, TKnown> known;
    const QString key = info.canonicalFilePath();
    const auto it = known.constFind(key);
    if (it != known.constEnd() && it->size == info.size() && it->modified == info.lastModified()) {
        if (versionLine)
            *versionLine = it->versionLine;
        return true;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(executable, {QStringLiteral("--version")});
    if (!p.waitForStarted(5000))
        return false;
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    const QString first = QString::fromLocal8Bit(p.readAll()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (versionLine)
        *versionLine = first;
    const bool octave = first.startsWith(QLatin1String("GNU Octave"));
    if (octave)
        known.insert(key, {info.size(), info.lastModified(), first});
    return octave;
}

bool TOctaveProcess::Start(const QString &executable, const QString &switches, int priority)
{
    m_error.clear();
    if (m_process.state() != QProcess::NotRunning)
        Shutdown(1000);
    PrepareOctaveChild(m_process, priority);
    m_process.start(executable, OctaveArguments(switches));
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    return true;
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
    emit InputWritten(bytes);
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
