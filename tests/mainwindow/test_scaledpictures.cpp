// On a screen scaled by two (QT_SCALE_FACTOR=2) the ribbon's and the
// Preferences' pictures are as large as the text around them: the themes'
// pictures came out half their size, the drawn Save all twice its
// neighbours with its caption a line lower.
#include "../common/tempsession.h"

#include "environment/preferencesform.h"
#include "mainwindow/mainide.h"
#include "mainwindow/ribbon.h"

#include <QApplication>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

class TestScaledPictures : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;

    // Each button's picture fills the size the bar gives it, in the units
    // the text is laid out in, drawn with the screen's pixels.
    static void verifyPictures(const QList<QToolButton *> &buttons, const QString &where)
    {
        QVERIFY(!buttons.isEmpty());
        for (QToolButton *b : buttons) {
            if (b->icon().isNull())
                continue;
            const QSize size = b->iconSize();
            const QPixmap pm = b->icon().pixmap(size);
            QVERIFY2(pm.deviceIndependentSize().toSize() == size && pm.devicePixelRatio() == 2.0,
                     qPrintable(QStringLiteral("%1 %2: %3x%4 at %5 for %6x%7")
                                    .arg(where, b->text())
                                    .arg(pm.deviceIndependentSize().width())
                                    .arg(pm.deviceIndependentSize().height())
                                    .arg(pm.devicePixelRatio())
                                    .arg(size.width())
                                    .arg(size.height())));
        }
    }

private slots:
    void init() { temp = std::make_unique<TempSession>(); }
    void cleanup() { temp.reset(); }

    void ribbonPicturesScaleWithTheText()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        TMainIDE w;
        const TRibbon *ribbon = RibbonOf(&w);
        QVERIFY(ribbon);
        int checked = 0;
        for (const char *page : {"Tab_file", "Tab_edit", "Tab_view", "Tab_run", "Tab_scripts", "Tab_console",
                                 "Tab_history", "Tab_variableList", "Tab_variableviewer", "Tab_directoryfiles",
                                 "Tab_help"}) {
            QWidget *sheet = ribbon->Page(QLatin1String(page));
            QVERIFY2(sheet, page);
            QToolBar *bar = sheet->findChild<QToolBar *>();
            QVERIFY2(bar, page);
            QList<QToolButton *> buttons;
            for (QAction *a : bar->actions())
                if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                    buttons << b;
            verifyPictures(buttons, bar->objectName());
            // Side by side, every button as high as the others, so their
            // captions are on one line.
            for (QToolButton *b : buttons)
                QVERIFY2(b->sizeHint().height() == buttons.first()->sizeHint().height(),
                         qPrintable(bar->objectName() + ": " + b->text()));
            ++checked;
        }
        QCOMPARE(checked, 11);
    }

    void preferencesPicturesScaleWithTheText()
    {
        Tpreferencesform form;
        QList<QToolButton *> pages;
        for (QToolButton *b : form.findChildren<QToolButton *>())
            if (b->objectName().startsWith(QLatin1String("tb_")))
                pages << b;
        QCOMPARE(pages.size(), 7);
        verifyPictures(pages, QStringLiteral("Preferences"));
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScaledPictures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_scaledpictures.moc"
