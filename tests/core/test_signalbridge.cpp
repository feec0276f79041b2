// SIGTERM and SIGHUP arrive as a Qt signal in the event loop, and get their
// default action back when the bridge is gone.
#include "core/signalbridge.h"

#include <QSignalSpy>
#include <QtTest>
#include <csignal>

class TestSignalBridge : public QObject
{
    Q_OBJECT
private slots:
    void signalsArriveInTheEventLoop_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    // Each raise becomes a signalReceived emission carrying the signal number; QTRY_COMPARE runs
    // the event loop until both arrive, so a second raise is not lost.
    void signalsArriveInTheEventLoop()
    {
        QFETCH(int, sig);
        TSignalBridge bridge;
        QVERIFY(bridge.IsActive());
        QSignalSpy spy(&bridge, &TSignalBridge::signalReceived);
        ::raise(sig);
        ::raise(sig);
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), sig);
    }

    // Only the first of two bridges is active; once both are gone SIGTERM has its default action
    // again, and a new bridge can take over.
    void oneBridgeAtATimeAndDefaultsComeBack()
    {
        {
            TSignalBridge first;
            TSignalBridge second;
            QVERIFY(first.IsActive());
            QVERIFY(!second.IsActive());
        }
        struct sigaction now {};
        QCOMPARE(::sigaction(SIGTERM, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_DFL);
        TSignalBridge again;
        QVERIFY(again.IsActive());
    }
};

QTEST_GUILESS_MAIN(TestSignalBridge)
#include "test_signalbridge.moc"
