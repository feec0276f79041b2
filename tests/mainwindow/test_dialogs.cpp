// The small shared dialogs and the tips, answered through the dialog seam:
// each dialog is shown without a modal loop and worked with QTest.
#include "core/uiseam.h"
#include "core/gui/dialogseam.h"
#include "core/gui/widgetservices.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "mainwindow/layoutengine.h"
#include "mainwindow/aboutform.h"
#include "widgets/inputbox.h"
#include "widgets/questionbox.h"
#include "core/gui/tips.h"
#include "mainwindow/layoutchooser.h"

#include "../common/tempsession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

enum Answer { PressOk, PressCancel, PressEscape, CloseWindow, PressEnterInEdit };

// The five ways a test ends a dialog. The buttons are found by their object names, so
// PressEnterInEdit only suits a dialog whose line edit is named "Edit1". Escape and close are
// expected to give the same result as Cancel.
void answer(QDialog &d, Answer a)
{
    switch (a) {
    case PressOk: QTest::mouseClick(d.findChild<QPushButton *>("okbtn"), Qt::LeftButton); break;
    case PressCancel: QTest::mouseClick(d.findChild<QPushButton *>("cancelbtn"), Qt::LeftButton); break;
    case PressEscape: QTest::keyClick(&d, Qt::Key_Escape); break;
    case CloseWindow: d.close(); break;
    case PressEnterInEdit: QTest::keyClick(d.findChild<QLineEdit *>("Edit1"), Qt::Key_Return); break;
    }
}

// Runs the dialog's handler and counts how often a dialog was shown.
struct Seam {
    // Counts every call of the handler, so a test can check that a dialog was skipped (0) or shown
    // once or twice.
    int shown = 0;
    explicit Seam(std::function<void(QDialog &)> work)
    {
        // The handler is installed when the Seam is built and stays in force until it is
        // destroyed, so the Seam must be created before the dialog call it answers.
        SetDialogHandler([this, work](QDialog &d) {
            ++shown;
            work(d);
        });
    }
    // Clears the handler, because the lambda holds this and the test's locals by reference and
    // must not be reached after the test returns.
    ~Seam() { SetDialogHandler({}); }
};

// A check box reacts on its indicator and text only, not on the whole row.
void clickBox(QCheckBox *box)
{
    // x = 6 lands on the indicator at the left edge; y is the middle of the box's height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QImage imageOf(const QIcon &icon, QIcon::State state)
{
    // Renders the icon at the layout picture size, in Normal mode and the given state, so it can
    // be compared pixel for pixel with the form's stored images through QImage equality.
    return icon.pixmap(QSize(LayoutPictureSize, LayoutPictureSize), QIcon::Normal, state).toImage();
}

} // namespace

// Lets QTest::addColumn<Answer> and QFETCH carry the enum in data rows.
Q_DECLARE_METATYPE(Answer)

class TestDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;

    // Works the system's file dialog, once it is up, with act.
    static void onceFileDialogShows(QTimer &poll, const std::function<void(QFileDialog *)> &act)
    {
        // FileDialog blocks in the dialog's modal loop, and this timer fires inside that loop. It
        // acts only once a visible QFileDialog is the active modal widget. poll is captured by
        // reference, so it must outlive the dialog call.
        QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before act runs, so act runs exactly once even if the loop keeps turning.
            poll.stop();
            act(dialog);
        });
        poll.start(20);
    }

private slots:
    // Each test gets a fresh temporary folder without an application session; helpButtons starts
    // its own session.
    void init()
    {
        temp = std::make_unique<TempSession>(TempSession::NoAppSession);
        QVERIFY(temp->dir.isValid());
    }
    // Drops the folder after every test, so no test sees another's files.
    void cleanup() { temp.reset(); }

    // ---- The system's file dialog ------------------------------------------------

    // Worked as a user works it: it opens on the filter asked for, and the
    // filter picked in it is the one reported, whatever the name typed.
    void fileDialogReportsTheFilterChosen()
    {
        InstallWidgetServices();
        // With no handler installed, FileDialog shows the real dialog that the poll then works.
        SetFileDialogHandler({});
        // Restores the default handlers on every way out, including the early return of a failed
        // QCOMPARE.
        const auto restore = qScopeGuard([] { SetDefaultDialogHandlers({}, {}, {}); });
        FileDialogRequest r;
        r.kind = FileDialogRequest::Save;
        r.caption = rssavevarsas;
        r.initialDir = temp->root();
        r.filter = rsvarsave;
        // Filter indexes here are 1-based: 2 is the second entry in the filter list.
        r.filterIndex = 2;
        int shownFilter = -1;
        QTimer poll;
        onceFileDialogShows(poll, [&](QFileDialog *dialog) {
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // If the expected child widgets are missing, the dialog is rejected so the modal loop
            // ends and the checks below fail instead of hanging.
            if (!types || !name) {
                dialog->reject();
                return;
            }
            // The combo index is 0-based, so adding 1 matches filterIndex. The two Down keys move
            // from 2 to 4.
            shownFilter = types->currentIndex() + 1;
            QTest::keyClick(types, Qt::Key_Down);
            QTest::keyClick(types, Qt::Key_Down); // the fourth: HDF5
            QTest::keyClicks(name, QStringLiteral("data"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // FileDialog writes the filter picked back into r.filterIndex, which becomes 4 here.
        const QStringList chosen = FileDialog(r);
        QCOMPARE(shownFilter, 2);
        QCOMPARE(chosen, QStringList{temp->root() + "/data"});
        QCOMPARE(r.filterIndex, 4);
        // The name was typed without an extension, and SaveFileNameFor adds the one for filter 4,
        // giving "data.hdf5".
        QCOMPARE(SaveFileNameFor(chosen.first(), r.filterIndex), temp->root() + "/data.hdf5");
    }

    // A proposed name that holds a folder: the folder opens when it exists,
    // and the name box gets the name alone. A script whose folder was
    // renamed proposed "home/me/sigstudy/rundriver.m", the old path, which
    // Enter joined to the folder shown.
    void fileDialogTakesTheNameOfAProposedPath_data()
    {
        // In the first row "sigstudy" is never created, so its folder is gone and the dialog falls
        // back to initialDir. The second row's folder exists and is used. A bare name also falls
        // back to initialDir.
        QTest::addColumn<QString>("proposed"); // {} is the test folder
        QTest::addColumn<QString>("folder");   // where the dialog opens
        QTest::newRow("its folder gone") << "{}/sigstudy/rundriver.m" << "{}/sigstudy_v2";
        QTest::newRow("its folder there") << "{}/other/rundriver.m" << "{}/other";
        QTest::newRow("a name alone") << "rundriver.m" << "{}/sigstudy_v2";
    }
    void fileDialogTakesTheNameOfAProposedPath()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, folder);
        InstallWidgetServices();
        SetFileDialogHandler({});
        const auto restore = qScopeGuard([] { SetDefaultDialogHandlers({}, {}, {}); });
        // Only sigstudy_v2 and other are made, which gives the first row a missing folder.
        QVERIFY(QDir().mkpath(temp->path("sigstudy_v2")) && QDir().mkpath(temp->path("other")));
        FileDialogRequest r;
        r.kind = FileDialogRequest::Save;
        r.caption = rssavescriptas;
        r.initialDir = temp->path("sigstudy_v2");
        r.filter = rsscriptfilter;
        // QString::replace changes proposed in place, and the result is what FileDialog receives.
        r.fileName = proposed.replace("{}", temp->root());
        QString shownName, shownFolder;
        QTimer poll;
        onceFileDialogShows(poll, [&](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            shownName = name ? name->text() : QString();
            shownFolder = dialog->directory().absolutePath();
            if (name)
                QTest::keyClick(name, Qt::Key_Return);
            else
                dialog->reject();
        });
        const QStringList chosen = FileDialog(r);
        QCOMPARE(shownName, QStringLiteral("rundriver.m"));
        // folder.replace also rewrites folder itself, so the next line already uses the real path.
        QCOMPARE(shownFolder, folder.replace("{}", temp->root()));
        // Enter with the name alone joins it to the folder shown, not to the stale path that was
        // proposed.
        QCOMPARE(chosen, QStringList{folder + "/rundriver.m"});
    }

    // ---- Question box ----------------------------------------------------------

    void question_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<Answer>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("dontShowAfter");
        // result is 1 for OK and 2 for any other way out. dontShowAfter is true only when the box
        // was ticked and OK pressed.
        QTest::newRow("ok") << false << PressOk << 1 << false;
        QTest::newRow("cancel") << false << PressCancel << 2 << false;
        QTest::newRow("escape") << false << PressEscape << 2 << false;
        QTest::newRow("closed") << false << CloseWindow << 2 << false;
        QTest::newRow("ticked ok remembers") << true << PressOk << 1 << true;
        // A ticked box with Cancel must not make every later question a silent OK.
        QTest::newRow("ticked cancel forgets") << true << PressCancel << 2 << false;
        QTest::newRow("ticked closed forgets") << true << CloseWindow << 2 << false;
    }
    void question()
    {
        QFETCH(bool, tick);
        QFETCH(Answer, how);
        QFETCH(int, result);
        QFETCH(bool, dontShowAfter);
        QString caption, memo;
        bool boxShown = false;
        Seam seam([&](QDialog &d) {
            caption = d.windowTitle();
            memo = d.findChild<QPlainTextEdit *>("qmemo")->toPlainText();
            auto *box = d.findChild<QCheckBox *>("dontshowanymore");
            // True only if the box is visible and still unticked when the dialog opens.
            boxShown = box->isVisible() && !box->isChecked();
            if (tick)
                clickBox(box);
            answer(d, how);
        });
        bool dontShow = false;
        // The message keeps its line break in the memo, as the next checks show.
        QCOMPARE(QuestionDialog("Delete x?\nand y?", dontShow), result);
        QCOMPARE(dontShow, dontShowAfter);
        QCOMPARE(caption, QString("Question"));
        QCOMPARE(memo, QString("Delete x?\nand y?"));
        QVERIFY(boxShown);
        // The next question asks again unless OK remembered the tick.
        QuestionDialog("again", dontShow);
        QCOMPARE(seam.shown, dontShowAfter ? 1 : 2);
    }

    void questionSkippedWhileFlagSet_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::newRow("QuestionDialog") << false;
        QTest::newRow("QuestionDialogEx") << true;
    }
    void questionSkippedWhileFlagSet()
    {
        QFETCH(bool, extended);
        Seam seam([](QDialog &d) { answer(d, PressCancel); });
        // With the flag already set, both calls return 1 without showing anything. The Cancel
        // answer would give 2, so it must never run.
        bool dontShow = true;
        QCOMPARE(extended ? QuestionDialogEx("q", dontShow, true) : QuestionDialog("q", dontShow), 1);
        QVERIFY(dontShow);
        QCOMPARE(seam.shown, 0);
    }

    void questionEx_data()
    {
        QTest::addColumn<bool>("showBox");
        QTest::addColumn<bool>("dontShowAfter");
        QTest::newRow("box shown, ticked, ok") << true << true;
        QTest::newRow("box hidden never sets the flag") << false << false;
    }
    void questionEx()
    {
        QFETCH(bool, showBox);
        QFETCH(bool, dontShowAfter);
        // Both start at the opposite of what passes, so a handler that never runs fails the
        // checks.
        bool visible = !showBox, startedTicked = true;
        Seam seam([&](QDialog &d) {
            auto *box = d.findChild<QCheckBox *>("dontshowanymore");
            visible = box->isVisible();
            startedTicked = box->isChecked();
            // Ticked even when hidden. The hidden row shows that a box the user cannot see never
            // sets the flag.
            box->setChecked(true); // even a box the user cannot see
            answer(d, PressOk);
        });
        bool dontShow = false;
        QCOMPARE(QuestionDialogEx("Delete files?", dontShow, showBox), 1);
        QCOMPARE(visible, showBox);
        QVERIFY(!startedTicked);
        QCOMPARE(dontShow, dontShowAfter);
    }

    // ---- Input box ---------------------------------------------------------------

    void askVariableName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Answer>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        // Characters up to the space are stripped from both ends. In the control row, \x01 and
        // \x02 go but \x7f lies above the space and stays. A blank entry still gives 1 with an
        // empty name. Cancel and close give 2 and leave the name untouched.
        QTest::newRow("blanks trimmed") << "  x1 " << PressOk << 1 << "x1";
        QTest::newRow("enter is ok") << "  x1 " << PressEnterInEdit << 1 << "x1";
        QTest::newRow("control characters trimmed") << "\x01x1\x7f\x02" << PressOk << 1 << "x1\x7f";
        QTest::newRow("blank gives empty") << "   " << PressOk << 1 << "";
        QTest::newRow("cancel keeps name") << "x1" << PressCancel << 2 << "unchanged";
        QTest::newRow("closed keeps name") << "x1" << CloseWindow << 2 << "unchanged";
    }
    void askVariableName()
    {
        QFETCH(QString, typed);
        QFETCH(Answer, how);
        QFETCH(int, result);
        QFETCH(QString, name);
        QString caption, label, initial;
        Seam seam([&](QDialog &d) {
            caption = d.windowTitle();
            label = d.findChild<QLabel *>("Label1")->text();
            auto *edit = d.findChild<QLineEdit *>("Edit1");
            initial = edit->text();
            edit->setText(typed);
            answer(d, how);
        });
        // "unchanged" shows whether the call wrote to out. The edit must still open empty,
        // whatever out holds.
        QString out = "unchanged";
        QCOMPARE(AskVariableName(out), result);
        QCOMPARE(out, name);
        QCOMPARE(caption, QString("Create a new variable"));
        QCOMPARE(label, QString("Please pick a variable name"));
        QVERIFY(initial.isEmpty());
    }

    void askText()
    {
        QString caption, label, initial;
        Seam seam([&](QDialog &d) {
            caption = d.windowTitle();
            label = d.findChild<QLabel *>("Label1")->text();
            auto *edit = d.findChild<QLineEdit *>("Edit1");
            initial = edit->text();
            // Moves the cursor to the end without selecting, so the typed text is appended to
            // "old" rather than replacing it.
            edit->end(false);
            QTest::keyClicks(edit, "_new ");
            answer(d, PressOk);
        });
        QString out;
        QCOMPARE(AskText(out, "Rename selected variable", "Please select a variable name", "old"), 1);
        // The typed trailing blank is trimmed, as in AskVariableName.
        QCOMPARE(out, QString("old_new"));
        QCOMPARE(caption, QString("Rename selected variable"));
        QCOMPARE(label, QString("Please select a variable name"));
        QCOMPARE(initial, QString("old"));
    }

    // Help opens its page and leaves the dialog open for an answer.
    void helpButtons_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("page");
        QTest::newRow("question") << "question" << "QuestionDialog.html";
        QTest::newRow("new variable") << "name" << "Creatinganewvariable.html";
        QTest::newRow("rename") << "text" << "Creatinganewvariable.html";
    }
    void helpButtons()
    {
        QFETCH(QString, which);
        QFETCH(QString, page);
        const QString program = temp->path("program");
        // Empty help pages are created under the program folder that the session below is started
        // with.
        QVERIFY(QDir().mkpath(program + "/help/html"));
        for (const char *name : {"QuestionDialog.html", "Creatinganewvariable.html"}) {
            QFile f(program + "/help/html/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        temp->StartAppSession("program", "config");
        QStringList opened;
        // Records each opened URL instead of opening it.
        SetOpenUrlHandler([&](const QString &url) { opened << url; });
        bool openAfterHelp = false;
        Seam seam([&](QDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>("helpbtn"), Qt::LeftButton);
            // Help must leave the dialog open, so OK can still be pressed afterwards.
            openAfterHelp = d.isVisible();
            answer(d, PressOk);
        });
        bool dontShow = false;
        QString out;
        const int result = which == "question" ? QuestionDialog("q", dontShow)
            : which == "name"                  ? AskVariableName(out)
                                               : AskText(out, "c", "p", "t");
        // Cleared before the checks, because a failing QCOMPARE returns early and would leave the
        // handler pointing at the local list.
        SetOpenUrlHandler({});
        QCOMPARE(result, 1);
        QVERIFY(openAfterHelp);
        // Exactly one page is opened: the local file path of the page for that dialog.
        QCOMPARE(opened, QStringList{program + "/help/html/" + page});
    }

    // ---- Layout chooser --------------------------------------------------------

    void selectLayout_data()
    {
        // current is 1-based, while click and result are 0-based positions. For example, current
        // 29 marks position 28 and OK returns 28. current 0 is out of range, so nothing is marked
        // and OK gives -1. Cancel and close give -1 and leave the hide flag false even after the
        // box is toggled.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("click");  // position clicked, -1 for none
        QTest::addColumn<bool>("toggleBox");
        QTest::addColumn<Answer>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("hideAfter");
        QTest::newRow("current 29 kept") << 29 << -1 << false << PressOk << 28 << false;
        QTest::newRow("picked 10") << 3 << 9 << true << PressOk << 9 << true;
        QTest::newRow("first picture") << 29 << 0 << false << PressOk << 0 << false;
        QTest::newRow("current clicked again stays") << 5 << 4 << false << PressOk << 4 << false;
        QTest::newRow("current out of range") << 0 << -1 << false << PressOk << -1 << false;
        QTest::newRow("cancel keeps the flag") << 3 << 9 << true << PressCancel << -1 << false;
        QTest::newRow("closed keeps the flag") << 3 << 9 << true << CloseWindow << -1 << false;
    }
    void selectLayout()
    {
        QFETCH(int, current);
        QFETCH(int, click);
        QFETCH(bool, toggleBox);
        QFETCH(Answer, how);
        QFETCH(int, result);
        QFETCH(bool, hideAfter);
        // These are values the dialog can never produce, so a handler that did not run fails.
        int pressedAtStart = -2, pressedCount = -1;
        bool markedPicture = false, caption = false;
        Seam seam([&](QDialog &d) {
            // This relies on the shown dialog being the layout form, which the window title and
            // object name checks confirm.
            auto &form = static_cast<TLayoutSelectionForm &>(d);
            caption = d.windowTitle() == "Select Layout" && d.objectName() == "LayoutSelectionForm";
            pressedAtStart = form.PressedPosition();
            if (click >= 0)
                QTest::mouseClick(d.findChild<QToolButton *>(QString("LayoutButton%1").arg(click + 1)),
                                  Qt::LeftButton);
            pressedCount = 0;
            // Exactly one button may be checked whenever a position is marked, and none otherwise.
            for (QToolButton *b : form.LayoutButtons)
                pressedCount += b->isChecked();
            const int p = form.PressedPosition();
            if (p >= 0) {
                // ImageList1 holds the plain pictures in its first LayoutCount entries and the
                // marked ones after them. The checked button's On icon must be the marked picture
                // p + LayoutCount and must differ from the plain one at p.
                const QImage shown = imageOf(form.LayoutButtons.at(p)->icon(), QIcon::On);
                markedPicture = shown == form.ImageList1.at(p + LayoutCount).toImage()
                    && shown != form.ImageList1.at(p).toImage();
            }
            if (toggleBox)
                clickBox(d.findChild<QCheckBox *>("sspcCheckBox"));
            answer(d, how);
        });
        bool hide = false;
        QCOMPARE(SelectLayout(hide, current), result);
        QCOMPARE(hide, hideAfter);
        QVERIFY(caption);
        // For example, current 29 gives 28, and current 0 gives -1.
        QCOMPARE(pressedAtStart, current >= 1 && current <= LayoutCount ? current - 1 : -1);
        const bool anyPressed = click >= 0 || (current >= 1 && current <= LayoutCount);
        QCOMPARE(pressedCount, anyPressed ? 1 : 0);
        QCOMPARE(markedPicture, anyPressed);
    }

    // A click releases the earlier pick; the released button gets its own picture back.
    void selectLayoutClickMovesMark()
    {
        // Built and shown directly, without the dialog seam, so its buttons can be clicked in a
        // plain event loop.
        TLayoutSelectionForm form;
        QCOMPARE(form.LayoutButtons.size(), LayoutCount);
        QCOMPARE(form.ImageList1.size(), 2 * LayoutCount);
        QCOMPARE(form.ImageList2.size(), LayoutCount);
        form.show();
        // Positions are 0-based: 28 is the last button when current is 29 in selectLayout.
        form.MarkButton(28);
        QTest::mouseClick(form.LayoutButtons.at(2), Qt::LeftButton);
        QCOMPARE(form.PressedPosition(), 2);
        QVERIFY(!form.LayoutButtons.at(28)->isChecked());
        // The released button's Off icon is back to its plain picture.
        QCOMPARE(imageOf(form.LayoutButtons.at(28)->icon(), QIcon::Off), form.ImageList1.at(28).toImage());
    }

    void layoutPictures()
    {
        QSet<QByteArray> seen;
        // Layouts are numbered from 1 to LayoutCount. Numbers 0 and LayoutCount + 1 give null
        // pictures, as the last checks show.
        for (int n = 1; n <= LayoutCount; ++n) {
            const QImage plain = LayoutPicture(n, TLayoutPictureKind::Plain).toImage();
            QCOMPARE(plain.size(), QSize(LayoutPictureSize, LayoutPictureSize));
            // Every panel shows: at least as many colours as the layout has panels.
            QSet<QRgb> colours;
            // Counts the distinct colours of non-transparent pixels only.
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x)
                    if (qAlpha(plain.pixel(x, y)))
                        colours.insert(plain.pixel(x, y));
            // The panel count comes from the layout engine, built for a 1280 by 868 area.
            QVERIFY2(colours.size() >= BuildLayout(n, QSize(1280, 868)).Panels.size(), qPrintable(QString::number(n)));
            const QImage marked = LayoutPicture(n, TLayoutPictureKind::Marked).toImage();
            const QImage hover = LayoutPicture(n, TLayoutPictureKind::Hover).toImage();
            QVERIFY(marked != plain && hover != plain && hover != marked);
            // The raw bytes of each plain picture must differ from those of every earlier layout.
            const QByteArray bytes(reinterpret_cast<const char *>(plain.constBits()), plain.sizeInBytes());
            QVERIFY2(!seen.contains(bytes), qPrintable(QString("layout %1 looks like an earlier one").arg(n)));
            seen.insert(bytes);
        }
        QVERIFY(LayoutPicture(0, TLayoutPictureKind::Plain).isNull());
        QVERIFY(LayoutPicture(LayoutCount + 1, TLayoutPictureKind::Plain).isNull());
    }

    // ---- About -------------------------------------------------------------------

    void aboutClosesOnPictureClick()
    {
        QStringList tabs;
        QString caption;
        Seam seam([&](QDialog &d) {
            caption = d.windowTitle();
            auto *pages = d.findChild<QTabWidget *>("PageControl1");
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            // A click on the picture closes the form, and ShowAboutForm then returns 2.
            QTest::mouseClick(d.findChild<QLabel *>("Image1"), Qt::LeftButton);
        });
        QCOMPARE(ShowAboutForm(), 2);
        QCOMPARE(caption, QString("About Vexmira"));
        QCOMPARE(tabs, (QStringList{"About", "License"}));
    }

    // ---- Tips ----------------------------------------------------------------------

    // The tip is shown and the caller goes on at once; it closes at a click
    // or key on it, at the tick (which suppresses it for the run), and at
    // the next key or click elsewhere, which still reaches its widget.
    void tipClosing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("suppressed");
        QTest::newRow("tick don't show again") << "tick" << true;
        QTest::newRow("click title") << "Label1" << false;
        QTest::newRow("click text") << "Label2" << false;
        QTest::newRow("click bevel") << "Bevel1" << false;
        QTest::newRow("key on the box") << "key" << false;
        QTest::newRow("key elsewhere goes on there") << "key elsewhere" << false;
        QTest::newRow("click elsewhere") << "click elsewhere" << false;
    }
    void tipClosing()
    {
        QFETCH(QString, action);
        QFETCH(bool, suppressed);
        QWidget owner;
        // Owned by owner, so it is freed along with it. It is the widget that receives the key or
        // click "elsewhere".
        auto *elsewhere = new QLineEdit(&owner);
        owner.show();
        TGuidemessages tips;
        // AddTip returns the new tip's index, counted from 0.
        QCOMPARE(tips.AddTip("body 0", "title 0"), 0);
        QCOMPARE(tips.AddTip("line 1\nline 2", "title 1"), 1);
        // Empty when no tip form exists or when the current one is hidden.
        const auto shownText = [&tips]() -> QString {
            TGuideForm *d = tips.ShownTip();
            return d && d->isVisible() ? d->Label1()->text() + "|" + d->Label2()->text() : QString();
        };
        tips.ShowTip(1, QPoint(400, 400), &owner);
        QCOMPARE(shownText(), QString("title 1|line 1\nline 2"));
        // A QPointer, because a closed tip may also be deleted. The check below accepts either a
        // null or a hidden form.
        QPointer<TGuideForm> d = tips.ShownTip();
        QCOMPARE(d->parentWidget(), &owner);
        auto *box = d->CheckBox1();
        if (action == "tick")
            clickBox(box);
        else if (action == "key")
            QTest::keyClick(box, Qt::Key_Space);
        else if (action == "key elsewhere")
            QTest::keyClick(elsewhere, Qt::Key_A);
        else if (action == "click elsewhere")
            QTest::mouseClick(elsewhere, Qt::LeftButton);
        else
            QTest::mouseClick(d->findChild<QWidget *>(action), Qt::LeftButton);
        QVERIFY(!d || !d->isVisible());
        // A key pressed elsewhere still reaches the line edit and types "a". A click there types
        // nothing.
        QCOMPARE(elsewhere->text(), QString(action == "key elsewhere" ? "a" : ""));
        // Only the tick suppresses tip 1. Every other way of closing leaves it able to show again.
        QCOMPARE(tips.TipSuppressed.at(1), suppressed);
        tips.ShowTip(1, QPoint(400, 400), &owner);
        QCOMPARE(shownText(), suppressed ? QString() : QString("title 1|line 1\nline 2"));
        tips.ShowTip(0, QPoint(400, 400), &owner); // the other tip still shows, in place of the first
        QCOMPARE(shownText(), QString("title 0|body 0"));
        int visibleTips = 0;
        // A tip form counts as a top-level window even though its parent is owner. Exactly one may
        // be visible, because showing tip 0 replaces tip 1.
        for (QWidget *w : QApplication::topLevelWidgets())
            visibleTips += qobject_cast<TGuideForm *>(w) && w->isVisible();
        QCOMPARE(visibleTips, 1);
    }

    void tipOutOfRangeShowsNothing()
    {
        TGuidemessages none;
        // An empty list and indexes -1 and 1 on a one-tip list are all out of range, and none
        // creates a tip form.
        none.ShowTip(0, QPoint(100, 100));
        QVERIFY(!none.ShownTip());
        TGuidemessages one;
        one.AddTip("b", "t");
        one.ShowTip(-1, QPoint(100, 100));
        one.ShowTip(1, QPoint(100, 100));
        QVERIFY(!one.ShownTip());
    }

    void tipPosition_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("topLeft");
        // For a 200 by 100 tip, x 500 gives 400 in every row. y 400 gives 300, which is 100
        // higher. At y 100, 0 still fits above. At y 60, above would be −40, so the tip goes below
        // at 160.
        QTest::newRow("above the point") << QPoint(500, 400) << QPoint(400, 300);
        QTest::newRow("at the edge still above") << QPoint(500, 100) << QPoint(400, 0);
        QTest::newRow("near the top goes below") << QPoint(500, 60) << QPoint(400, 160);
    }
    void tipPosition()
    {
        QFETCH(QPoint, point);
        QFETCH(QPoint, topLeft);
        QCOMPARE(GuidePosition(point, QSize(200, 100)), topLeft);
        // The shown pop-up is placed the same way for its own size.
        QWidget owner;
        TGuidemessages tips;
        tips.AddTip("body", "title");
        tips.ShowTip(0, point, &owner);
        TGuideForm *d = tips.ShownTip();
        QVERIFY(d);
        QCOMPARE(d->pos(), GuidePosition(point, d->size()));
    }

    // A pop-up shown after the tip near the same point (the completion list
    // moved up at the screen's bottom) neither hides it nor is hidden.
    void tipMakesRoomForAPopup_data()
    {
        QTest::addColumn<QRect>("tip");
        QTest::addColumn<QRect>("popup");
        QTest::addColumn<QPoint>("placed");
        const QRect screen(0, 0, 1600, 1000);
        // Positions keep a 4-pixel gap from the pop-up. Left: 512 − 300 − 4 = 208. Above: 580 − 90
        // − 4 = 486. Below: 10 + 220 + 4 = 234. Above is chosen only when there is no room on the
        // left, and below only when there is no room on the left or above.
        QTest::newRow("apart: unmoved") << QRect(100, 100, 200, 80) << QRect(400, 100, 250, 220) << QPoint(100, 100);
        QTest::newRow("covered: left of the pop-up") << QRect(350, 700, 300, 90) << QRect(512, 580, 250, 220)
                                                     << QPoint(208, 700);
        QTest::newRow("no room left: above it") << QRect(10, 700, 300, 90) << QRect(100, 580, 250, 220)
                                                << QPoint(10, 486);
        QTest::newRow("no room left or above: below it") << QRect(10, 20, 300, 90) << QRect(100, 10, 250, 220)
                                                         << QPoint(10, 234);
    }
    void tipMakesRoomForAPopup()
    {
        QFETCH(QRect, tip);
        QFETCH(QRect, popup);
        QFETCH(QPoint, placed);
        // The screen rectangle is the same 1600 by 1000 area the rows were worked out for.
        QCOMPARE(GuideClearOf(tip, popup, QRect(0, 0, 1600, 1000)), placed);
    }

    void shownTipMovesOutOfAPopupsWay()
    {
        QWidget owner;
        TGuidemessages tips;
        tips.AddTip("body", "title");
        tips.ShowTip(0, QPoint(400, 400), &owner);
        TGuideForm *tip = tips.ShownTip();
        QVERIFY(tip);
        QWidget popup(nullptr, Qt::Popup);
        // The pop-up starts at the tip's centre, so it overlaps the tip until the tip moves.
        popup.setGeometry(QRect(tip->geometry().center(), QSize(250, 220)));
        popup.show();
        // Showing the pop-up alone must move the tip clear, with no call from the test, and the
        // tip stays visible.
        QVERIFY(!tip->frameGeometry().intersects(popup.frameGeometry()));
        QVERIFY(tip->isVisible());
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
