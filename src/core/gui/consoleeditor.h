// The console's editor and the key codes its rules speak.
#pragma once

#include "core/consoledocument.h"

#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>
#include <functional>

// The console's editor: hands its keys and mouse presses to the panel
// first, and refuses edits that would bypass the key rules.
class TConsoleEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TConsoleEditor(QWidget *parent = nullptr);

    // Returns true when the panel consumed the event.
    std::function<bool(QKeyEvent *)> onKeyDown;
    std::function<void(QKeyEvent *)> onKeyUp;
    std::function<void()> onMouseDown;
    // Lets typed text that bypasses key presses (input methods) land in the input.
    std::function<void()> onBeforeTextInput;
    // The text between two positions as the console keeps it, for the X
    // selection and drags as for Copy; unset: the editor's own.
    std::function<QString(long from, long to)> TextBetween;
    // What the X selection and a drag take of the selection.
    QMimeData *SelectionMimeData() const { return toMimeData(QByteArray(), false); }
    // Modification notices only while assistive technology reads them.
    void SetModificationNotices();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool m_atEnd = true;
    bool focusNextPrevChild(bool next) override;
};

// Windows virtual-key code of a key event (the codes the key rules and the
// Interruption_key setting use); 0 when it has none.
int VirtualKeyOf(const QKeyEvent *e);

// The console document's drawn text: what the editor holds.
class TConsoleEditorText : public TConsoleDrawnText
{
public:
    explicit TConsoleEditorText(QsciScintilla *editor) : m_editor(editor) {}
    long Length() const override;
    long LineCount() const override;
    long LineStart(long line) const override;
    long LineEnd(long line) const override;
    long LineOf(long position) const override;
    QByteArray Bytes(long from, long to) const override;
    void Replace(long from, long to, const QByteArray &bytes) override;

private:
    QsciScintilla *m_editor;
};
