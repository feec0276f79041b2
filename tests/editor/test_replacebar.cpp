// The find and replace bar: searching both ways with the wrap, replacing
// one or all, the options, the drop-down list and the read-only targets.
#include "core/uiseam.h"
#include "editor/replacebar.h"

#include "../common/tempsession.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Sends a raw Scintilla message and narrows the result to long, so positions compare against
// literals such as 12L.
long send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}

} // namespace

class TestReplacer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // Each recorded message box as caption and text joined by "|", e.g. "Not found|three is not
    // found".
    QStringList boxes() const { return temp->captioned(QStringLiteral("|")); }

private slots:
    void initTestCase()
    {
        temp = std::make_unique<TempSession>();
        // Message boxes raised during these tests are answered with mrOk instead of waiting for
        // input.
        temp->defaultAnswer = mrOk;
    }

    void cleanupTestCase() { temp.reset(); }

    // Clearing before each test makes boxes() hold only the boxes from the current test.
    void init() { temp->clearBoxes(); }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("with");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("newAnchor");
        QTest::addColumn<int>("newCaret");

        // In "ab ab ab" the caret at 1 sits inside the first match, so a forward search starts
        // there and selects the second "ab" at 3..5.
        QTest::newRow("forward finds the next") << "ab ab ab" << 1 << 1 << "ab" << "" << 0 << 1 << "ab ab ab" << 3 << 5;
        QTest::newRow("forward from a found match goes on")
            << "ab ab ab" << 3 << 5 << "ab" << "" << 0 << 1 << "ab ab ab" << 6 << 8;
        // The caret at 7 is past the start of the last match (6), so nothing lies ahead and the
        // search wraps to select 0..2.
        QTest::newRow("forward wraps to the start") << "ab ab ab" << 7 << 7 << "ab" << "" << 0 << 1 << "ab ab ab" << 0 << 2;
        // A backward match puts the anchor at its end and the caret at its start, so the match at
        // 3..5 gives anchor 5 and caret 3.
        QTest::newRow("backward finds the previous")
            << "ab ab ab" << 5 << 5 << "ab" << "" << int(ssoBackwards) << 1 << "ab ab ab" << 5 << 3;
        QTest::newRow("backward from a found match goes on")
            << "ab ab ab" << 5 << 3 << "ab" << "" << int(ssoBackwards) << 1 << "ab ab ab" << 2 << 0;
        // In "x\nfoo\nbar foo" the first "foo" spans 2..5, after the caret at 1, so the search
        // wraps from the end and finds the last "foo" at 10..13.
        QTest::newRow("backward at the top wraps from the end (text below was not found)")
            << "x\nfoo\nbar foo" << 1 << 1 << "foo" << "" << int(ssoBackwards) << 1 << "x\nfoo\nbar foo" << 13 << 10;
        QTest::newRow("not found leaves the caret") << "ab ab" << 2 << 4 << "zz" << "" << 0 << 0 << "ab ab" << 2 << 4;
        QTest::newRow("backward not found leaves the caret")
            << "ab ab" << 4 << 4 << "zz" << "" << int(ssoBackwards) << 0 << "ab ab" << 4 << 4;
        QTest::newRow("case sensitive") << "Ab ab" << 0 << 0 << "ab" << "" << int(ssoMatchCase) << 1 << "Ab ab" << 3 << 5;
        QTest::newRow("case ignored") << "Ab ab" << 0 << 0 << "ab" << "" << 0 << 1 << "Ab ab" << 0 << 2;
        QTest::newRow("whole word") << "abc ab" << 0 << 0 << "ab" << "" << int(ssoWholeWord) << 1 << "abc ab" << 4 << 6;
        // After "ab" at 3..5 becomes "X", position 5 in "ab X ab" is the start of the next match;
        // the caret lands there with an empty selection.
        QTest::newRow("replace the selected match, caret on the next")
            << "ab ab ab" << 3 << 5 << "ab" << "X" << int(ssoReplace) << 1 << "ab X ab" << 5 << 5;
        // With the caret at 1 and no selection, the replace takes the next match at 3 and ends the
        // same as the selected case.
        QTest::newRow("replace without a selection takes the next")
            << "ab ab ab" << 1 << 1 << "ab" << "X" << int(ssoReplace) << 1 << "ab X ab" << 5 << 5;
        // "ab X" holds no further match, so the caret stays right after the inserted "X" at 4.
        QTest::newRow("replace the last match leaves the caret after it")
            << "ab ab" << 3 << 5 << "ab" << "X" << int(ssoReplace) << 1 << "ab X" << 4 << 4;
        QTest::newRow("replace all") << "ab ab ab" << 0 << 0 << "ab" << "X" << int(ssoReplaceAll) << 3 << "X X X" << 5 << 5;
        // Searching resumes after each inserted "aa", so the new a's are never matched again; the
        // loop stops after 3 replacements, with the caret at the end (6).
        QTest::newRow("replace all with a longer text ends")
            << "aaa" << 0 << 0 << "a" << "aa" << int(ssoReplaceAll) << 3 << "aaaaaa" << 6 << 6;
        // The selection 3..8 holds only the last two matches, so the first "ab" is kept and the
        // caret ends at 6, the end of "ab X X".
        QTest::newRow("replace all in the selection")
            << "ab ab ab" << 3 << 8 << "ab" << "X" << int(ssoReplaceAll | ssoSelectedOnly) << 2 << "ab X X" << 6 << 6;
        QTest::newRow("replace all none found") << "ab" << 0 << 0 << "zz" << "X" << int(ssoReplaceAll) << 0 << "ab" << 0 << 0;
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, find);
        QFETCH(QString, with);
        QFETCH(int, options);
        QFETCH(int, count);
        QFETCH(QString, after);
        QFETCH(int, newAnchor);
        QFETCH(int, newCaret);
        QsciScintilla ed;
        ed.setUtf8(true);
        ed.setText(text);
        // SCI_SETSEL takes the anchor as wParam and the caret as lParam.
        send(&ed, QsciScintillaBase::SCI_SETSEL, anchor, caret);
        QCOMPARE(SearchReplace(&ed, find, with, options), count);
        QCOMPARE(ed.text(), after);
        QCOMPARE(send(&ed, QsciScintillaBase::SCI_GETANCHOR), long(newAnchor));
        QCOMPARE(send(&ed, QsciScintillaBase::SCI_GETCURRENTPOS), long(newCaret));
    }

    void barSearchesAndRemembers()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        QsciScintilla ed;
        ed.setUtf8(true);
        layout->addWidget(&ed);
        ed.setText(QStringLiteral("one two one two"));
        TReplacerFrame bar(&host);
        bar.SetRecordsLastSearch(true);
        bar.PlaceIn(&host);
        QCOMPARE(layout->indexOf(&bar), 0);
        bar.Attach(&ed, false, false);
        QVERIFY(bar.isVisibleTo(&host));
        QVERIFY(bar.ReplaceEnabled()->isVisibleTo(&bar));
        QVERIFY(!bar.ReplaceEdit()->isVisibleTo(&bar));

        // Cleared first, so the check below shows the bar stored the text itself after
        // SetRecordsLastSearch(true).
        LastSearchText.clear();
        bar.FindCombo()->setEditText(QStringLiteral("two"));
        bar.FindNextButtonClick();
        bar.FindNextButtonClick();
        // Searching for the same text twice leaves one entry in the drop-down list, not a
        // duplicate.
        QCOMPARE(bar.FindCombo()->count(), 1);
        // The first click selects "two" at 4 and the second selects it at 12.
        QCOMPARE(send(&ed, QsciScintillaBase::SCI_GETSELECTIONSTART), 12L);
        QCOMPARE(LastSearchText, QStringLiteral("two"));
        QVERIFY(HaveLastSearchText());

        bar.FindCombo()->setEditText(QStringLiteral("three"));
        bar.FindPreviousButtonClick();
        // A failed search shows one box and keeps the previous selection at 12.
        QCOMPARE(boxes(), QStringList{QStringLiteral("Not found|three is not found")});
        QCOMPARE(send(&ed, QsciScintillaBase::SCI_GETSELECTIONSTART), 12L);

        // An empty find text searches nothing.
        bar.FindCombo()->setEditText(QString());
        bar.FindNextButtonClick();
        // Still one box: no search ran and no new message was shown.
        QCOMPARE(boxes().size(), 1);

        // "In Selected Text" without a selection is cleared and disabled.
        bar.MI_InselectedText->setChecked(true);
        send(&ed, QsciScintillaBase::SCI_SETEMPTYSELECTION, 0);
        bar.PopupMenu_OptionsPopup();
        QVERIFY(!bar.MI_InselectedText->isChecked());
        QVERIFY(!bar.MI_InselectedText->isEnabled());

        // "Show on top" off docks the bar below the editor.
        bar.MI_ShowTop->trigger();
        QCOMPARE(layout->indexOf(&bar), 1);
    }

    void replaceAllIsOneUndoStep()
    {
        QsciScintilla ed;
        ed.setUtf8(true);
        ed.setText(QStringLiteral("a-b-c-d"));
        // The undo buffer is emptied first, so after Replace All the only undo step is the
        // replacement; one undo that restores the text and leaves nothing to undo proves it is a
        // single step.
        send(&ed, QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        // In "a-b-c-d" position 5 is just before the last "-".
        send(&ed, QsciScintillaBase::SCI_GOTOPOS, 5);
        TReplacerFrame bar;
        // With true as the third argument the replace edit is shown; the earlier test passed false
        // and it stayed hidden.
        bar.Attach(&ed, false, true);
        QVERIFY(bar.ReplaceEdit()->isVisibleTo(&bar));
        bar.FindCombo()->setEditText(QStringLiteral("-"));
        bar.ReplaceEdit()->setText(QStringLiteral("+"));
        bar.ReplaceAllButtonClick();
        QCOMPARE(ed.text(), QStringLiteral("a+b+c+d")); // from the start, not the caret
        ed.undo();
        QCOMPARE(ed.text(), QStringLiteral("a-b-c-d"));
        QVERIFY(!ed.isUndoAvailable());

        // With no selection, the caret at 0 makes Replace take the next match at 1 and change only
        // that one, using the texts still in the bar.
        send(&ed, QsciScintillaBase::SCI_GOTOPOS, 0);
        bar.ReplaceButtonClick();
        QCOMPARE(ed.text(), QStringLiteral("a+b-c-d"));
    }

    void readOnlyTargetsCannotReplace()
    {
        QsciScintilla ed;
        ed.setText(QStringLiteral("x y x"));
        ed.setReadOnly(true);
        TReplacerFrame bar;
        // With true as the second argument both replace controls are hidden, and even a direct
        // ReplaceAllButtonClick leaves the text unchanged.
        bar.Attach(&ed, true, true);
        QVERIFY(!bar.ReplaceEnabled()->isVisibleTo(&bar));
        QVERIFY(!bar.ReplaceEdit()->isVisibleTo(&bar));
        bar.FindCombo()->setEditText(QStringLiteral("x"));
        bar.ReplaceEdit()->setText(QStringLiteral("z"));
        bar.ReplaceAllButtonClick();
        QCOMPARE(ed.text(), QStringLiteral("x y x"));
    }

    void comboKeys()
    {
        QsciScintilla ed;
        ed.setText(QStringLiteral("abc abc"));
        TReplacerFrame bar;
        bar.Attach(&ed, false, false);
        bar.show();
        QLineEdit *edit = bar.FindCombo()->lineEdit();
        edit->setText(QStringLiteral("b"));
        // Return searches forward from the caret, so the first "b" in "abc abc" is selected at 1.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(send(&ed, QsciScintillaBase::SCI_GETSELECTIONSTART), 1L);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(bar.isHidden());

        // Ctrl+V appends the clipboard, or replaces the whole text when part
        // of it is selected.
        QApplication::clipboard()->setText(QStringLiteral("xy"));
        edit->setText(QStringLiteral("ab"));
        // The cursor sits between "a" and "b", yet the paste still appends at the end, giving
        // "abxy" and not "axyb".
        edit->setCursorPosition(1);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("abxy"));
        // Selecting only "a" makes the paste replace the whole text "ab" with "xy".
        edit->setSelection(0, 1);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("xy"));
    }
};

QTEST_MAIN(TestReplacer)
#include "test_replacebar.moc"
