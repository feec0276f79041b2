// The Variables panel as the user meets it: filled by the session's
// snapshot steps, its buttons following the workspace, the selection
// (keyboard moves included) in the variables' flags, Delete acting on what
// is selected now, a double-click asking the viewer, and the font keys.
#include "../common/octavepeers.h"
#include "core/gui/actionregistry.h"
#include "core/globalvariables.h"
#include "core/octavesession.h"
#include "core/uiseam.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "workspace/varlistpanel.h"
#include "workspace/varlistfill.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The byte count is a parameter so that sorting by bytes sees distinct values: a 800, g 1, sp 56,
// t 5, fh 0, b 40.
TVariable var(const QString &name, const QString &cls, int bytes, int global = 0, int sparse = 0)
{
    TVariable v;
    v.Name = name;
    v.VarClass = cls;
    v.Size = QStringLiteral("1x1");
    v.Bytes = bytes;
    v.IsGlobal = global;
    v.Sparse = sparse;
    return v;
}

// Each row as "caption/icon", with the icon read from the VarListImageRole data of column 0.
QStringList captions(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + QLatin1Char('/')
                   + QString::number(list->topLevelItem(i)->data(0, VarListImageRole).toInt());
    return out;
}

// Reads the Selected flags in snapshot order, so the result shows what the selection reached in
// the workspace.
QStringList selectedNames()
{
    QStringList out;
    for (const TVariable &v : std::as_const(WorkspaceVariables))
        if (v.Selected)
            out << v.Name;
    return out;
}

// A panel bound to its actions and filled by one snapshot of a session.
struct TFilledPanel {
    TOctaveSession session;
    TVarListFrame frame;
    TFilledPanel()
    {
        // The actions are bound and the session is listened to before the snapshot is announced,
        // so the panel receives that snapshot and fills its list and buttons from it.
        frame.BindActions();
        frame.Listen(&session);
        session.AnnounceSnapshot(QString());
    }
};

} // namespace

class TestVarListFrame : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<QAction>> actions;
    // Collects each text the panel sends to Octave, so the Delete test can read the command it
    // produced.
    RecordingOctave recorder;

private slots:
    void initTestCase()
    {
        // The actions the panel puts on its tool bar and binds.
        for (const char *name : {"Action_GetvariableList", "Action_SaveALLVariables", "Action_SaveSelectedVar",
                                 "Action_quickSAVEvariables", "Action_loadvariables", "Action_CreateaBlankVar",
                                 "Action_clearselectedvar", "Action_deleteSelectedvar", "Action_deleteallvariables",
                                 "VL_dublicatevar", "VL_plot", "VL_bar", "VL_stem", "VL_Area", "VL_pie", "VL_hist",
                                 "VL_stairs", "VL_sort_name", "VL_sort_size", "VL_sort_byte", "VL_sort_class",
                                 "VL_Rename", "VL_showSelectedinVariableViewer"}) {
            auto a = std::make_unique<QAction>();
            a->setObjectName(QLatin1String(name));
            RegisterAction(a.get());
            actions.push_back(std::move(a));
        }
        SetOctaveInput(&recorder);
    }
    void cleanupTestCase()
    {
        // Unhooks the recorder and unregisters every action before the fixture destroys the
        // QAction objects.
        SetOctaveInput(nullptr);
        for (auto &a : actions)
            UnregisterAction(a.get());
    }
    void init()
    {
        recorder.clear();
        WorkspaceVariables = {var("a", "double", 800), var("g", "int8", 1, 1), var("sp", "double", 56, 0, 1),
                              var("t", "char", 5), var("fh", "function_handle", 0), var("b", "logical", 40)};
        // Answers every question with mrOk, so confirmations go ahead without a dialog blocking
        // the test.
        VariableCommandHooks.QuestionDialog = [](const QString &, bool &) { return int(mrOk); };
    }

    void snapshotStepsFillListAndButtons()
    {
        TFilledPanel p;
        TVarListFrame &frame = p.frame;
        // The local view keeps a, sp, t and b in snapshot order. g is global and fh is a function
        // handle, so neither is listed here.
        QCOMPARE(captions(frame.varlist()), QStringList({"a/1", "sp/5", "t/3", "b/4"}));
        QCOMPARE(frame.varlist()->topLevelItem(1)->text(3), QStringLiteral("double (sparse)"));
        // The buttons are found by object name; the test treats ToolButton3 as Delete and
        // ToolButton4 as Save.
        auto *del = frame.findChild<QToolButton *>("ToolButton3");
        auto *save = frame.findChild<QToolButton *>("ToolButton4");
        QVERIFY(del && save);
        QVERIFY(del->isEnabled() && save->isEnabled() && frame.vartypeshow()->isEnabled());

        frame.vartypeshow()->setCurrentIndex(1);
        QCOMPARE(captions(frame.varlist()), QStringList({"g/7"}));
        frame.vartypeshow()->setCurrentIndex(2);
        QCOMPARE(captions(frame.varlist()), QStringList({"fh/13"}));
        // Switching views refills both the list and the header, whose second title becomes Bytes
        // in the Functions view.
        QCOMPARE(frame.varlist()->headerItem()->text(1), QStringLiteral("Bytes"));

        // An empty workspace: nothing listed, nothing to delete or save.
        WorkspaceVariables.clear();
        // Announcing again with an empty workspace refills the panel, which empties the list and
        // disables both buttons and the view selector.
        p.session.AnnounceSnapshot(QString());
        QCOMPARE(frame.varlist()->topLevelItemCount(), 0);
        QVERIFY(!del->isEnabled() && !save->isEnabled() && !frame.vartypeshow()->isEnabled());
    }

    // Selecting with the keyboard marks the variables at once, so Delete
    // removes what is selected now, not what the mouse chose last.
    void keyboardSelectionDrivesDelete()
    {
        TFilledPanel p;
        TVarListFrame &frame = p.frame;
        SetOctaveInput(&recorder); // the session put its own process there
        frame.show();
        QTreeWidget *list = frame.varlist();
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(selectedNames(), QStringList({"a"}));
        // Two Down presses move the current row from a, past sp, to t, and the flags follow at
        // each press.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(selectedNames(), QStringList({"t"}));
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedNames(), QStringList({"t", "b"}));
        // Delete sends one command naming exactly the variables flagged at that moment, t and b,
        // each quoted.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(recorder.texts().size(), 1);
        QVERIFY2(recorder.texts().first().contains(QLatin1String("'t','b'")), qPrintable(recorder.texts().first()));

        // In the Global view the first row is g, whatever its place in the
        // snapshot.
        frame.vartypeshow()->setCurrentIndex(1);
        // Changing the view refills the list, and no variable stays flagged.
        QVERIFY(selectedNames().isEmpty());
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(selectedNames(), QStringList({"g"}));
        // SelectedVariableName follows the flags, so it names the Global view's row and not the
        // first row of the local view.
        QCOMPARE(frame.SelectedVariableName(), QStringLiteral("g"));
    }

    void doubleClickAsksTheViewer()
    {
        TFilledPanel p;
        TVarListFrame &frame = p.frame;
        // Each emission carries the name, the class text and the sparse flag.
        QSignalSpy spy(&frame, &TVarListFrame::openVariableRequested);
        QTreeWidget *list = frame.varlist();
        list->setCurrentItem(list->topLevelItem(1)); // sp
        // The double-click signal is emitted directly for the second row, sp, after that row has
        // been made current.
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("sp"));
        // The sparse variable is requested under its plain class double, with its sparseness
        // passed as the third argument.
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("double"));
        QCOMPARE(spy.at(0).at(2).toBool(), true);

        // The Functions view opens nothing.
        frame.vartypeshow()->setCurrentIndex(2);
        list->setCurrentItem(list->topLevelItem(0));
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        // The count stays at one, because a double-click in the Functions view emits nothing.
        QCOMPARE(spy.size(), 1);
    }

    void sortsBytesAsNumbers()
    {
        TFilledPanel p;
        TVarListFrame &frame = p.frame;
        ListSortDescending = false; // the next sort ascends
        // The bytes ascend as numbers: 5, 40, 56 and 800 give t, b, sp, a. Text order would put
        // "40" before "5".
        QVERIFY(ExecuteAction(QStringLiteral("VL_sort_byte")));
        QCOMPARE(captions(frame.varlist()), QStringList({"t/3", "b/4", "sp/5", "a/1"}));
        // Running the same action again flips the direction, so the bytes now descend: 800, 56,
        // 40, 5.
        QVERIFY(ExecuteAction(QStringLiteral("VL_sort_byte")));
        QCOMPARE(captions(frame.varlist()), QStringList({"a/1", "sp/5", "b/4", "t/3"}));
    }

    // A click on a column header sorts every time, the direction flipping
    // with each click and going on after a refill.
    void headerClicksSortEveryTime()
    {
        TFilledPanel p;
        TVarListFrame &frame = p.frame;
        frame.resize(400, 300);
        frame.show();
        // The frame is shown at a fixed size so the header has laid-out sections whose positions
        // the clicks can use.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QHeaderView *header = frame.varlist()->header();
        const auto click = [header](int column) {
            // Clicks the middle of a section, in the header viewport's coordinates, so the header
            // takes it as a click on that column.
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        const QStringList ascending{"a/1", "b/4", "sp/5", "t/3"}, descending{"t/3", "sp/5", "b/4", "a/1"};
        ListSortDescending = false; // the next sort ascends
        click(0);
        QCOMPARE(captions(frame.varlist()), ascending);
        click(0);
        QCOMPARE(captions(frame.varlist()), descending);
        click(0);
        QCOMPARE(captions(frame.varlist()), ascending);
        // The refill restores the snapshot order a, sp, t, b, but the direction carries on: after
        // an ascending sort, the next click descends.
        p.session.AnnounceSnapshot(QString()); // refilled in the snapshot's order
        click(0);
        QCOMPARE(captions(frame.varlist()), descending);
        // Column 2 is Bytes in the local view. The direction flips back to ascending, and the rows
        // are ordered by number.
        click(2); // the bytes, as numbers
        QCOMPARE(captions(frame.varlist()), (QStringList{"t/3", "b/4", "sp/5", "a/1"}));
    }

    void fontKeysStayInRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("selectorFollows");
        // Ctrl with the keypad's asterisk grows the list font by one point, and Ctrl with the
        // keypad's minus shrinks it by one.
        QTest::newRow("grow") << 10 << int(Qt::Key_Asterisk) << 11 << false;
        QTest::newRow("shrink") << 10 << int(Qt::Key_Minus) << 9 << false;
        // At the limits 20 and 6 the size stays where it is. In these two rows the view selector's
        // font takes the list's size instead of keeping its 12.
        QTest::newRow("at 20 stays") << 20 << int(Qt::Key_Asterisk) << 20 << true;
        QTest::newRow("at 6 stays") << 6 << int(Qt::Key_Minus) << 6 << true;
    }
    void fontKeysStayInRange()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        QFETCH(bool, selectorFollows);
        TVarListFrame frame;
        QFont f = frame.varlist()->font();
        f.setPointSize(start);
        frame.varlist()->setFont(f);
        QFont vf = frame.vartypeshow()->font();
        // Set to 12 so that any change to the selector's font shows against a known size.
        vf.setPointSize(12);
        frame.vartypeshow()->setFont(vf);
        // The KeypadModifier is part of the key, so the same keys off the keypad are not taken as
        // font keys.
        QTest::keyClick(frame.varlist(), Qt::Key(key), Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(frame.varlist()->font().pointSize(), expected);
        QCOMPARE(frame.vartypeshow()->font().pointSize(), selectorFollows ? expected : 12);
        // The main keyboard's minus is no font key.
        QTest::keyClick(frame.varlist(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(frame.varlist()->font().pointSize(), expected);
    }
};

QTEST_MAIN(TestVarListFrame)
#include "test_varlistpanel.moc"
