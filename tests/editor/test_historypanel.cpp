// The History panel with its file: loading at set-up, saving at exit with
// its dialog, box and log line (and before the settings when the window
// closes), the editor kept in step with the lines, its colours, keys,
// mouse, menu and actions.
#include "app/startup.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/historylines.h"
#include "core/octavesession.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/messageserver.h"
#include "core/vexmirastrings.h"
#include "editor/historypanel.h"
#include "core/historyfile.h"
#include "core/octavehighlighter.h"
#include "editor/replacebar.h"
#include "mainwindow/mainide.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "../common/octavepeers.h"
#include "../common/tempsession.h"
#include "../common/testfiles.h"

namespace {
long send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}
QString selectionAt(QsciScintilla *ed)
{
    int lineFrom, indexFrom, lineTo, indexTo;
    ed->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    return QStringLiteral("%1:%2 %3").arg(lineFrom).arg(indexFrom).arg(ed->selectedText());
}
} // namespace

class TestHistoryFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> m_temp;
    QList<FileDialogRequest> m_dialogs;
    QStringList m_dialogAnswer;

    QString config() const { return AppSession->AppTempFolder(); }
    QString log() const { return QString::fromUtf8(ReadWholeFile(AppSession->Logfilename())); }

private slots:
    void init()
    {
        m_temp = std::make_unique<TempSession>();
        m_temp->defaultAnswer = mrOk;
        usehistoryfile = true;
        Maxlinecount = 5000;
        HistoryFile = config() + "history.hst";
        m_dialogs.clear();
        m_dialogAnswer.clear();
        SetFileDialogHandler([this](const FileDialogRequest &r) {
            m_dialogs << r;
            return m_dialogAnswer;
        });
        AutoSwitchIDEpages = false;
        LastSearchText.clear();
    }
    void cleanup() { m_temp.reset(); }

    // The window's close writes the history first: a name chosen in its
    // save dialog is what the settings then keep.
    void closeSavesTheHistoryBeforeTheSettings()
    {
        HistoryFile = config() + "gone/mine.hst";
        const QString picked = config() + "picked.hst";
        m_dialogAnswer << picked;
        {
            TMainIDE w;
            w.HistoryFrame->AddLine("q=1");
            QVERIFY(w.FormClose());
        }
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(ReadWholeFile(picked), QByteArray("q=1\r\n"));
        TIniFile ini(AppSession->iniLoc());
        QCOMPARE(ini.ReadString("History", "File", QString()), picked);
    }

    // Two instances with one home, as two History panels over one file:
    // the one saved last keeps the other's lines, and shows them.
    void twoInstancesKeepEachOthersLines()
    {
        WriteWholeFile(HistoryFile, "old\r\n");
        THistoryFrame first, second;
        first.Setup();
        second.Setup();
        second.AddLine("disp(222)");
        second.SaveHistory();
        first.AddLine("disp(111)");
        first.SaveHistory();
        QCOMPARE(ReadWholeFile(HistoryFile), QByteArray("old\r\ndisp(222)\r\ndisp(111)\r\n"));
        QCOMPARE(first.history()->text(), QString("old\ndisp(222)\ndisp(111)"));
        QVERIFY(m_temp->requests.isEmpty());
    }

    // Background, gutter and line numbers from the settings; commands are
    // coloured by the scanner the panel is given, or its own from the
    // settings.
    void colours_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("own scanner from the settings") << false;
        QTest::newRow("the scripts' scanner") << true;
    }
    void colours()
    {
        QFETCH(bool, shared);
        Background_color = 0x708090;
        GutterColor = 0x102030;
        GutterNumberColor = 0x405060;
        KeywordsColor = 0x0000C0;
        CommentColor = 0x00A000;
        TSynOctaveHlFold scripts;
        ApplyHighlighterSettings(scripts);
        scripts.KeywordsAttri()->Foreground = 0xAA0000; // the scripts panel's own look
        THistoryFrame frame;
        frame.Setup(shared ? &scripts : nullptr);
        frame.AddLine("for i=1:3 % loop");
        QsciScintilla *ed = frame.history();
        send(ed, QsciScintillaBase::SCI_COLOURISE, 0, -1);
        const long keyword = send(ed, QsciScintillaBase::SCI_GETSTYLEAT, 0);
        const long comment = send(ed, QsciScintillaBase::SCI_GETSTYLEAT, 11);
        QCOMPARE(keyword, long(TSynOctaveHlFold::aiKeywords));
        QCOMPARE(comment, long(TSynOctaveHlFold::aiComments));
        QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETFORE, keyword), shared ? 0xAA0000L : 0x0000C0L);
        QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETFORE, comment), 0x00A000L);
        QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETBACK, keyword), 0x708090L);
        QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER), 0x102030L);
        QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER), 0x405060L);
        QVERIFY(send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0) > 0);
        // The preferences changed: the panel reads them again.
        GutterColor = 0x112233;
        frame.NoticeSettings();
        QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER), 0x112233L);
    }

    // A long history is coloured where it is shown: at its end after a
    // command, and at its top once scrolled there.
    void longHistoryIsColouredWhereShown()
    {
        QByteArray file;
        for (int i = 0; i < 3000; ++i)
            file += "for i=1:" + QByteArray::number(i) + " % loop\r\n";
        WriteWholeFile(HistoryFile, file);
        THistoryFrame frame;
        frame.resize(400, 200);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.Setup();
        frame.AddLine("end");
        QsciScintilla *ed = frame.history();
        const auto styleAtLine = [ed](int line) {
            return send(ed, QsciScintillaBase::SCI_GETSTYLEAT, send(ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line));
        };
        const auto commentAtLine = [ed](int line) {
            return send(ed, QsciScintillaBase::SCI_GETSTYLEAT,
                        send(ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, line) - 1);
        };
        QTRY_COMPARE(styleAtLine(3000), long(TSynOctaveHlFold::aiKeywords));
        QTRY_COMPARE(commentAtLine(2999), long(TSynOctaveHlFold::aiComments));
        ed->setFirstVisibleLine(0);
        QTRY_COMPARE(commentAtLine(0), long(TSynOctaveHlFold::aiComments));
        ed->setFirstVisibleLine(1500);
        QTRY_COMPARE(commentAtLine(1501), long(TSynOctaveHlFold::aiComments));
        // A new command leaves what was coloured as it is.
        frame.AddLine("disp(1)");
        QTRY_COMPARE(commentAtLine(2998), long(TSynOctaveHlFold::aiComments));
        QCOMPARE(commentAtLine(1501), long(TSynOctaveHlFold::aiComments));
        QCOMPARE(commentAtLine(0), long(TSynOctaveHlFold::aiComments));
    }

    // The gutter grows with the largest line number, loaded or added.
    void lineNumbersFitTheLargestLine()
    {
        Maxlinecount = 200000;
        QByteArray file;
        for (int i = 0; i < 99999; ++i)
            file += "x\r\n";
        WriteWholeFile(HistoryFile, file);
        THistoryFrame frame;
        frame.Setup();
        QsciScintilla *ed = frame.history();
        const auto fits = [ed](const char *number) {
            return send(ed, QsciScintillaBase::SCI_GETMARGINWIDTHN, 0)
                   >= long(ed->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, number));
        };
        QVERIFY(fits("99999"));
        frame.AddLine("y");
        frame.AddLine("z");
        QCOMPARE(ed->lines(), 100001);
        QVERIFY(fits("100001"));
    }

    // F opens the find bar whatever modifiers are held, F3 and Shift+F3
    // repeat the last search, F1 opens the panel's own help page.
    void keys()
    {
        QStringList opened;
        SetOpenUrlHandler([&opened](const QString &url) { opened << url; });
        QVERIFY(QDir().mkpath(AppSession->HelpFolder()));
        WriteWholeFile(AppSession->HelpFolder() + "history.html", "<html/>");
        TMainIDE w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        THistoryFrame *frame = w.HistoryFrame;
        for (const char *c : {"disp(1)", "plot(x)", "disp(2)"})
            frame->AddLine(c);
        QsciScintilla *ed = frame->history();
        w.ShowFrame(rshistory);
        ed->setFocus();
        TReplacerFrame *bar = frame->TextFindFrame();
        QVERIFY(bar && !bar->isVisible());
        QTest::keyClick(ed, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->TargetEditor, ed);
        QVERIFY(bar->ReadOnlyTarget);
        QTRY_VERIFY(bar->FindCombo()->hasFocus() || bar->FindCombo()->lineEdit()->hasFocus());
        QTest::keyClick(bar->FindCombo()->lineEdit(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key_F);
        QVERIFY(bar->isVisible());
        QCOMPARE(ed->text(), QString("disp(1)\nplot(x)\ndisp(2)"));

        // Nothing searched yet: F3 does nothing.
        ed->setFocus();
        ed->setCursorPosition(1, 0);
        QTest::keyClick(ed, Qt::Key_F3);
        QVERIFY(!ed->hasSelectedText());
        LastSearchText = "disp";
        QTest::keyClick(ed, Qt::Key_F3);
        QCOMPARE(selectionAt(ed), QString("2:0 disp"));
        QTest::keyClick(ed, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectionAt(ed), QString("0:0 disp"));
        QVERIFY(m_temp->boxes.isEmpty());

        QTest::keyClick(ed, Qt::Key_F1);
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened.first().endsWith("history.html"), qPrintable(opened.first()));
    }

    void mouse()
    {
        QAction show;
        show.setObjectName("I_showHistory");
        RegisterAction(&show);
        QSignalSpy shown(&show, &QAction::triggered);
        THistoryFrame frame;
        frame.Setup();
        frame.resize(300, 200);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.AddLine("x=" + QString(400, '1'));
        QsciScintilla *ed = frame.history();
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(150, 5));
        QCOMPARE(shown.count(), 0);
        AutoSwitchIDEpages = true;
        send(ed, QsciScintillaBase::SCI_SETXOFFSET, 300);
        // Right of the line numbers: a click there selects nothing.
        QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, QPoint(150, 5));
        QCOMPARE(shown.count(), 1);
        // A click without a selection scrolls back to the first column.
        QTRY_COMPARE(send(ed, QsciScintillaBase::SCI_GETXOFFSET), 0L);
        // A selection keeps the view where it is.
        ed->selectAll();
        send(ed, QsciScintillaBase::SCI_SETXOFFSET, 300);
        frame.historyMouseUp();
        QCOMPARE(send(ed, QsciScintillaBase::SCI_GETXOFFSET), 300L);
        UnregisterAction(&show);
    }

    void popupMenu()
    {
        TMainIDE w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QsciScintilla *ed = w.HistoryFrame->history();
        emit ed->customContextMenuRequested(QPoint(150, 5));
        auto *menu = w.HistoryFrame->findChild<QMenu *>("PopupMenu_history");
        QVERIFY(menu);
        QStringList items;
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QString("-") : a->menu() ? a->text() : a->objectName());
        QCOMPARE(items, (QStringList{"H_evalselection", "-", "H_deleteselection", "H_copy", "H_find", "-", "Export",
                                     "H_print"}));
        QStringList exports;
        for (QAction *a : menu->actions().at(6)->menu()->actions())
            exports << a->objectName();
        QCOMPARE(exports, (QStringList{"H_exportTXT", "H_exportHTML"}));
        menu->close();
    }

    // Octave's "history" message brings the panel forward.
    void historyMessageShowsThePanel()
    {
        TMainIDE w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WireOctaveSession(w.Session, w.consoleFrame);
        QSignalSpy shown(FindAction("I_showHistory"), &QAction::triggered);
        Tvexmira_octave_communication server;
        server.HandleMessage("history\t");
        QCOMPARE(shown.count(), 1);
        ClearWordHandlers();
    }

    // The selection goes to Octave flagged, the console's busy flag is set
    // and the Console panel comes forward; the action deletes likewise.
    void evaluateAndDeleteSelection()
    {
        TMainIDE w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        RecordingOctave octave;
        SetOctaveInput(&octave);
        THistoryFrame *frame = w.HistoryFrame;
        for (const char *c : {"a=1", "b=2", "c=3"})
            frame->AddLine(c);
        QAction *eval = FindAction("H_evalselection");
        QAction *showConsole = FindAction("I_showConsole");
        QVERIFY(eval && showConsole);
        QSignalSpy consoleShown(showConsole, &QAction::triggered);
        eval->setEnabled(true);
        eval->trigger(); // no selection: nothing
        QVERIFY(octave.writes.isEmpty());
        QCOMPARE(consoleShown.count(), 0);
        frame->history()->setSelection(0, 0, 1, 3);
        eval->trigger();
        QCOMPARE(octave.lines(), QStringList{"a=1\nb=2"});
        QVERIFY(octave.lastAwaits());
        QCOMPARE(consoleShown.count(), 1);
        SetOctaveInput(nullptr);

        QAction *del = FindAction("H_deleteselection");
        QVERIFY(del);
        del->setEnabled(true);
        del->trigger();
        QCOMPARE(frame->Lines()->Lines.toStringList(), QStringList{"c=3"});
        QCOMPARE(frame->history()->text(), QString("c=3"));
    }

    void setupLoadsTheFile()
    {
        WriteWholeFile(HistoryFile, "x=1\r\ndisp('\xe9')\nplot(x)\r\n");
        THistoryFrame frame;
        frame.Setup();
        QCOMPARE(frame.Lines()->Lines.toStringList(), (QStringList{"x=1", "disp('\u00e9')", "plot(x)"}));
        QCOMPARE(frame.history()->text(), QString("x=1\ndisp('\u00e9')\nplot(x)"));
    }

    void setupWithoutTheFileInUseLoadsNothing()
    {
        WriteWholeFile(HistoryFile, "x=1\r\n");
        usehistoryfile = false;
        THistoryFrame frame;
        frame.Setup();
        QVERIFY(frame.Lines()->Lines.isEmpty());
    }

    void editorFollowsTheLines()
    {
        Maxlinecount = 4;
        THistoryFrame frame;
        frame.Setup();
        for (const char *c : {"a", "b", "b", "c\nd"}) {
            frame.AddLine(c);
            QCOMPARE(frame.history()->text(), frame.Lines()->Lines.toStringList().join('\n'));
        }
        frame.AddLine("e"); // the roll-over empties the history
        QCOMPARE(frame.Lines()->Lines.size(), 1);
        QCOMPARE(frame.history()->text(), frame.Lines()->Lines.first());
        frame.AddLine("f");
        QCOMPARE(frame.history()->text(), frame.Lines()->Lines.toStringList().join('\n'));
    }

    void multiLineCommandThenDeleteSelection()
    {
        THistoryFrame frame;
        frame.Setup();
        frame.AddLine("x=0");
        frame.AddLine("for i=1:2\n  x=x+i;\nend");
        frame.AddLine("disp(x)");
        QCOMPARE(frame.history()->lines(), 5);
        QCOMPARE(frame.Lines()->Lines.size(), 5);
        // The selection runs from inside line 2 to the start of line 5,
        // which it does not reach into: lines 2 to 4 go.
        frame.history()->setSelection(1, 2, 4, 0);
        frame.DeleteSelection();
        QCOMPARE(frame.Lines()->Lines.toStringList(), (QStringList{"x=0", "disp(x)"}));
        QCOMPARE(frame.history()->text(), QString("x=0\ndisp(x)"));
    }

    void save_data()
    {
        QTest::addColumn<QString>("file");     // the setting; $C the configuration folder
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("answer"); // the save dialog's answer
        QTest::addColumn<QString>("written");  // where the history lands; empty: nowhere
        QTest::addColumn<bool>("asked");
        QTest::newRow("existing file is written") << "$C/mine.hst" << true << QStringList{} << "$C/mine.hst" << false;
        QTest::newRow("empty File takes the default") << "" << false << QStringList{} << "$C/history.hst" << false;
        QTest::newRow("default not there yet") << "$C/history.hst" << false << QStringList{} << "$C/history.hst"
                                               << false;
        QTest::newRow("chosen file gone, a new name") << "$C/gone/mine.hst" << false << QStringList{"$C/new.hst"}
                                                      << "$C/new.hst" << true;
        QTest::newRow("chosen file gone, cancelled") << "$C/gone/mine.hst" << false << QStringList{} << "" << true;
    }
    void save()
    {
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QFETCH(QStringList, answer);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        auto expand = [this](QString s) { return s.replace("$C/", config()); };
        HistoryFile = expand(file);
        if (exists)
            WriteWholeFile(HistoryFile, "old\r\n");
        for (const QString &a : answer)
            m_dialogAnswer << expand(a);
        THistoryFrame frame;
        frame.Setup();
        frame.Lines()->Lines = QStringList{"a=1", "b=2"};
        frame.SaveHistory();
        QCOMPARE(m_dialogs.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(m_dialogs.first().caption, rssavehistorytitle);
            QCOMPARE(m_dialogs.first().filter, rshistoryfilter);
            QCOMPARE(m_dialogs.first().initialDir, config());
        }
        QVERIFY(m_temp->requests.isEmpty());
        if (written.isEmpty()) {
            QVERIFY(!log().contains("History saved"));
            return;
        }
        QCOMPARE(ReadWholeFile(expand(written)), QByteArray("a=1\r\nb=2\r\n"));
        QCOMPARE(HistoryFile, expand(written));
        QVERIFY2(log().contains("History saved to " + expand(written)), qPrintable(log()));
    }

    // Without a File setting the history is not read at the start, yet it
    // is saved into the default file: what that file held stays (it was
    // replaced by this run's lines).
    void emptyFileSettingKeepsTheDefaultFilesLines()
    {
        HistoryFile.clear();
        WriteWholeFile(config() + "history.hst", "old\r\n");
        THistoryFrame frame;
        frame.Setup();
        QVERIFY(frame.Lines()->Lines.isEmpty());
        frame.AddLine("new");
        frame.SaveHistory();
        QCOMPARE(ReadWholeFile(config() + "history.hst"), QByteArray("old\r\nnew\r\n"));
    }

    // A file the start refused (larger than the line count allows, its
    // last line without a line end) is told, and the exit adds this run's
    // lines to its end instead of replacing it.
    void refusedFileGetsTheRunsLinesAdded()
    {
        Maxlinecount = 2;
        QByteArray big(MaxHistoryFileBytes(Maxlinecount) + 10, 'x');
        big.replace(0, 6, "first\n");
        WriteWholeFile(HistoryFile, big);
        THistoryFrame frame;
        frame.Setup();
        QCOMPARE(m_temp->requests.size(), 1);
        // What becomes of it is told too.
        QVERIFY2(m_temp->requests.first().text.contains(rshistorykeptappended), qPrintable(m_temp->requests.first().text));
        QVERIFY(frame.Lines()->Lines.isEmpty());
        frame.AddLine("disp(1)");
        frame.SaveHistory();
        frame.AddLine("disp(2)");
        frame.SaveHistory();
        QCOMPARE(ReadWholeFile(HistoryFile), big + "\r\ndisp(1)\r\ndisp(2)\r\n");
    }

    void notInUseSavesNothing()
    {
        usehistoryfile = false;
        THistoryFrame frame;
        frame.AddLine("a=1");
        frame.SaveHistory();
        QVERIFY(!QFile::exists(HistoryFile));
    }

    // A failed write: the box with the reason, the log line, and the
    // history of the last run still in its file.
    void writeFailureKeepsTheOldFile()
    {
        WriteWholeFile(HistoryFile, "old 1\r\nold 2\r\n");
        THistoryFrame frame;
        frame.Setup();
        for (int i = 0; i < 3000; ++i)
            frame.Lines()->Lines << QStringLiteral("command %1").arg(i);
        {
            FileSizeLimit limit(4096);
            frame.SaveHistory();
        }
        QCOMPARE(ReadWholeFile(HistoryFile), QByteArray("old 1\r\nold 2\r\n"));
        QCOMPARE(m_temp->requests.size(), 1);
        QCOMPARE(m_temp->requests.first().caption, rserror);
        QCOMPARE(m_temp->requests.first().type, mtError);
        QVERIFY(m_temp->requests.first().text.startsWith(rshistoryerror + "\n"));
        QVERIFY(m_temp->requests.first().text.size() > rshistoryerror.size() + 1);
        QVERIFY2(log().contains("Error - History saving <"), qPrintable(log()));
        QVERIFY2(log().contains("> to " + HistoryFile), qPrintable(log())); // the space was missing
        QVERIFY(!log().contains("History saved to"));
    }
};

QTEST_MAIN(TestHistoryFrame)
#include "test_historypanel.moc"
