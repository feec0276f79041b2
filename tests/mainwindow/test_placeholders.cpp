// The user toolbar's placeholders as the main window's own provider fills
// them, in a window connected to the real Octave: every placeholder from
// the panel it names, the variables from the rows the Variables panel
// shows in its current view, the viewed variable from the viewer's active
// tab.
#include "core/globalvariables.h"
#include "core/messageserver.h"
#include "editor/historypanel.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "widgets/usertoolbar.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include "../common/connectedwindow.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
const QString kCommand = QStringLiteral(
    "[$SelectedVar][$variables][$selecteddirfiles][$files][$activescriptfull][$activescript]"
    "[$selectedhistorytext][$selectedscripttext][$selectedconsoletext][$viewedvariable]");

void selectRows(QTreeWidget *list, const QStringList &captions)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (captions.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setSelected(true);
}
} // namespace

class TestPlaceholders : public ConnectedWindowTest
{
    Q_OBJECT

    QString expand() const { return ExpandUserCommand(kCommand, UserPlaceholderProvider()); }
    void run(const QString &command)
    {
        QTest::keyClicks(console(), command);
        QTest::keyClick(console(), Qt::Key_Return);
        settle();
    }

private slots:
    void init() { initWindow(); }
    void cleanup() { cleanupWindow(); }

    void everyPlaceholderFromItsPanel()
    {
        QTemporaryDir dir;
        for (const char *name : {"x.m", "y.txt"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("disp(1)\n");
        }
        connectWindow();
        run("cd('" + dir.path() + "')");
        run(QStringLiteral("global g;g=5;b=[1 2];c=3;"));
        QTRY_VERIFY_WITH_TIMEOUT(w->DirFilesFrame->AllCaptions().contains(QStringLiteral("x.m")), 10000);
        selectRows(w->DirFilesFrame->filelist, {QStringLiteral("y.txt")});

        QTreeWidget *vars = w->VarListFrame->varlist();
        // The Local view: the global g is not among its rows.
        QTRY_COMPARE_WITH_TIMEOUT(vars->topLevelItemCount(), 2, 10000);
        selectRows(vars, {QStringLiteral("c")});

        TOctavefile *script = w->scriptsFrame->NewFile();
        QVERIFY(script->LoadFromFile(dir.filePath(QStringLiteral("x.m"))));
        script->TextEditor->setSelection(0, 0, 0, 4);
        w->HistoryFrame->history()->setSelection(1, 0, 1, 3);
        const QString historyText = w->HistoryFrame->history()->selectedText();
        QCOMPARE(historyText, QStringLiteral("cd("));
        console()->setSelection(0, 0, 0, 7);
        const QString consoleText = console()->selectedText();
        QCOMPARE(consoleText.size(), 7);

        const QString before = QStringLiteral("[c][b,c][y.txt][x.m,y.txt][") + dir.filePath(QStringLiteral("x.m"))
                               + QStringLiteral("][x][") + historyText + QStringLiteral("][disp][") + consoleText + QStringLiteral("][");
        QCOMPARE(expand(), before + QStringLiteral("]"));

        // The viewer's active tab, its replies routed as the program does.
        SetViewerLoader([this](int kind, const QString &file) { w->VarViewFrame->LoadVariableFile(kind, file); });
        const auto unroute = qScopeGuard([] { SetViewerLoader({}); });
        w->VarViewFrame->OpenVariableInViewer(QStringLiteral("b"), QStringLiteral("double"), false);
        QTRY_COMPARE_WITH_TIMEOUT(w->VarViewFrame->ActiveTabCaption(), QStringLiteral("b"), 10000);
        settle();
        // A snapshot refills the lists: the rows are chosen again.
        selectRows(w->DirFilesFrame->filelist, {QStringLiteral("y.txt")});
        selectRows(vars, {QStringLiteral("c")});
        QCOMPARE(expand(), before + QStringLiteral("b]"));

        // The Global view: its rows, not the workspace list.
        w->VarListFrame->vartypeshow()->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(vars->topLevelItemCount(), 1, 5000);
        selectRows(vars, {});
        QVERIFY2(expand().startsWith(QStringLiteral("[][g][y.txt]")), qPrintable(expand()));
    }
};

QTEST_MAIN(TestPlaceholders)
#include "test_placeholders.moc"
