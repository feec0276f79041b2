// The user toolbar's picture chooser: every picture on a 55 x 54 button of
// its own in a box that scrolls, none squeezed or overlapping.
#include "widgets/usertoolbar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

class TestUserIconChooser : public QObject
{
    Q_OBJECT
private slots:
    void picturesScrollAtFullSize()
    {
        Tusertoolbarform form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.ImageButtonCount(), UserToolbarImageCount);

        QRect previous;
        for (int i = 0; i < form.ImageButtonCount(); ++i) {
            const QRect r = form.ImageButton(i)->geometry();
            QCOMPARE(r.size(), QSize(55, 54));
            QVERIFY2(!r.intersects(previous), qPrintable(QString::number(i)));
            previous = r;
        }
        auto *box = form.findChild<QScrollArea *>();
        QVERIFY(box);
        QVERIFY(box->widget() == form.ToolBar1());
        // The whole grid is inside the scrolled widget, and the box scrolls.
        QVERIFY(form.ToolBar1()->rect().contains(form.ImageButton(form.ImageButtonCount() - 1)->geometry()));
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        QVERIFY(form.ToolBar1()->height() >= 300);
        // No picture column is cut off at the right.
        QVERIFY(form.ImageButton(5)->geometry().right() < box->viewport()->width());

        // The last picture can be scrolled into view and chosen.
        box->ensureWidgetVisible(form.ImageButton(form.ImageButtonCount() - 1));
        QTest::mouseClick(form.ImageButton(form.ImageButtonCount() - 1), Qt::LeftButton);
        QCOMPARE(form.SelectedImage, form.ImageButtonCount() - 1);
    }
};

QTEST_MAIN(TestUserIconChooser)
#include "test_usericonchooser.moc"
