// The console's completion in a main window connected to the real Octave:
// the tip that teaches it goes when the user is done with the pop-up, and
// the pop-up stands apart from the console text it is opened over.
#include "core/globalvariables.h"
#include "core/gui/tips.h"
#include "editor/completionpopup.h"

#include "../common/connectedwindow.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTimer>

namespace {

bool tipShown()
{
    const TGuideForm *tip = GuideMessages ? GuideMessages->ShownTip() : nullptr;
    return tip && tip->isVisible();
}

// How far apart two colours are, in the largest of their channels.
int contrast(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestCompletionTip : public ConnectedWindowTest
{
    Q_OBJECT

    struct Seen {
        bool popup = false;
        bool tipWithPopup = false;
        QImage picture;        // the pop-up as drawn
        QRect caption;         // the filter row, in the pop-up
    };

    // Tab at the prompt; what is seen while the pop-up is up, then the
    // pop-up is done with the keys given.
    Seen tabThen(const QList<int> &keys)
    {
        Seen seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *popup = qobject_cast<TCompletionPopup *>(QApplication::activePopupWidget());
            if (!popup || !popup->isVisible())
                return;
            poll.stop();
            seen.popup = true;
            seen.tipWithPopup = tipShown();
            seen.picture = popup->grab().toImage();
            const QLabel *caption = popup->CaptionLabel();
            seen.caption = QRect(caption->mapTo(popup, QPoint(0, 0)), caption->size());
            for (int key : keys) {
                QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : popup->List();
                QTest::keyClick(target, Qt::Key(key));
            }
        });
        poll.start();
        QTest::keyClick(console(), Qt::Key_Tab);
        return seen;
    }
    void run(const QString &command)
    {
        QTest::keyClicks(console(), command);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }

private slots:
    void init()
    {
        initWindow();
        connectWindow();
        run("zlvar = 1;");
    }
    void cleanup() { cleanupWindow(); }

    // The tip stayed on the screen after Escape, and after later commands.
    void tipGoesWithThePopup_data()
    {
        QTest::addColumn<QList<int>>("keys");    // in the pop-up
        QTest::addColumn<bool>("tipWaits");      // after the pop-up, for its box to be ticked
        QTest::addColumn<QString>("then");       // how the next command comes
        QTest::addColumn<QString>("completed");  // the prompt line after the pop-up
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << false << "typed" << ">>zlv";
        QTest::newRow("Tab") << QList<int>{Qt::Key_Tab} << false << "typed" << ">>zlv";
        QTest::newRow("a choice, then a command typed") << QList<int>{Qt::Key_Return} << true << "typed"
                                                        << ">>zlvar";
        QTest::newRow("a choice, then text of an input method") << QList<int>{Qt::Key_Return} << true
                                                                << "input method" << ">>zlvar";
    }
    void tipGoesWithThePopup()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, tipWaits);
        QFETCH(QString, then);
        QFETCH(QString, completed);
        QTest::keyClicks(console(), "zlv");
        const Seen seen = tabThen(keys);
        QVERIFY(seen.popup);
        QVERIFY(seen.tipWithPopup);
        QVERIFY2(text().endsWith(completed), qPrintable(text().right(20)));
        QCOMPARE(tipShown(), tipWaits);
        QTRY_VERIFY_WITH_TIMEOUT(console()->hasFocus(), 5000);
        if (then == "typed") {
            QTest::keyClicks(console(), ";");
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(";");
            QApplication::sendEvent(console(), &commit);
        }
        QVERIFY(!tipShown());
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
        run("disp(2)");
        QVERIFY(!tipShown());
    }

    // The pop-up opened over the console's text near the bottom: its filter
    // row lay on the line above like a piece of that line, with nothing
    // around it.
    void popupStandsApartFromTheText()
    {
        QTest::keyClicks(console(), "zlv");
        const Seen seen = tabThen({Qt::Key_Escape});
        QVERIFY(seen.popup);
        const QImage &p = seen.picture;
        QVERIFY(!p.isNull());
        const QRgb paper = console()->viewport()->grab().toImage().pixel(console()->viewport()->width() - 3,
                                                                          console()->viewport()->height() - 3);
        // Its edge is a line that stands out from the console's paper, all round.
        for (int x = 0; x < p.width(); ++x) {
            QVERIFY2(contrast(p.pixel(x, 0), paper) > 64, qPrintable(QString("top, x = %1").arg(x)));
            QVERIFY2(contrast(p.pixel(x, p.height() - 1), paper) > 64, qPrintable(QString("bottom, x = %1").arg(x)));
        }
        for (int y = 0; y < p.height(); ++y) {
            QVERIFY2(contrast(p.pixel(0, y), paper) > 64, qPrintable(QString("left, y = %1").arg(y)));
            QVERIFY2(contrast(p.pixel(p.width() - 1, y), paper) > 64, qPrintable(QString("right, y = %1").arg(y)));
        }
        // The filter row lies inside that edge, apart from it.
        QVERIFY(seen.caption.top() > 1 && seen.caption.left() > 1);
        QVERIFY(seen.caption.right() < p.width() - 2);
    }
};

QTEST_MAIN(TestCompletionTip)
#include "test_completiontip.moc"
