// Turns the end-of-session signals SIGTERM and SIGHUP (logout, kill) into a
// Qt signal on the GUI thread, so they can be handled as a close request.
#pragma once

#include <QObject>

class QSocketNotifier;

class TSignalBridge : public QObject
{
    Q_OBJECT
public:
    // Catches SIGTERM and SIGHUP for as long as the bridge lives; only one
    // bridge may exist at a time. The default actions come back when it is
    // destroyed.
    explicit TSignalBridge(QObject *parent = nullptr);
    ~TSignalBridge() override;
    // False when the signals could not be caught (their default action,
    // ending the process, then stays).
    bool IsActive() const { return m_notifier != nullptr; }

signals:
    void signalReceived(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
