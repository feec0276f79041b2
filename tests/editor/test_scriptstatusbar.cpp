// The Scripts panel's status bar at the narrowest the panel gets: the
// path is elided in its middle (its start and the file's name stay), not
// cut mid-word, and where the debugger stopped is shown whole.
#include "editor/scriptstatusbar.h"

#include <QLabel>
#include <QtTest>

class TestScriptStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void pathAndStopShowWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("elided");
        QTest::newRow("a short path") << "/a/b.m" << "" << false;
        QTest::newRow("a long path") << "/home/someone/Documents/signal_studies/sigstudy_v2/analysis/rundriver.m" << "" << true;
        QTest::newRow("a long path, stopped elsewhere")
            << "/home/someone/Documents/signal_studies/sigstudy_v2/analysis/rundriver.m" << "Stopped in vxhelper at line 123" << true;
    }
    void pathAndStopShowWhole()
    {
        QFETCH(QString, path);
        QFETCH(QString, stop);
        QFETCH(bool, elided);
        TScriptStatusBar bar;
        bar.SetPanelText(0, "1 : 1");
        bar.SetPanelText(3, path);
        bar.SetStopText(stop);
        // As wide as the Scripts panel at 1024x700, or its minimum when
        // that is more.
        bar.resize(std::max(340, bar.minimumSizeHint().width()), bar.sizeHint().height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QString shown = bar.ShownPanelText(3);
        if (!elided) {
            QCOMPARE(shown, path);
        } else {
            QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
            // Its start and its end, however little room the stop leaves.
            QVERIFY2(shown.startsWith("/h") && shown.endsWith(".m"), qPrintable(shown));
            if (stop.isEmpty())
                QVERIFY2(shown.startsWith("/ho") && shown.endsWith("r.m"), qPrintable(shown));
        }
        if (!stop.isEmpty()) {
            auto *label = bar.findChild<QLabel *>("StatusStop");
            QVERIFY(label && label->isVisible());
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 of %2").arg(label->width()).arg(label->sizeHint().width())));
        }
    }
};

QTEST_MAIN(TestScriptStatusBar)
#include "test_scriptstatusbar.moc"
