// Runs the system's own small dialogs modally, or, in tests, hands the
// dialog to a handler that works its controls while it is shown without a
// modal loop.
#pragma once

#include <functional>

class QDialog;

// The handler gets the dialog already shown; whatever it leaves open is
// closed afterwards, which counts as Cancel.
using DialogHandler = std::function<void(QDialog &dialog)>;
// An empty handler restores the modal loop.
void SetDialogHandler(DialogHandler handler);

// Shows the dialog modally and returns its modal result: 1 (mrOk) for OK
// or Yes, 2 (mrCancel) for Cancel, No, Escape and closing the window.
int ExecDialog(QDialog &dialog);

// A dialog of fixed contents keeps the size it opens with, each time it
// opens, at least what its contents need: the window manager then draws
// no resize handle along its bottom and offers no maximize.
void KeepOpeningSize(QDialog &dialog);
