// The print routine of the editors.
#include "core/gui/editorprint.h"

#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorutils.h"
#include "core/uiseam.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>

#include <utility>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

// Margins go into a fresh printer in millimetres and come back rounded to whole millimetres, so
// 12.6 mm chosen in the dialog is stored as 13; on anything but OK the margins are left untouched.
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
    // HighResolution makes the page rectangle used below (printer width and height) count device
    // pixels at the printer's full resolution.
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (!pdfFile.isEmpty()) {
        // Without a file name of its own the dialog makes one from the
        // title below the home folder. Naming the file turns the printer
        // into a PDF writer: a printer that was chosen stays chosen.
        const bool toPrinter = printer.outputFormat() == QPrinter::NativeFormat;
        // The suggested file name is set before the dialog opens.
        printer.setOutputFileName(pdfFile);
        if (toPrinter)
            printer.setOutputFormat(QPrinter::NativeFormat);
    }
    // The margins kept in the settings (millimetres) are those every print starts with.
    printer.setPageMargins(QMarginsF(PageMargins.Left, PageMargins.Top, PageMargins.Right, PageMargins.Bottom),
                           QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, editor->window());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (editor->hasSelectedText())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (ExecDialog(dialog) != mrOk)
        return false;
    // The whole text by default, as Scintilla byte positions: [0, length).
    long from = 0, to = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // QsciPrinter declares its own printRange, which hides QPrinter's getter, so the base class is
    // named to read the range the dialog chose.
    if (printer.QPrinter::printRange() == QPrinter::Selection && editor->hasSelectedText()) {
        from = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        to = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    }
    return PrintRange(printer, editor, from, to);
}

bool PrintRange(QsciPrinter &printer, QsciScintilla *editor, long from, long to)
{
    // An empty text or selection prints nothing and counts as failure.
    if (from >= to)
        return false;
    // Page by page, so that a long text shows its progress, can be
    // cancelled and leaves the window answering meanwhile. Lines longer
    // than the page wrap, character by character where no word ends.
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Magnification 0 prints at the editor's own size, not zoomed.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION, 0L);
    editor->SendScintilla(QsciScintillaBase::SCI_SETPRINTWRAPMODE, long(QsciScintilla::WrapCharacter));
    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, 1000, editor->window());
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // A page number of 0 means no bound: fromPage 0 prints from the first page, toPage 0 up to the
    // last.
    const int firstPage = printer.fromPage(), lastPage = printer.toPage();
    long pos = from;
    bool pageStarted = false;
    for (int page = 1; pos < to && (lastPage <= 0 || page <= lastPage); ++page) {
        const bool render = firstPage <= 0 || page >= firstPage;
        // Pages before firstPage are laid out but not drawn. newPage is called only before the
        // second and later drawn pages. With firstPage 3, pages 1 and 2 just advance pos, and page
        // 3 is drawn on the sheet already begun.
        if (render && std::exchange(pageStarted, true) && !printer.newPage())
            return false;
        const QRect area(0, 0, printer.width(), printer.height());
        // With render false, FORMATRANGE only measures and returns the position where the next
        // page would start.
        const long next = editor->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, render, &painter, area, pos, to);
        // A page that takes no text would loop forever; stop instead.
        if (next <= pos)
            break;
        pos = next;
        // The bar runs 0..1000 by bytes done. With from 0, to 2000 and pos 500 it shows 250.
        progress.setValue(int(1000.0 * double(pos - from) / double(to - from)));
        QCoreApplication::processEvents();
        if (progress.wasCanceled()) {
            printer.abort();
            return false;
        }
    }
    return painter.end();
}
