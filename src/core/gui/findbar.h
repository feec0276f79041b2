// What the core's panels know of the find bar over their editor: the
// editor's find and replace bar provides it.
#pragma once

#include <QWidget>

class QsciScintilla;

class TFindBar : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Binds the bar to the editor and shows it.
    virtual void Attach(QsciScintilla *editor, bool readOnly, bool replace) = 0;
    // Moves the bar into parent, docked at its top or bottom (the parent's
    // layout must be a QVBoxLayout).
    virtual void PlaceIn(QWidget *parent) = 0;
    virtual void FocusFindBox() = 0;
};
