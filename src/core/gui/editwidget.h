// The window's edit commands on a widget that is not a script: a text
// field (line edits, editable lists, spin boxes, text editors) or a list.
#pragma once

#include "core/gui/vexmiraframe.h"

class QWidget;

// What the edit commands can do on the widget now; nothing for a widget
// that edits nothing.
TEditAbility EditAbility(const QWidget *widget);

// Runs the command on the widget; nothing where it does not apply (a
// read-only text takes no paste, a list with one selectable row no select
// all).
void EditWidget(QWidget *widget, TVexmiraFrame::TEditCommand command);

// The widget takes typed text: a line edit, an editable list, a spin box
// or a text editor.
bool IsTextField(const QWidget *widget);
