// Completion: the name table and candidates, the word left of the caret,
// and the pop-up driven by keys in an editor.
#include "core/completionlogic.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "editor/completionpopup.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

namespace {

// One step a test takes inside the open pop-up.
struct PopupStep {
    // Kind picks the field a step reads: Keys and Select read text, Key reads key.
    enum Kind { Keys, Key, Select } kind;
    QString text; // Keys: typed text; Select: the item to select
    // Holds a Qt::Key value for Key steps only; the other kinds leave it at zero.
    int key = 0;
};

// "o" types o; "<bs>", "<del>", "<esc>", "<tab>", "<enter>", "<down>", "<up>"
// press keys;
// "=plot" selects the item plot.
QVector<PopupStep> steps(const QStringList &keys)
{
    // Each token becomes one step, in order. A token that is neither one of the exact bracketed
    // names nor starts with '=' is typed as text, so "<BS>" or "<foo>" would be typed letter by
    // letter.
    QVector<PopupStep> out;
    for (const QString &s : keys) {
        // Bracketed names are matched exactly and case-sensitively.
        if (s == "<bs>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Backspace};
        else if (s == "<del>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Delete};
        else if (s == "<esc>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Escape};
        else if (s == "<tab>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Tab};
        else if (s == "<enter>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Return};
        else if (s == "<down>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Down};
        else if (s == "<up>")
            out << PopupStep{PopupStep::Key, {}, Qt::Key_Up};
        else if (s.startsWith('='))
            out << PopupStep{PopupStep::Select, s.mid(1)};
        else
            out << PopupStep{PopupStep::Keys, s};
    }
    return out;
}

// Plays the steps against the list that the dialog under test has opened, so the test itself never
// has to show a window.
void runSteps(Tmycompletion *list, const QVector<PopupStep> &todo)
{
    // As the list gets the focus when its window opens on a desktop, which
    // the offscreen platform does not give it.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // The focus event has to come before any key, or the list would get keys while it does not
    // think it has focus.
    QCoreApplication::sendEvent(list, &focusIn);
    for (const PopupStep &s : todo) {
        // Checked before every step: once Enter, Escape or Tab has closed the pop-up, the steps
        // left over are dropped rather than sent to a hidden list.
        if (!list->isVisible())
            return;
        switch (s.kind) {
        case PopupStep::Keys:
            // keyClicks sends one press per character, so the list's filter is updated once for
            // each letter, as when a user types.
            QTest::keyClicks(list, s.text);
            break;
        case PopupStep::Key:
            // The int is cast back to Qt::Key, since PopupStep stores it as a plain int.
            QTest::keyClick(list, Qt::Key(s.key));
            break;
        case PopupStep::Select: {
            // The name is looked up among the items the list shows. A name it does not show is
            // ignored, and the selection stays as it was.
            const int row = list->Items().indexOf(s.text);
            if (row >= 0)
                list->setCurrentIndex(list->model()->index(row, 0));
            break;
        }
        }
    }
}

} // namespace

// Each test installs steps and then calls a completion function. That function opens its dialog
// through the dialog handler, which plays the steps and records what the list showed into the
// m_seen fields for the test to check afterwards.
class TestCompletion : public QObject
{
    Q_OBJECT

    QStringList m_seenItems;
    // Text of the dialog's label named "caption", read after the steps have run.
    QString m_seenCaption;
    // The list's filter as the steps left it.
    QString m_seenFilter;

    // The parsed steps are captured by value, so the handler keeps them after this call returns.
    // Items are recorded before the steps run, so they hold the full list as it opened; caption
    // and filter are recorded after.
    void installSteps(const QStringList &keys)
    {
        const QVector<PopupStep> todo = steps(keys);
        SetDialogHandler([this, todo](QDialog &d) {
            auto *list = d.findChild<Tmycompletion *>();
            // If this fails, QVERIFY returns from the lambda only. The failure is still recorded
            // for the running test.
            QVERIFY(list);
            m_seenItems = list->Items();
            runSteps(list, todo);
            m_seenCaption = d.findChild<QLabel *>("caption")->text();
            m_seenFilter = list->Filter();
        });
    }

private slots:
    // Empties the global variables and snapshot names, so a test sees only what it sets itself.
    void init()
    {
        WorkspaceVariables.clear();
        CompletionNames.clear();
        m_seenItems.clear();
        m_seenCaption.clear();
    }
    // Drops the handler, so no later test's dialog runs this test's steps.
    void cleanup() { SetDialogHandler({}); }

    // Pins the fixed table: 460 names, from abs to zeros. Upper-case names sit where their
    // lower-case spelling would fall: EDITOR right after edit_history, and WCONTINUE right after
    // warranty.
    void nameTable()
    {
        const QStringList &names = OctaveFunctionNames();
        QCOMPARE(names.size(), 460);
        QCOMPARE(names.first(), QString("abs"));
        QCOMPARE(names.last(), QString("zeros"));
        QCOMPARE(names.indexOf("EDITOR"), names.indexOf("edit_history") + 1);
        QCOMPARE(names.indexOf("WCONTINUE"), names.indexOf("warranty") + 1);
        // A set of the same size shows that no name repeats.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 460);
    }

    // The snapshot's names list the variables again and may repeat the
    // fixed table: each name is offered once, where it first comes.
    void candidatesInOrderOnceEach()
    {
        TVariable v1, v2;
        v1.Name = "zz";
        v2.Name = "sin";
        // Trace: zz and sin come first, as variables. The table adds its 460 names less sin, which
        // is already there, so 459. From the snapshot, zz and sin are already listed and zeros is
        // in the table, which leaves extra and Sin. Matching is case-sensitive, so Sin is new: 2 +
        // 459 + 2 = 463.
        const QStringList c = NameCompletionCandidates({v1, v2}, {"zz", "extra", "sin", "zeros", "Sin"});
        QCOMPARE(c.size(), 2 + 459 + 2); // sin of the table came with the variables
        QCOMPARE(c.mid(0, 3), (QStringList{"zz", "sin", "abs"}));
        // Index 461 is 2 + 459, where the snapshot's new names begin, in their own order.
        QCOMPARE(c.mid(461), (QStringList{"extra", "Sin"}));
        QCOMPARE(c.count("sin"), 1);
        QCOMPARE(c.count("zz"), 1);
        QCOMPARE(c.count("zeros"), 1);
    }

    // The word is the run of letters, digits and underscores that ends at the caret. A blank or a
    // dot ends it, so "s." gives nothing and "s.fie" gives fie.
    void wordBeforeCaret_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("word");
        QTest::newRow("whole line") << "pl" << "pl";
        QTest::newRow("after an operator") << "x = plo" << "plo";
        QTest::newRow("digits and underscore") << "a(my_var2" << "my_var2";
        QTest::newRow("nothing typed") << "" << "";
        QTest::newRow("after a blank") << "disp " << "";
        QTest::newRow("after a dot") << "s." << "";
        QTest::newRow("field after a dot") << "s.fie" << "fie";
    }
    void wordBeforeCaret()
    {
        QFETCH(QString, before);
        QFETCH(QString, word);
        QCOMPARE(WordBeforeCaret(before), word);
    }

    // The filter keeps, in their order, the names that begin with it whatever their case: "pl"
    // keeps plot, Plus and PLOTYY. An empty filter keeps them all. ShortenedFilter cuts "plo" to 2
    // characters and leaves "pl" as it is. For the chosen row, a current row 1 of 3 is kept. With
    // none selected (-1), row 0 comes back only when there is exactly one row; 3 rows or 0 rows
    // give -1.
    void filterAndChoice()
    {
        const QStringList c{"plot", "Plus", "disp", "PLOTYY"};
        QCOMPARE(FilterCompletionCandidates(c, "pl"), (QStringList{"plot", "Plus", "PLOTYY"}));
        QCOMPARE(FilterCompletionCandidates(c, ""), c);
        QCOMPARE(FilterCompletionCandidates(c, "x"), QStringList{});
        QCOMPARE(ShortenedFilter("plo", 2), QString("pl"));
        QCOMPARE(ShortenedFilter("pl", 2), QString("pl"));
        QCOMPARE(ChosenCompletionRow(3, 1), 1);
        QCOMPARE(ChosenCompletionRow(1, -1), 0);
        QCOMPARE(ChosenCompletionRow(3, -1), -1);
        QCOMPARE(ChosenCompletionRow(0, -1), -1);
    }

    // Screen 0..1000, pop-up 150 high. At y 830 the pop-up ends at 980, which leaves 20 pixels, so
    // it stays below. At y 831 only 19 are left, so it moves up by its own height to 681. At y 900
    // it moves to 750.
    void popupPosition_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("room below") << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("near the bottom: above") << QPoint(100, 900) << QPoint(100, 750);
        QTest::newRow("exactly 20 pixels to spare") << QPoint(100, 830) << QPoint(100, 830);
        QTest::newRow("one pixel less") << QPoint(100, 831) << QPoint(100, 681);
    }
    void popupPosition()
    {
        QFETCH(QPoint, point);
        QFETCH(QPoint, placed);
        QCOMPARE(CompletionPopupPosition(point, QSize(200, 150), QRect(0, 0, 1280, 1000)), placed);
    }

    // The second screen spans y 1000 to 1600. At y 1300 the pop-up ends at 1450 and stays.
    void popupOnSecondScreenBelow()
    {
        // A screen below the first: its own bottom (1600) is what counts,
        // not its height (600).
        QCOMPARE(CompletionPopupPosition(QPoint(10, 1300), QSize(200, 150), QRect(0, 1000, 800, 600)),
                 QPoint(10, 1300));
        // At y 1500 it would end at 1650, past 1600, so it moves up by 150 to 1350.
        QCOMPARE(CompletionPopupPosition(QPoint(10, 1500), QSize(200, 150), QRect(0, 1000, 800, 600)),
                 QPoint(10, 1350));
    }

    // Only the part of the chosen name beyond the editor's word is inserted. So "Pl" with plot
    // adds "ot" and gives Plot, and a caret inside "plot" uses only "plo" and inserts "tyy" before
    // the t.
    void complete_data()
    {
        QTest::addColumn<QString>("text");   // editor text, "|" the caret
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("after");  // editor text afterwards, "|" the caret
        QTest::addColumn<bool>("chosen");
        QTest::newRow("pl and plot inserts ot") << "pl|" << QStringList{"=plot", "<enter>"} << "plot|" << true;
        QTest::newRow("Pl and plot keeps the typed case") << "Pl|" << QStringList{"=plot", "<enter>"} << "Plot|"
                                                          << true;
        QTest::newRow("typed in the pop-up, cut by the editor's word")
            << "pl|" << QStringList{"o", "=plot", "<enter>"} << "plot|" << true;
        QTest::newRow("caret mid-word takes the left part") << "x=plo|t" << QStringList{"=plotyy", "<enter>"}
                                                            << "x=plotyy|t" << true;
        // Escape and Tab close the pop-up with nothing chosen.
        QTest::newRow("escape inserts nothing") << "pl|" << QStringList{"=plot", "<esc>"} << "pl|" << false;
        QTest::newRow("tab inserts nothing") << "pl|" << QStringList{"=plot", "<tab>"} << "pl|" << false;
        // ploty matches only plotyy, so Enter takes it without any selection.
        QTest::newRow("the only item is chosen by Enter") << "ploty|" << QStringList{"<enter>"} << "plotyy|" << true;
        QTest::newRow("several items and none selected: nothing") << "pl|" << QStringList{"<enter>"} << "pl|"
                                                                  << false;
        QTest::newRow("nothing typed, a variable") << "|" << QStringList{"=myvar", "<enter>"} << "myvar|" << true;
        // The caret sits on the second line, where "my" matches only the variable myvar.
        QTest::newRow("second line") << "a=1;\nmy|" << QStringList{"<enter>"} << "a=1;\nmyvar|" << true;
        // Backspace shortens the pop-up's own filter, but what gets inserted is still measured
        // from the editor's word "ploty".
        QTest::newRow("backspace keeps the typed word") << "ploty|" << QStringList{"<bs>", "<bs>", "<enter>"}
                                                        << "plotyy|" << true;
        // With nothing selected, the first Down selects the first item the filter keeps, which
        // here is plus; a second Down moves on to plot.
        QTest::newRow("the first Down selects the first item") << "pl|" << QStringList{"<down>", "<enter>"}
                                                               << "plus|" << true;
        QTest::newRow("the second Down the second") << "pl|" << QStringList{"<down>", "<down>", "<enter>"}
                                                     << "plot|" << true;
        QTest::newRow("Up with none selected selects the first") << "pl|" << QStringList{"<up>", "<enter>"}
                                                                 << "plus|" << true;
        // zeros is both in the table and in the snapshot, but it is offered once, so "zer" has a
        // single match.
        QTest::newRow("a table name the snapshot lists again: Enter takes it")
            << "zer|" << QStringList{"<enter>"} << "zeros|" << true;
    }
    // The variable and the snapshot names are set fresh for each row; init has already cleared
    // them.
    void complete()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QString, after);
        QFETCH(bool, chosen);
        TVariable v;
        v.Name = "myvar";
        WorkspaceVariables = {v};
        // As the snapshot lists them: the variables, then functions.
        CompletionNames = {"myvar", "plot", "plotyy", "zeros"};
        QsciScintilla editor;
        editor.setUtf8(true);
        editor.resize(400, 200);
        editor.show();
        const int caret = text.indexOf('|');
        editor.setText(QString(text).remove('|'));
        // With UTF-8 on, Scintilla positions count bytes, so the caret's character index is turned
        // into the byte length of the text to its left.
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(text.left(caret).toUtf8().size()));
        installSteps(keys);
        QString inserted;
        // The return value tells whether an item was chosen and inserted.
        QCOMPARE(CompleteWord(&editor, inserted), chosen);
        const long pos = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        QString got = editor.text();
        // The byte position is turned back into a character count before the "|" is put in.
        got.insert(QString::fromUtf8(got.toUtf8().left(int(pos))).size(), '|');
        QCOMPARE(got, after);
    }

    // 1 variable + 460 table names + extra makes 462: the variable first, the snapshot's extra
    // name last.
    void nothingTypedListsAllVariablesFirst()
    {
        TVariable v;
        v.Name = "myvar";
        WorkspaceVariables = {v};
        CompletionNames = {"extra"};
        QsciScintilla editor;
        installSteps({"<esc>"});
        QString inserted;
        QVERIFY(!CompleteWord(&editor, inserted));
        QCOMPARE(m_seenItems.size(), 462);
        QCOMPARE(m_seenItems.first(), QString("myvar"));
        QCOMPARE(m_seenItems.last(), QString("extra"));
    }

    // The editor's word is "pl". Typing o and t makes the filter plot. Three backspaces give plo,
    // then pl, then pl again, because the filter never gets shorter than the editor's word. Delete
    // leaves it as it is.
    void captionFollowsTheFilter()
    {
        CompletionNames = {"plot"};
        QsciScintilla editor;
        editor.setText("pl");
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        installSteps({"o", "t", "<bs>", "<bs>", "<bs>", "<del>"});
        QString inserted;
        CompleteWord(&editor, inserted);
        QCOMPARE(m_seenFilter, QString("pl"));
        QCOMPARE(m_seenCaption, QString("pl"));
        // Nothing was inserted, so the second pop-up starts again from "pl", and typing o and t
        // makes the caption plot.
        installSteps({"o", "t"});
        CompleteWord(&editor, inserted);
        QCOMPARE(m_seenCaption, QString("plot"));
    }

    // The word before the caret is "li". Only history entries that begin with it are offered, and
    // only the rest after those two letters is inserted.
    void historyCompletion()
    {
        QsciScintilla editor;
        editor.setText("x=li");
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        installSteps({"=linspace(0,1,5)", "<enter>"});
        QString inserted;
        QVERIFY(CompleteFromHistory(&editor, {"a=1", "linspace(0,1,5)", "lip"}, inserted));
        QCOMPARE(m_seenItems, (QStringList{"linspace(0,1,5)", "lip"}));
        QCOMPARE(inserted, QString("nspace(0,1,5)"));
        QCOMPARE(editor.text(), QString("x=linspace(0,1,5)"));
    }

    // Both key handlers take the key, set it to 0 and return true, even when the pop-up is escaped
    // and nothing is inserted.
    void keysAreConsumedWhateverHappens()
    {
        QsciScintilla editor;
        installSteps({"<esc>"});
        int key = Qt::Key_Tab;
        QVERIFY(CompleteWordKey(&editor, key));
        QCOMPARE(key, 0);
        key = Qt::Key_Tab;
        QVERIFY(CompleteFromHistoryKey(&editor, key, {"a"}));
        QCOMPARE(key, 0);
        QCOMPARE(editor.text(), QString());
    }

    // QTRY_COMPARE waits until the resize has taken effect. The next pop-up must then open at that
    // kept size.
    void sizeIsKeptForTheNextPopup()
    {
        QsciScintilla editor;
        SetDialogHandler([](QDialog &d) {
            d.resize(333, 177);
            QTRY_COMPARE(d.size(), QSize(333, 177));
        });
        QString inserted;
        CompleteWord(&editor, inserted);
        QCOMPARE(CompletionKeptSize(), QSize(333, 177));
        QSize seen;
        SetDialogHandler([&seen](QDialog &d) { seen = d.size(); });
        CompleteWord(&editor, inserted);
        QCOMPARE(seen, QSize(333, 177));
    }

    // The mask keeps only the window-type bits, so extra hint flags do not matter; the type must
    // be exactly Qt::Popup.
    void popupIsAPopup()
    {
        TCompletionPopup popup;
        QVERIFY((popup.windowFlags() & Qt::WindowType_Mask) == Qt::Popup);
        QVERIFY(popup.CaptionLabel());
    }

    // Items are drawn from 15 pixels in, and the matching part in bold.
    void drawItem()
    {
        Tmycompletion list;
        list.SetOwnerDraw(true);
        list.SetCandidates({"plotyy"});
        auto *delegate = qobject_cast<TCompletionItemDelegate *>(list.itemDelegate());
        QVERIFY(delegate);
        // Draws the single item with the given filter into a fresh 200×24 image, selected or not.
        auto render = [&](const QString &filter, bool selected) {
            list.SetFilter(filter);
            QImage img(200, 24, QImage::Format_RGB32);
            img.fill(Qt::magenta);
            QPainter p(&img);
            QStyleOptionViewItem opt;
            opt.initFrom(&list);
            opt.rect = img.rect();
            opt.font = list.font();
            if (selected)
                opt.state |= QStyle::State_Selected;
            delegate->DrawItem(&p, opt, list.model()->index(0, 0));
            p.end();
            return img;
        };
        // Scans column by column from the left and returns the first x where any pixel differs
        // from the background, or -1 if none does.
        auto inkFrom = [](const QImage &img, QRgb background) {
            for (int x = 0; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (img.pixel(x, y) != background)
                        return x;
            return -1;
        };
        const QImage plain = render("", false);
        const QRgb base = plain.pixel(0, 0);
        // No ink before x = 15.
        QVERIFY(inkFrom(plain, base) >= 15);
        const QImage boldHead = render("plo", false);
        // Drawing the "plo" head in bold must change the image compared with no filter.
        QVERIFY(plain != boldHead);
        const QImage sel = render("plo", true);
        // A selected item is painted on the palette's Highlight colour.
        QCOMPARE(QColor(sel.pixel(1, 1)), list.palette().color(QPalette::Highlight));
    }
};

QTEST_MAIN(TestCompletion)
#include "test_completion.moc"
