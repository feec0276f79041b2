// The print routine of the editors.
#include "core/gui/editorprint.h"

#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"

#include <QPrintDialog>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

bool PrintEditor(QsciScintilla *editor, const QString &title)
{
    if (!editor)
        return false;
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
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
        int indexFrom, indexTo;
        editor->getSelection(&from, &indexFrom, &to, &indexTo);
    }
    return printer.printRange(editor, from, to);
}
