// Nothing cramped or clipped: the dialogs and the variable list give their
// contents the room they need, at the small screen size too, and the small
// dialogs of fixed contents keep the size they open with.
#include "../common/tempsession.h"

#include "core/gui/dialogseam.h"
#include "editor/gotoline.h"
#include "editor/pathquestion.h"
#include "environment/configform.h"
#include "environment/fontform.h"
#include "environment/packagefunctionsform.h"
#include "environment/packageinstallationaskform.h"
#include "environment/pluginsform.h"
#include "mainwindow/aboutform.h"
#include "mainwindow/mainide.h"
#include "widgets/inputbox.h"
#include "widgets/questionbox.h"
#include "workspace/filepropertiesform.h"
#include "workspace/importform.h"
#include "workspace/loadselectionform.h"
#include "workspace/varlistpanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

// Each test function, and each data row of the last one, gets its own TempSession: init makes it
// and cleanup drops it, so files from writeFile last for that one run only.
class TestRoomyDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> session;

    // Writes the bytes to the named file under the session's folder and returns the full path. The
    // caller passes that path to the dialog under test.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = session->path(name);
        // Makes any missing parent folders first, so a name holding slashes, like the deep path in
        // filePropertiesPathWhole, can be written.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void init() { session = std::make_unique<TempSession>(); }
    void cleanup() { session.reset(); }

    // The OK, Cancel and Help row sat far above the bottom edge, an empty
    // band under it.
    void pluginsButtonsAtTheBottom()
    {
        TpluginsForm d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *ok = d.findChild<QPushButton *>(QStringLiteral("okbtn"));
        // Maps the OK button's bottom-left corner into dialog coordinates. below is the band left
        // under the button, e.g. a 300 px dialog with the button ending at y 280 gives 20.
        const int below = d.height() - ok->mapTo(&d, QPoint(0, ok->height())).y();
        // The band may only hold the layout's bottom margin, counted twice for nested layouts,
        // plus 4 px of slack. With a 9 px margin the limit is 22.
        QVERIFY2(below <= 2 * d.style()->pixelMetric(QStyle::PM_LayoutBottomMargin) + 4, qPrintable(QString::number(below)));
    }

    // The package functions' panes ended high above an empty band, and the
    // first title showed as "Function Nam".
    void packageFunctionsFillTheDialog()
    {
        Tpackagefunctionsform d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *splitter = d.findChild<QSplitter *>(QStringLiteral("Splitter1"));
        auto *status = d.findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
        // gap is the distance from the splitter's bottom edge down to the status bar's top edge.
        // Both points are mapped into the dialog, so nesting does not change the result.
        const int gap = status->mapTo(&d, QPoint(0, 0)).y() - splitter->mapTo(&d, QPoint(0, splitter->height())).y();
        QVERIFY2(gap <= 2 * d.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing) + 4, qPrintable(QString::number(gap)));
        auto *functions = d.findChild<QTreeView *>(QStringLiteral("LW"));
        QHeaderView *header = functions->header();
        const QString title = functions->model()->headerData(0, Qt::Horizontal).toString();
        // The first column must fit its title's text plus a header margin on each side plus room
        // for the sort indicator.
        QVERIFY(header->sectionSize(0) >= header->fontMetrics().horizontalAdvance(title)
                                              + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin)
                                              + header->style()->pixelMetric(QStyle::PM_HeaderMarkSize));
    }

    // At 1024x700 the variable list's "Name" title showed as "Nan".
    void variableTitlesWhole()
    {
        TMainIDE w;
        // Sized to the small screen the test is about.
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = w.VarListFrame->findChild<QTreeWidget *>(QStringLiteral("varlist"));
        // The variable list may get its size only after the window is laid out, so the check is
        // retried until the list is visible and has width.
        QTRY_VERIFY(list->isVisible() && list->width() > 0);
        QHeaderView *header = list->header();
        for (int i = 0; i < list->columnCount(); ++i) {
            // Unlike the package functions check, no room for a sort mark is added here: only text
            // and both margins.
            const int needs = header->fontMetrics().horizontalAdvance(list->headerItem()->text(i))
                              + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            QVERIFY2(header->sectionSize(i) >= needs, qPrintable(list->headerItem()->text(i)));
        }
    }

    // The extracted data showed about two rows.
    void importPreviewShowsRows()
    {
        QByteArray lines;
        // Thirty CSV lines, from "0,0" up to "29,58".
        for (int i = 0; i < 30; ++i)
            lines += QByteArray::number(i) + "," + QByteArray::number(2 * i) + "\n";
        TimportForm d;
        // The test calls no show() of its own: the exposure wait below relies on OpenImportFile
        // putting the dialog on screen.
        d.OpenImportFile(writeFile(QStringLiteral("data.csv"), lines), false, QStringLiteral(" "));
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        auto *grid = d.findChild<QTableView *>(QStringLiteral("psg"));
        QTRY_VERIFY(grid->isVisible());
        // Whole rows that fit, taken from the first row's height. A 200 px viewport with 22 px
        // rows gives 9 and passes, while 44 px gives 2 and fails.
        const int rows = grid->viewport()->height() / grid->rowHeight(0);
        QVERIFY2(rows >= 8, qPrintable(QString::number(rows)));
    }

    // A long path ran into the right edge and past a small screen.
    void filePropertiesPathWhole()
    {
        const QString deep = QStringLiteral("a_folder_with_a_long_name/another_folder_with_a_long_name/"
                                            "yet_another_folder_with_a_long_name/and_the_last_folder_of_them/");
        const QString file = writeFile(deep + QStringLiteral("data_with_a_long_name_too.csv"), "1,2\n");
        bool checked = false;
        // The handler receives the dialog that ShowFileProperties opens. checked proves the
        // handler really ran, since a handler never called would check nothing.
        SetDialogHandler([&checked](QDialog &d) {
            checked = true;
            // frameGeometry includes the window frame, so the whole window must fit a 1024 px wide
            // screen.
            QVERIFY(d.frameGeometry().width() <= 1024);
            // right is the inner edge of the dialog's right margin. Each label must end at or
            // before it.
            const int right = d.width() - d.style()->pixelMetric(QStyle::PM_LayoutRightMargin);
            for (const char *name : {"Label5", "Label6"}) {
                auto *label = d.findChild<QLabel *>(QLatin1String(name));
                QVERIFY2(label->mapTo(&d, QPoint(label->width(), 0)).x() <= right, name);
                // All of the text is shown.
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
            }
        });
        ShowFileProperties(file);
        QVERIFY(checked);
    }

    // The rows of the variables to load touched each other.
    void loadSelectionRowsApart()
    {
        TloadselectionFrm d;
        // Three variables, so three rows to measure.
        d.Fill(QStringLiteral("/d/F.mat"), QStringLiteral("-mat-binary"),
               {{"x", "1x1", "8", "double"}, {"y", "3x4", "96", "double"}, {"z", "1x5", "5", "char"}});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *list = d.findChild<QTreeWidget *>(QStringLiteral("varlist"));
        // A row must hold the taller of a line of text and a check indicator, plus at least 6 px,
        // so neighbouring rows do not touch.
        const int text = qMax(list->fontMetrics().height(), list->style()->pixelMetric(QStyle::PM_IndicatorHeight));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            QVERIFY(list->visualItemRect(list->topLevelItem(i)).height() >= text + 6);
    }

    // The property names were cut off at a fixed width.
    void configurationNamesWhole()
    {
        const QString longest = QStringLiteral("build_environment.OCTAVE_LINK_DEPS_FOR_A_LONG_NAME");
        // The handler checks the dialog that ShowReply opens from the reply file below.
        SetDialogHandler([&longest](QDialog &d) {
            auto *grid = d.findChild<QTableView *>(QStringLiteral("sg"));
            QVERIFY(grid->columnWidth(0) >= grid->fontMetrics().horizontalAdvance(longest));
        });
        Tconfigform form;
        // Six lines that read as two triples, the long name leading the first, so column 0 must
        // widen to that name.
        form.ShowReply(writeFile(QStringLiteral("ocnf"), longest.toUtf8() + "\nchar\nvalue\nCC\nchar\ngcc\n"));
    }

    // Small dialogs of fixed contents had a resize handle along the
    // bottom (a stray line under a window manager).
    void smallDialogsKeepTheirSize_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *name : {"question", "input", "about", "font", "package installation", "path question",
                                 "go to line", "file properties"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Any name not matched in the chain below falls through to the file properties dialog.
    void smallDialogsKeepTheirSize()
    {
        QFETCH(QString, dialog);
        std::unique_ptr<QDialog> d;
        if (dialog == "question")
            d = std::make_unique<TquestionFRM>();
        else if (dialog == "input")
            d = std::make_unique<TinputFRM>();
        else if (dialog == "about")
            d = std::make_unique<TAboutform>();
        else if (dialog == "font")
            d = std::make_unique<TFontForm>();
        else if (dialog == "package installation")
            d = std::make_unique<TPackageinstallationaskForm>();
        else if (dialog == "path question")
            d = std::make_unique<TPathChangeAddform>();
        else if (dialog == "go to line")
            d = std::make_unique<TgotoForm>();
        else
            d = std::make_unique<Tfilepropertyform>();
        // The size before show() is the size the dialog was designed with.
        const QSize design = d->size();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // Equal minimum and maximum sizes are what leave the dialog without a resize handle.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        // The dialog must not open smaller than designed.
        QVERIFY(d->width() >= design.width() && d->height() >= design.height());
        // The dialog must also be at least as large as its layout asks for, so fixing the size
        // clips nothing.
        QVERIFY(d->width() >= d->minimumSizeHint().width() && d->height() >= d->minimumSizeHint().height());
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRoomyDialogs)
#include "test_roomydialogs.moc"
