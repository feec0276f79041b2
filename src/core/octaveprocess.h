// The Octave child process: started on pipes with standard error merged
// into standard output, without waiting for it; its output announced by
// the pipe, interrupted with SIGINT.
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <functional>

class TOctaveProcess : public QObject
{
    Q_OBJECT
public:
    explicit TOctaveProcess(QObject *parent = nullptr);
    ~TOctaveProcess() override;

    // Starts the executable with the switches (a command-line text, split
    // like a shell would split it but never run through one) at the given
    // priority setting, and returns before the child runs: started()
    // follows, or startFailed() with ErrorText(), never before the return.
    // The child ends when this program does, however it ends; the caller
    // is the main thread.
    void Start(const QString &executable, const QString &switches, int priority);
    // The folder the next start begins in (empty: this program's own).
    void SetWorkingFolder(const QString &folder) { m_process.setWorkingDirectory(folder); }
    QString ErrorText() const { return m_error; }

    bool IsRunning() const;
    void WriteInput(const QByteArray &bytes);
    qint64 ProcessId() const;
    qint64 BytesAvailable() const;
    // What is waiting, up to MaxReadBytes: a flood of output is read and
    // shown in steps, with the window's events handled between them.
    QByteArray ReadAvailable();
    static constexpr qint64 MaxReadBytes = 256 * 1024;
    // SIGINT to the child; only sensible while a command runs.
    void Interrupt();
    // Asks Octave to end, then terminates, then kills; waits for it. Not
    // graceful: killed at once, so that Octave runs nothing on its way out
    // (its exit closes the figures by calling close, found by its name).
    void Shutdown(int graceMs = 3000, bool graceful = true);

    QProcess *Process() { return &m_process; }

signals:
    void started();
    void startFailed();

private:
    QProcess m_process;
    QString m_error;
};

// The switches text as the connection builds it.
QString BuildOctaveSwitches(bool noInitFile, bool useCustomOption, const QString &customOption, bool silent);
// The executable and the switches as the argument list given to the child.
QStringList OctaveArguments(const QString &switches);
// Asks the file whether it is GNU Octave (runs it with --version) without
// waiting for the answer: done gets the first line of what it printed, or
// an empty text when it is not Octave (or gave no answer in time). A file
// asked about in this run and unchanged since is answered at once; else
// the answer comes while the event loop runs, unless context is gone.
void CheckOctaveExecutable(const QString &executable, QObject *context,
                           std::function<void(const QString &versionLine)> done);
