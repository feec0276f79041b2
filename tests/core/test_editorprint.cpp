// The editors' print routine: the dialog, the kept margins, the document's
// title, and the text reaching the printer.
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorprint.h"
#include "editor/historypanel.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include "../common/testfiles.h"

// Each test installs a handler with SetDialogHandler before calling the print routine, so the
// modal print dialog is answered at once instead of waiting for a user. The cleanup slot clears
// the handler after every test, so one test's handler cannot answer another test's dialog.
class TestEditorPrint : public QObject
{
    Q_OBJECT

    QString m_docName;
    // The handler fills these from the printer while the dialog is open, before anything prints.
    // The tests therefore see the document name and margins the routine set up front, not values
    // changed later.
    QMarginsF m_margins;

    // Accepts the dialog with the printer writing a PDF file, the way a
    // user choosing "print to file" would.
    void acceptTo(const QString &pdf)
    {
        SetDialogHandler([this, pdf](QDialog &d) {
            auto *dialog = qobject_cast<QPrintDialog *>(&d);
            QVERIFY(dialog);
            m_docName = dialog->printer()->docName();
            m_margins = dialog->printer()->pageLayout().margins(QPageLayout::Millimeter);
            // Switching the accepted printer to PDF output sends the print into a file, so the
            // test can check that the file starts with the %PDF header.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            d.done(QDialog::Accepted);
        });
    }

private slots:
    void cleanup() { SetDialogHandler({}); }

    void printsWithTheKeptMargins()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("out.pdf");
        // PageMargins is global state that PrintEditor hands to the printer. These four values
        // come back in millimetres in the comparison below, which ties the printer's layout to the
        // kept setting.
        PageMargins = {12, 8, 15, 20};
        QsciScintilla editor;
        editor.setText("x = 1;\ndisp(x)\n");
        acceptTo(pdf);
        QVERIFY(PrintEditor(&editor, "/home/u/test.m"));
        QCOMPARE(m_docName, QString("/home/u/test.m"));
        QCOMPARE(m_margins, QMarginsF(12, 8, 15, 20));
        QVERIFY(ReadWholeFile(pdf).startsWith("%PDF"));
    }

    void cancelledPrintsNothing()
    {
        QTemporaryDir tmp;
        QsciScintilla editor;
        editor.setText("x = 1;");
        // A rejected dialog must make PrintEditor return false, with nothing written into the
        // empty temporary folder.
        SetDialogHandler([](QDialog &d) { d.reject(); });
        QVERIFY(!PrintEditor(&editor, "t"));
        QVERIFY(QDir(tmp.path()).isEmpty());
    }

    void historyPrintsUnderItsTitle()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("history.pdf");
        usehistoryfile = false;
        THistoryFrame frame;
        frame.AddLine("plot(1:3)");
        acceptTo(pdf);
        QVERIFY(frame.PrintHistory());
        // The history frame prints under the fixed name HistoryWindow rather than under a file
        // path.
        QCOMPARE(m_docName, QString("HistoryWindow"));
        QVERIFY(ReadWholeFile(pdf).startsWith("%PDF"));
    }
};

QTEST_MAIN(TestEditorPrint)
#include "test_editorprint.moc"
