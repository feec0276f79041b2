// The scripts panel's tab strip keeps the active tab in view when the
// window is resized and when a layout moves the panel.
#include "../common/tempsession.h"

#include "editor/scriptspanel.h"
#include "mainwindow/mainide.h"
#include "mainwindow/panelhost.h"
#include "widgets/tabstrip.h"

#include <QTabWidget>
#include <QtTest>

class TestTabsInView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;

    // The active tab and its close box are drawn, clear of the buttons.
    static bool activeWholeInView(TmyPageHeader *strip)
    {
        strip->UpdateLayout(); // what the next paint lays out
        const int right = strip->ScrollNeeded ? strip->ShiftLeftRect.Left : strip->width();
        return !strip->ActiveTabRect.IsZero() && !strip->CloseRect.IsZero() && strip->ActiveTabRect.Right <= right;
    }

private slots:
    void init() { session = std::make_unique<TempSession>(); }
    void cleanup() { session.reset(); }

    void activeTabStaysInView_data()
    {
        QTest::addColumn<int>("active"); // page index; -1 the last
        QTest::newRow("the last of 30") << -1;
        QTest::newRow("one in the middle") << 17;
    }
    void activeTabStaysInView()
    {
        QFETCH(int, active);
        TMainIDE w;
        w.resize(1600, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TPanelHost *host = w.Panels();
        QTRY_COMPARE(host->EngineClientSize().width(), 1600);
        for (int i = 0; i < 30; ++i)
            QVERIFY(w.scriptsFrame->NewFile());
        QTabWidget *pages = w.scriptsFrame->PageHeader->PageControl;
        pages->setCurrentIndex(active < 0 ? pages->count() - 1 : active);
        TmyPageHeader *strip = w.scriptsFrame->PageHeader;
        QTRY_VERIFY(strip->isVisible() && activeWholeInView(strip));
        QVERIFY(strip->FirstVisibleTab > 0);

        w.resize(1200, 800);
        QTRY_COMPARE(host->EngineClientSize().width(), 1200);
        QTRY_VERIFY(activeWholeInView(strip));

        // Layouts that put the scripts in panels of other widths.
        for (const int layout : {13, 3, 29}) {
            host->ApplyLayout(layout);
            QTRY_VERIFY2(strip->isVisible() && activeWholeInView(strip), qPrintable(QString::number(layout)));
        }
        QCOMPARE(pages->currentIndex(), active < 0 ? pages->count() - 1 : active);
    }
};

QTEST_MAIN(TestTabsInView)
#include "test_tabsinview.moc"
