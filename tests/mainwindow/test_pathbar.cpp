// The path bar and the current-path panel: splitting paths, the layout,
// sub-folder menus over a temporary folder tree, the history, the edit
// box, one folder change per click, and the panel handing the change to
// the real Octave.
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/pathbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "../common/pixrecttext.h"

#include "../common/octavepeers.h"

namespace {
// Midpoint of a TPixRect by integer averaging of opposite edges; for example, Left 4 and Right 18
// give x 11. Tests click here because the bar treats a segment's own edge as outside it.
QPoint centre(const TPixRect &r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }


}

// Qt Test runs the private slots in declaration order. initTestCase runs once before them, and
// cleanup runs after each one. Every test shares the one temporary tree built at the start.
class TestPathBar : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    // Filled by initTestCase, so it is valid only after that runs. Tests append "/name" to it to
    // reach each folder.
    QString root; // holds A/inner/, b/, it's/, .hidden/ and the file c.txt

    // A shown bar for one test. The bar is created with host as its Qt parent, so it is deleted
    // together with host when the Bar goes out of scope.
    struct Bar {
        QWidget host;
        Tmypathchange *bar;
        // The bar is 24 pixels high at the host's top-left corner. With the default width of 600,
        // points near x 590 lie right of the segments these short paths produce.
        explicit Bar(int width = 600)
        {
            bar = new Tmypathchange(&host);
            host.resize(width, 40);
            bar->setGeometry(0, 0, width, 24);
            // The bar's geometry is real only once the window is exposed. A failed wait is ignored
            // here.
            host.show();
            (void)QTest::qWaitForWindowExposed(&host);
        }
        // The grab renders the bar once. Tests rely on that before they read the segment and arrow
        // rectangles.
        void show(const QString &folder)
        {
            bar->SetPath(folder);
            (void)bar->grab();
        }
        // Calls the bar's press and release handlers directly with the left button at one point,
        // without going through Qt mouse events.
        void click(const QPoint &p)
        {
            bar->PathMouseDown(Qt::LeftButton, p);
            bar->PathMouseUp(Qt::LeftButton, p);
        }
    };

private slots:
    // Builds the tree the later tests compare against. mkpath creates A and A/inner in one call.
    // .hidden must be left out of listings, and c.txt is an empty file that must never be listed
    // as a folder.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        root = tmp.path();
        for (const char *d : {"A/inner", "b", "it's", ".hidden"})
            QVERIFY(QDir(root).mkpath(d));
        QFile f(root + "/c.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // Clears globals that some tests set, so no later test reaches an Octave peer or a panel that
    // a finished test has already destroyed.
    void cleanup()
    {
        SetOctaveInput(nullptr);
        SettingsProviders.navigationHistory = nullptr;
    }

    // ---- Plain functions ---------------------------------------------------

    void splitPath_data()
    {
        // Each row gives a folder, the segment names it splits into, and each segment's cumulative
        // full path. Every full path ends with a separator, and the root is the single "/".
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("root") << "/" << QStringList{"/"} << QStringList{"/"};
        QTest::newRow("three levels") << "/usr/share/doc" << QStringList{"/", "usr", "share", "doc"}
                                      << QStringList{"/", "/usr/", "/usr/share/", "/usr/share/doc/"};
        QTest::newRow("trailing separator") << "/usr/share/" << QStringList{"/", "usr", "share"}
                                            << QStringList{"/", "/usr/", "/usr/share/"};
        QTest::newRow("doubled separator ends the split") << "/usr//share" << QStringList{"/", "usr"}
                                                          << QStringList{"/", "/usr/"};
        QTest::newRow("leading separators make one root") << "//usr" << QStringList{"/", "usr"}
                                                          << QStringList{"/", "/usr/"};
        QTest::newRow("relative") << "a/b" << QStringList{"a", "b"} << QStringList{"a/", "a/b/"};
        // An empty path gives no segments at all, not even a root.
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
    }
    void splitPath()
    {
        QFETCH(QString, folder);
        QStringList names, paths;
        // Names and full paths are collected in segment order, so the comparison checks order as
        // well as content.
        for (const TPathSegment &s : SplitPath(folder)) {
            names << s.Name;
            paths << s.FullPath;
        }
        QTEST(names, "names");
        QTEST(paths, "paths");
    }

    // ListSubFolders fills the list it is given, and the test clears it before reuse. b exists but
    // is empty, so it has no sub-folders. A missing folder gives false and an empty list rather
    // than an error.
    void subFolders()
    {
        QStringList list;
        ListSubFolders(root, list);
        // Sorted ignoring case; no file, no hidden folder, no "." or "..".
        QCOMPARE(list, (QStringList{"A", "b", "it's"}));
        QVERIFY(HasSubFolders(root));
        QVERIFY(HasSubFolders(root + "/A/"));
        QVERIFY(!HasSubFolders(root + "/b"));
        QVERIFY(!HasSubFolders(root + "/missing"));
        list.clear();
        ListSubFolders(root + "/missing", list);
        QVERIFY(list.isEmpty());
    }

    // widths are the text widths of the segments. rectsText writes each rectangle as
    // Left,Top,Right,Bottom, separated by blanks.
    void layout_data()
    {
        QTest::addColumn<QVector<int>>("widths");
        QTest::addColumn<bool>("lastHasArrow");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("segments");
        QTest::addColumn<QString>("arrows");
        // Worked through: the 10-wide text gives segment 4..18, then a 10-wide arrow at 22..32.
        // The 20-wide text starts at 36 and ends at 60, and its arrow spans 64..74. Segments span
        // Top 4 to 24, and arrows span 0 to the height 24.
        QTest::newRow("fits, last with arrow") << QVector<int>{10, 20} << true << 300
                                               << "4,4,18,24 36,4,60,24" << "22,0,32,24 64,0,74,24";
        QTest::newRow("fits, last without arrow") << QVector<int>{10, 20} << false << 300
                                                  << "4,4,18,24 36,4,60,24" << "22,0,32,24";
        // Too wide by 10: everything moves left, the end keeps 14 pixels.
        QTest::newRow("too wide") << QVector<int>{10, 20} << true << 78 << "-6,4,8,24 26,4,50,24"
                                  << "12,0,22,24 54,0,64,24";
    }
    void layout()
    {
        QFETCH(QVector<int>, widths);
        QFETCH(bool, lastHasArrow);
        QFETCH(int, width);
        // The arguments are the text widths, whether the last segment gets an arrow, the bar
        // width, and the bar height.
        const TPathBarLayout l = LayoutPathBar(widths, lastHasArrow, width, 24);
        QTEST(rectsText(l.SegmentRects), "segments");
        QTEST(rectsText(l.ArrowRects), "arrows");
    }

    // Many levels: the current folder at the end must stay in view.
    void longPathKeepsItsEndInView()
    {
        // Twelve segments of text width 40 need far more than 300 pixels. The shift left pushes
        // the first segment off the start while the last arrow ends 14 pixels from the right edge.
        const QVector<int> widths(12, 40);
        const TPathBarLayout l = LayoutPathBar(widths, true, 300, 24);
        QVERIFY(l.SegmentRects.first().Left < 0);
        QCOMPARE(l.ArrowRects.last().Right, 300 - 14);
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<QStringList>("after");
        // Merged entries gain a trailing separator. The whole list is then sorted ignoring case,
        // so "/A/" sorts before "/a/c/".
        QTest::newRow("separator added, sorted ignoring case")
            << QStringList{} << QStringList{"/b", "/A/", "/a/c"} << QStringList{"/A/", "/a/c/", "/b/"};
        QTest::newRow("no duplicates, with or without separator")
            << QStringList{} << QStringList{"/x", "/x/", "/x"} << QStringList{"/x/"};
        // "/y/" counts as already present because "/y" is in the list without a separator. The
        // existing entry keeps its typed form, and the result is sorted as a whole.
        QTest::newRow("already there in the typed form")
            << QStringList{"/y"} << QStringList{"/y/", "/b"} << QStringList{"/b/", "/y"};
        QTest::newRow("paths differing in case are different folders")
            << QStringList{} << QStringList{"/Data", "/data"} << QStringList{"/Data/", "/data/"};
        QTest::newRow("empty entries skipped") << QStringList{} << QStringList{"", "/z"} << QStringList{"/z/"};
    }
    void history()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, merged);
        // MergePathHistory changes its first argument in place.
        MergePathHistory(before, merged);
        QTEST(before, "after");
    }

    // AppendPathHistory returns whether it added the folder. A folder matches an entry with or
    // without the trailing separator but only in the same letter case, so "/b" is refused and "/B"
    // is added. Additions keep their typed form and go at the end, unsorted.
    void typedFoldersAppendAtTheEnd()
    {
        QStringList h{"/b/", "/x/"};
        QVERIFY(AppendPathHistory(h, "/a"));
        QVERIFY(!AppendPathHistory(h, "/a"));
        QVERIFY(!AppendPathHistory(h, "/b"));
        QVERIFY(AppendPathHistory(h, "/B"));
        QCOMPARE(h, (QStringList{"/b/", "/x/", "/a", "/B"}));
        // There is no limit: nothing is ever dropped.
        for (int i = 0; i < 300; ++i)
            AppendPathHistory(h, QStringLiteral("/n%1").arg(i));
        // 4 entries plus 300 appended gives 304. The first entry is still there, so nothing was
        // dropped from the front.
        QCOMPARE(h.size(), 304);
        QCOMPARE(h.first(), QString("/b/"));
    }

    // shownRel is the folder the bar shows, relative to root. outcome is the TTypedFolder value as
    // an int. folderRel is the expected folder relative to root: "ROOT" means exactly "/", and an
    // empty value means the folder is not checked.
    void typedFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownRel"); // under root
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("folderRel");
        const int unchanged = int(TTypedFolder::Unchanged), accepted = int(TTypedFolder::Accepted),
                  ignored = int(TTypedFolder::Ignored);
        // Leading and trailing blanks, including the tab and CR LF, are trimmed. The trailing
        // separator is dropped from the accepted folder.
        QTest::newRow("blanks and trailing separator") << " \t@/b/ \r\n" << "/A" << accepted << "/b";
        QTest::newRow("the shown folder") << "@/A/" << "/A" << unchanged << "";
        QTest::newRow("the shown folder, shown with separator") << "@/A" << "/A/" << unchanged << "";
        // Only "A" exists in the tree, so "a" names a missing folder and is ignored.
        QTest::newRow("other letter case is another folder") << "@/a" << "/A" << ignored << "";
        QTest::newRow("missing folder") << "@/missing" << "/A" << ignored << "";
        QTest::newRow("a file") << "@/c.txt" << "/A" << ignored << "";
        QTest::newRow("empty") << "   " << "/A" << ignored << "";
        QTest::newRow("the root keeps its separator") << "/" << "/A" << accepted << "ROOT";
    }
    void typedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shownRel);
        QFETCH(QString, folderRel);
        // Each @ in the row becomes root. For example, " \t@/b/ \r\n" is judged as root + "/b/"
        // wrapped in blanks.
        typed.replace("@", root);
        QString folder;
        // JudgeTypedFolder returns its verdict and writes the chosen folder through the pointer.
        // The folder is compared only for rows that name one.
        QTEST(int(JudgeTypedFolder(typed, root + shownRel, &folder)), "outcome");
        if (folderRel == "ROOT")
            QCOMPARE(folder, QString("/"));
        else if (!folderRel.isEmpty())
            QCOMPARE(folder, root + folderRel);
    }

    // With both Data and data present, typing data while Data is shown is accepted and reports
    // data unchanged.
    void otherCaseIsReportedWhereItExists()
    {
        QTemporaryDir t;
        QVERIFY(QDir(t.path()).mkpath("Data") && QDir(t.path()).mkpath("data"));
        QString folder;
        QCOMPARE(JudgeTypedFolder(t.path() + "/data", t.path() + "/Data", &folder), TTypedFolder::Accepted);
        QCOMPARE(folder, t.path() + "/data");
    }

    // ---- The bar -----------------------------------------------------------

    void segmentsAndArrows()
    {
        Bar b;
        b.show(root + "/A");
        QCOMPARE(b.bar->Segments.last().Name, QString("A"));
        QCOMPARE(b.bar->Segments.last().FullPath, root + "/A/");
        // Every segment from the filesystem root down to A has sub-folders (A holds inner), so
        // each one carries an arrow.
        QCOMPARE(b.bar->SegmentArrows.size(), b.bar->Segments.size()); // A holds inner/
        b.show(root + "/b");
        // b is empty, so only its last segment lacks an arrow. The last arrow belongs to root, b's
        // parent.
        QCOMPARE(b.bar->SegmentArrows.size(), b.bar->Segments.size() - 1); // b is empty
        QCOMPARE(b.bar->SegmentArrows.last().FullPath, root + "/");
    }

    void missingFolderEmptiesTheBar()
    {
        Bar b;
        b.show(root + "/A");
        QSignalSpy changed(b.bar, &Tmypathchange::OnPathChange);
        // The point is taken while segment A still exists, so the later click and move land where
        // a segment used to be.
        const QPoint onSegment = centre(b.bar->Segments.last().Rect);
        b.show(root + "/missing");
        QVERIFY(b.bar->ShownPath.isEmpty());
        QVERIFY(b.bar->Segments.isEmpty() && b.bar->SegmentArrows.isEmpty());
        b.click(onSegment);
        b.bar->PathMouseMove(onSegment);
        // With no segments left, the move finds no segment to hover, and the earlier click
        // reported nothing.
        QCOMPARE(b.bar->HoverSegment, -1);
        QCOMPARE(changed.count(), 0);
    }

    void oneChangePerClick()
    {
        Bar b;
        b.show(root + "/A/inner");
        QSignalSpy changed(b.bar, &Tmypathchange::OnPathChange);
        // inner is the last segment, so A is the one before it.
        const int a = b.bar->Segments.size() - 2;
        const QPoint onA = centre(b.bar->Segments.at(a).Rect);
        b.click(onA);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), root + "/A/");
        // The release leaves A marked as pressed.
        QCOMPARE(b.bar->PressedSegment, a); // keeps its pressed look

        // Later releases, elsewhere or after a press on nothing, report nothing.
        b.bar->PathMouseUp(Qt::LeftButton, QPoint(590, 12));
        // x 590 lies right of the last segment, and inner has no arrow, so this click hits
        // nothing.
        b.click(QPoint(590, 12));
        // Only the left button selects a segment.
        b.bar->PathMouseDown(Qt::RightButton, onA);
        b.bar->PathMouseUp(Qt::RightButton, onA);
        QCOMPARE(changed.count(), 1);

        // The release counts wherever it happens.
        b.bar->PathMouseDown(Qt::LeftButton, onA);
        // Once a press lands on A, the release reports A even when it happens away from the
        // segment.
        b.bar->PathMouseUp(Qt::LeftButton, QPoint(590, 12));
        QCOMPARE(changed.count(), 2);

        // A segment's edge is outside it.
        b.click(QPoint(b.bar->Segments.at(a).Rect.Left, 12));
        QCOMPARE(changed.count(), 2);

        // Real mouse events: a click reports once; a double click, as the
        // window system delivers it (press, release, double click,
        // release), reports its first click only and opens the edit box.
        QTest::mouseClick(b.bar, Qt::LeftButton, {}, onA);
        QCOMPARE(changed.count(), 3);
        QTest::mouseClick(b.bar, Qt::LeftButton, {}, onA);
        QTest::mouseDClick(b.bar, Qt::LeftButton, {}, onA);
        QTest::mouseRelease(b.bar, Qt::LeftButton, {}, onA);
        QVERIFY(b.bar->EditMode);
        QCOMPARE(changed.count(), 4);
    }

    void subFolderMenu()
    {
        Bar b;
        b.show(root);
        QSignalSpy changed(b.bar, &Tmypathchange::OnPathChange);
        // On the tree's root, the last arrow is root's own arrow.
        const TPixRect arrow = b.bar->SegmentArrows.last().Rect;
        b.bar->PathMouseDown(Qt::LeftButton, centre(arrow));
        // The arrow is recorded on press and cleared on release, when the menu is built.
        QCOMPARE(b.bar->PressedArrowRect, arrow);
        b.bar->PathMouseUp(Qt::LeftButton, centre(arrow));
        QVERIFY(b.bar->PressedArrowRect.IsZero());
        // MenuPath is the folder whose sub-folders the menu lists, including its trailing
        // separator.
        QCOMPARE(b.bar->MenuPath, root + "/");
        QStringList names;
        const QList<QAction *> items = b.bar->FolderMenu->actions();
        for (int k = 0; k < items.size(); ++k) {
            // Items are named menu_it_ followed by their index, in menu order.
            QCOMPARE(items.at(k)->objectName(), QStringLiteral("menu_it_%1").arg(k));
            names << items.at(k)->text();
        }
        QCOMPARE(names, (QStringList{"A", "b", "it's"}));
        QCOMPARE(changed.count(), 0); // opening the menu changes nothing
        // Triggering the third item (it's) is what reports a change. Opening the menu alone did
        // not.
        items.at(2)->trigger();
        b.bar->FolderMenu->hide();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), root + "/it's"); // no trailing separator

        // The root lists the top-level folders.
        b.show("/");
        b.bar->PathMouseDown(Qt::LeftButton, centre(b.bar->SegmentArrows.first().Rect));
        b.bar->PathMouseUp(Qt::LeftButton, centre(b.bar->SegmentArrows.first().Rect));
        b.bar->FolderMenu->hide();
        QCOMPARE(b.bar->MenuPath, QString("/"));
        // Expects the host filesystem root to hold a folder named usr, which the loop below
        // checks.
        QVERIFY(b.bar->FolderMenu->findChild<QAction *>() != nullptr);
        bool hasTmpLike = false;
        for (QAction *act : b.bar->FolderMenu->actions())
            hasTmpLike |= act->text() == "usr";
        QVERIFY(hasTmpLike);
    }

    void editBox()
    {
        Bar b;
        // History is added before any folder is shown. The box then lists both entries with
        // separators, sorted ignoring case, so A comes first.
        b.bar->AddHistory({root + "/b", root + "/A"});
        b.show(root + "/A");
        QSignalSpy changed(b.bar, &Tmypathchange::OnPathChange);
        b.bar->PathDblClick();
        QVERIFY(b.bar->EditMode);
        QVERIFY(b.bar->EditCombo->isVisible());
        QCOMPARE(b.bar->EditCombo->count(), 2);
        QCOMPARE(b.bar->EditCombo->itemText(0), root + "/A/");
        // The edit text is the shown folder without its trailing separator.
        QCOMPARE(b.bar->EditCombo->currentText(), root + "/A");
        QLineEdit *line = b.bar->EditCombo->lineEdit();

        // A folder that does not exist: the box stays open, nothing reported.
        line->setText(root + "/missing");
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(b.bar->EditMode);
        QCOMPARE(changed.count(), 0);

        // An existing folder with blanks and a trailing separator.
        line->setText("  " + root + "/it's/ ");
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(!b.bar->EditMode);
        QVERIFY(!b.bar->EditCombo->isVisible());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), root + "/it's");
        // The accepted folder is appended to the history in its reported form, with no separator,
        // growing the list from 2 to 3.
        QCOMPARE(b.bar->PathHistory.last(), root + "/it's");
        QCOMPARE(b.bar->PathHistory.size(), 3);

        // The shown folder only leaves edit mode.
        b.bar->PathDblClick();
        line->setText(root + "/A/");
        // Confirming the shown folder with its separator closes the box but reports no change.
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(!b.bar->EditMode);
        QCOMPARE(changed.count(), 1);

        // The button right of the box leaves edit mode; its edge does not.
        b.bar->PathDblClick();
        (void)b.bar->grab();
        // The close button's rectangle is known only after the grab above renders the edit layout.
        // It sits within 30 pixels of the bar's right edge.
        const TPixRect close = b.bar->ComboCloseRect;
        QVERIFY(close.Left >= b.bar->width() - 30);
        b.click(QPoint(close.Left, centre(close).y()));
        QVERIFY(b.bar->EditMode);
        b.click(centre(close));
        QVERIFY(!b.bar->EditMode);
        QCOMPARE(changed.count(), 1);
    }

    // ---- The panel ---------------------------------------------------------

    void panelTakesTheSavedHistory()
    {
        // StoredNavigationDirs is a global that CreatePathBar consumes. The test checks that the
        // global is nulled and that the bar's history comes out sorted.
        delete StoredNavigationDirs;
        StoredNavigationDirs = new QStringList{root + "/b/", root + "/A/"};
        QStringList history;
        {
            TCurrentPathFrame frame;
            frame.CreatePathBar();
            QVERIFY(frame.idedirs);
            QCOMPARE(frame.idedirs->objectName(), QString("idedirs"));
            QVERIFY(!StoredNavigationDirs);
            history = frame.idedirs->PathHistory;
            QCOMPARE(history, (QStringList{root + "/A/", root + "/b/"}));
            // The settings provider returns the bar's live history, so the "/typed" entry appended
            // next shows up in it at once.
            QVERIFY(SettingsProviders.navigationHistory);
            frame.idedirs->PathHistory << "/typed";
            QCOMPARE(SettingsProviders.navigationHistory(), frame.idedirs->PathHistory);

            // The buttons keep their distance from the right edge, the bar
            // ends 5 pixels before the first of them.
            frame.resize(600, 30);
            frame.show();
            auto *go = frame.findChild<QToolButton *>("SpeedButton4");
            auto *home = frame.findChild<QToolButton *>("SpeedButton1");
            QVERIFY(go && home && frame.findChild<QToolButton *>("SpeedButton2"));
            // The home button is 23 by 22, with its right edge 5 pixels from the frame's 600-pixel
            // edge.
            QCOMPARE(home->geometry(), QRect(600 - 28, 4, 23, 22));
            // The bar starts at x 0, 4 pixels down, is 23 high, and ends 5 pixels before the go
            // button.
            QCOMPARE(frame.idedirs->geometry(), QRect(0, 4, go->x() - 5, 23));
        }
        // A save after the panel has gone still writes the history.
        QVERIFY(!SettingsProviders.navigationHistory);
        QVERIFY(StoredNavigationDirs);
        // After the frame is destroyed, the provider is gone and StoredNavigationDirs holds the
        // bar's last history. "<<" appends "/typed" to the local copy for the comparison.
        QCOMPARE(*StoredNavigationDirs, history << "/typed");
        delete StoredNavigationDirs;
        StoredNavigationDirs = nullptr;
    }

    // Uses a real Octave peer. awaited is set when the panel sends a command.
    void panelSendsTheClickedFolderToOctave()
    {
        RealOctave octave;
        QVERIFY(octave.IsRunning());
        SetOctaveInput(&octave);
        TCurrentPathFrame frame;
        frame.CreatePathBar();
        frame.resize(600, 30);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Tmypathchange *bar = frame.idedirs;
        // The folder name holds an apostrophe, so the folder must reach Octave intact for pwd to
        // print it.
        bar->SetPath(root + "/it's");
        (void)bar->grab();
        octave.awaited = false;
        const QPoint onLast = centre(bar->Segments.at(bar->Segments.size() - 1).Rect);
        QTest::mouseClick(bar, Qt::LeftButton, {}, onLast);
        QVERIFY(octave.awaited);
        // The pwd that Octave prints must contain the clicked folder, which shows the change of
        // folder took effect there.
        QVERIFY(octave.runUntil("disp(pwd)", "PWD_DONE").contains(root + "/it's\n"));

        // A later release must not send the folder again.
        octave.awaited = false;
        // A release with no press on a segment must send no command.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!octave.awaited);
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TestPathBar.
QTEST_MAIN(TestPathBar)
#include "test_pathbar.moc"
