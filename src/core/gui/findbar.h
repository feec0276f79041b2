// What the core's panels know of the find bar over their editor: the
// editor's find and replace bar provides it.
#pragma once

#include "core/textsearch.h"

#include <QWidget>

#include <functional>

class QsciScintilla;

class TFindBar : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The search of an editor that holds only part of its text (the
    // console's long lines), run in place of the bar's own: the text and
    // the options; true when found, and then selected. Unset: the bar
    // searches what the editor holds.
    std::function<bool(const QString &text, int options)> Search;

    // Binds the bar to the editor and shows it.
    virtual void Attach(QsciScintilla *editor, bool readOnly, bool replace) = 0;
    // Moves the bar into parent, docked at its top or bottom (the parent's
    // layout must be a QVBoxLayout).
    virtual void PlaceIn(QWidget *parent) = 0;
    virtual void FocusFindBox() = 0;
};
