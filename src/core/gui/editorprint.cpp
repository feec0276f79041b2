// The print routine of the editors.
#include "core/gui/editorprint.h"

#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorutils.h"
#include "core/uiseam.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

std::function<bool(TPageMargins &)> PageSetupDialog = [](TPageMargins &m) {
    QPrinter printer;
    printer.setPageMargins(QMarginsF(m.Left, m.Top, m.Right, m.Bottom), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    if (ExecDialog(dialog) != mrOk)
        return false;
    const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Millimeter);
    m.Left = qRound(chosen.left());
    m.Top = qRound(chosen.top());
    m.Right = qRound(chosen.right());
    m.Bottom = qRound(chosen.bottom());
    return true;
};

bool PrintEditor(QsciScintilla *editor, const QString &title, const QString &pdfFile)
{
    if (!editor)
        return false;
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (!pdfFile.isEmpty()) {
        // Without a file name of its own the dialog makes one from the
        // title below the home folder. Naming the file turns the printer
        // into a PDF writer: a printer that was chosen stays chosen.
        const bool toPrinter = printer.outputFormat() == QPrinter::NativeFormat;
        printer.setOutputFileName(pdfFile);
        if (toPrinter)
            printer.setOutputFormat(QPrinter::NativeFormat);
    }
    printer.setPageMargins(QMarginsF(PageMargins.Left, PageMargins.Top, PageMargins.Right, PageMargins.Bottom),
                           QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, editor->window());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (editor->hasSelectedText())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (ExecDialog(dialog) != mrOk)
        return false;
    int from = -1, to = -1;
    if (printer.QPrinter::printRange() == QPrinter::Selection && editor->hasSelectedText()) {
        const TSelectedLines lines = SelectedLines(editor);
        from = lines.First;
        to = lines.Last;
    }
    return printer.printRange(editor, from, to);
}
