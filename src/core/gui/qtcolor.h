// Stored colour integers as QColors and back, and the editor font as a QFont.
#pragma once

#include "core/globalvariables.h"
#include "core/tcolor.h"

#include <QColor>
#include <QFont>

class QWidget;

// An invalid QColor for clNone and clDefault; system colours map to the
// nearest role of the application palette.
QColor TColorToQColor(int c);
// The stored integer of a QColor (alpha dropped); clNone for an invalid one.
int QColorToTColor(const QColor &c);

// The editor font's attributes as a QFont; an empty or "default" name takes
// the system's fixed-width font.
QFont ToQFont(const TEditorFont &font);

// Gives an input widget (list, edit, combo box) the editor's colours:
// Background_color as its base, IdentifierColor as its text.
void ApplyEditorColours(QWidget *widget);
