/*
 * Maps the window's edit commands (cut, copy, paste, select all, undo, redo) onto whatever widget
 * has them. A combo box or spin box is reduced to the line edit inside it. Scintilla editors and
 * rich or plain text editors are used directly. An item view only offers select all, and only when
 * it allows several rows. EditAbility and EditWidget test the widget kinds in the same order, so
 * the enabled state a menu shows matches what running the command does. A read-only widget can
 * still copy and select all. A password field refuses cut and copy.
 */
#include "core/gui/editwidget.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using TCmd = TVexmiraFrame::TEditCommand;

// Reads the whole clipboard text only to see whether there is any.
bool clipboardHasText() { return !QApplication::clipboard()->text().isEmpty(); }

// The line edit that takes the text of a field, when it is one.
QLineEdit *lineEditOf(const QWidget *widget)
{
    // qobject_cast on a const pointer yields a const pointer; the caller needs a line edit it can
    // edit, hence the const_cast.
    if (auto *edit = qobject_cast<QLineEdit *>(const_cast<QWidget *>(widget)))
        return edit;
    // Null for a combo box that is not editable, which then counts as no text field.
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->lineEdit();
    // A spin box types into a line edit it owns as a child.
    if (qobject_cast<const QAbstractSpinBox *>(widget))
        return widget->findChild<QLineEdit *>();
    return nullptr;
}

// Cut, paste, undo and redo would change the text, so a read-only widget skips them; copy and
// select all always run.
template <class Edit> void editText(Edit *e, TCmd command)
{
    const bool writable = !e->isReadOnly();
    switch (command) {
    case TCmd::Cut:
        if (writable)
            e->cut();
        break;
    case TCmd::Copy: e->copy(); break;
    case TCmd::Paste:
        if (writable)
            e->paste();
        break;
    case TCmd::SelectAll: e->selectAll(); break;
    case TCmd::Undo:
        if (writable)
            e->undo();
        break;
    case TCmd::Redo:
        if (writable)
            e->redo();
        break;
    }
}

// A rich or plain text editor's.
template <class Edit> TEditAbility documentAbility(const Edit *e)
{
    TEditAbility a;
    const bool writable = !e->isReadOnly();
    a.Copy = e->textCursor().hasSelection();
    a.Cut = a.Copy && writable;
    a.Paste = writable && e->canPaste();
    // An empty document has nothing to select.
    a.SelectAll = !e->document()->isEmpty();
    a.Undo = writable && e->document()->isUndoAvailable();
    a.Redo = writable && e->document()->isRedoAvailable();
    return a;
}

// Only these two modes let more than one row be selected, so only they make select all meaningful.
bool multiSelection(const QAbstractItemView *view)
{
    const auto mode = view->selectionMode();
    return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection;
}

} // namespace

bool IsTextField(const QWidget *widget)
{
    return lineEditOf(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QsciScintilla *>(widget);
}

TEditAbility EditAbility(const QWidget *widget)
{
    TEditAbility a;
    // Tested first, so an editable combo box or spin box is judged by its line edit.
    if (QLineEdit *e = lineEditOf(widget)) {
        const bool writable = !e->isReadOnly();
        // A password or hidden field never offers copy, and therefore never cut.
        a.Copy = e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
        a.Cut = a.Copy && writable;
        a.Paste = writable && clipboardHasText();
        a.SelectAll = !e->text().isEmpty();
        a.Undo = writable && e->isUndoAvailable();
        a.Redo = writable && e->isRedoAvailable();
    } else if (auto *sci = qobject_cast<const QsciScintilla *>(widget)) {
        const bool writable = !sci->isReadOnly();
        a.Copy = sci->hasSelectedText();
        a.Cut = a.Copy && writable;
        a.Paste = writable && clipboardHasText();
        a.SelectAll = sci->length() > 0;
        a.Undo = writable && sci->isUndoAvailable();
        a.Redo = writable && sci->isRedoAvailable();
    } else if (auto *text = qobject_cast<const QTextEdit *>(widget)) {
        a = documentAbility(text);
    } else if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
        a = documentAbility(plain);
    } else if (auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
        // A list can only select all; the text commands stay false.
        a.SelectAll = multiSelection(view);
    }
    return a;
}

void EditWidget(QWidget *widget, TVexmiraFrame::TEditCommand command)
{
    if (!widget)
        return;
    if (QLineEdit *e = lineEditOf(widget)) {
        // A password's text stays where it is.
        if (e->echoMode() != QLineEdit::Normal && (command == TCmd::Cut || command == TCmd::Copy))
            return;
        editText(e, command);
    } else if (auto *sci = qobject_cast<QsciScintilla *>(widget)) {
        if (command == TCmd::SelectAll)
            sci->selectAll(true);
        else
            editText(sci, command);
    } else if (auto *text = qobject_cast<QTextEdit *>(widget)) {
        editText(text, command);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        editText(plain, command);
    } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // Select all on a single-selection list does nothing, matching EditAbility.
        if (command == TCmd::SelectAll && multiSelection(view))
            view->selectAll();
    }
}
