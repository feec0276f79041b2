#include "core/gui/consoleeditor.h"

#include "core/virtualkeys.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

int VirtualKeyOf(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return VK_A + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9 && !(e->modifiers() & Qt::KeypadModifier))
        return VK_0 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    default: return 0;
    }
}

namespace {
// QScintilla's accessible description of an editor turns positions into
// character offsets by counting the characters from the start of the text,
// at every edit and every caret move, whether or not anything listens: in
// the console that costs its whole length at each key and each output.
// Until assistive technology is active the console is described as a plain
// editable widget; once it is, QScintilla's description takes over.
class TConsoleAccessibility : public QAccessible::ActivationObserver
{
public:
    // Assistive technology was started since, as the platform tells it.
    bool Active = false;
    void accessibilityActiveChanged(bool active) override
    {
        Active = active;
        if (!active)
            return;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *console = qobject_cast<TConsoleEditor *>(w)) {
                if (QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(w))
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
                console->SetModificationNotices();
            }
    }
};
TConsoleAccessibility *consoleAccessibility = nullptr;

bool describedInFull() { return QAccessible::isActive() || (consoleAccessibility && consoleAccessibility->Active); }

QAccessibleInterface *consoleAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("TConsoleEditor") || !object || !object->isWidgetType() || describedInFull())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
}

void installConsoleAccessibility()
{
    if (consoleAccessibility)
        return;
    consoleAccessibility = new TConsoleAccessibility;
    QAccessible::installFactory(consoleAccessible);
    QAccessible::installActivationObserver(consoleAccessibility);
}
}

TConsoleEditor::TConsoleEditor(QWidget *parent) : QsciScintilla(parent)
{
    installConsoleAccessibility();
    SetModificationNotices();
    // QScintilla tells of each caret move with the caret's column, counted
    // from the start of its line: at the end of a long line of output that
    // is its whole length at every paint. Nothing here listens to it.
    disconnect(this, &QsciScintillaBase::SCN_UPDATEUI, this, nullptr);
    setAcceptDrops(false);
    // Whether the end is in view, as the user last left it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_atEnd = value >= verticalScrollBar()->maximum(); });
}

void TConsoleEditor::SetModificationNotices()
{
    // Each modification notice makes QScintilla count the characters up to
    // the change for assistive technology, so that an edit or a chunk of
    // output at the end of a long console would cost the console's whole
    // length: until such technology is active there are none, and the
    // editor tells of the user's edits itself.
    SendScintilla(SCI_SETMODEVENTMASK, describedInFull() ? long(SC_MODEVENTMASKALL) : 0L);
}

void TConsoleEditor::keyPressEvent(QKeyEvent *e)
{
    if (onKeyDown && onKeyDown(e))
        e->accept();
    else
        QsciScintilla::keyPressEvent(e);
}

void TConsoleEditor::keyReleaseEvent(QKeyEvent *e)
{
    QsciScintilla::keyReleaseEvent(e);
    if (onKeyUp)
        onKeyUp(e);
}

void TConsoleEditor::mousePressEvent(QMouseEvent *e)
{
    if (onMouseDown)
        onMouseDown();
    // The middle button pastes the X selection wherever it points: into the
    // protected output. Pasting goes through the key rules instead.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QsciScintilla::mousePressEvent(e);
}

void TConsoleEditor::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QsciScintilla::mouseReleaseEvent(e);
}

void TConsoleEditor::inputMethodEvent(QInputMethodEvent *e)
{
    if (!e->commitString().isEmpty() && onBeforeTextInput)
        onBeforeTextInput();
    QsciScintilla::inputMethodEvent(e);
}

void TConsoleEditor::resizeEvent(QResizeEvent *e)
{
    // A layout change or a maximised window keeps the prompt in view when
    // it was. The editor learns its new height in steps, after this event.
    const bool keepEnd = m_atEnd;
    QsciScintilla::resizeEvent(e);
    if (keepEnd)
        QTimer::singleShot(0, this, [this] {
            const long count = SendScintilla(SCI_GETLINECOUNT);
            SendScintilla(SCI_SETFIRSTVISIBLELINE, std::max(0L, count - SendScintilla(SCI_LINESONSCREEN)));
            m_atEnd = true;
        });
}

bool TConsoleEditor::canInsertFromMimeData(const QMimeData *) const
{
    return false; // no drops into the console
}

namespace {
// The selection's text, put together when another program asks for it:
// the X selection changes with every move of a selecting drag, and the
// text of a long console is millions of characters.
class TLazySelection : public QMimeData
{
public:
    TLazySelection(std::function<QString()> text) : m_text(std::move(text)) {}
    QStringList formats() const override
    {
        return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
    }
    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (!hasFormat(mimeType))
            return QVariant();
        if (!m_done) {
            m_value = m_text();
            m_done = true;
        }
        if (type.id() == QMetaType::QByteArray)
            return m_value.toUtf8();
        return m_value;
    }

private:
    std::function<QString()> m_text;
    mutable QString m_value;
    mutable bool m_done = false;
};
}

QMimeData *TConsoleEditor::toMimeData(const QByteArray &text, bool rectangular) const
{
    // What the editor holds of a long line is only what it draws. Asked
    // while the selection is made, before the editor tells itself of it.
    if (rectangular || !TextBetween || SendScintilla(SCI_GETSELECTIONS) > 1 || SendScintilla(SCI_GETSELECTIONEMPTY))
        return QsciScintilla::toMimeData(text, rectangular);
    const long from = SendScintilla(SCI_GETSELECTIONSTART), to = SendScintilla(SCI_GETSELECTIONEND);
    QPointer<const TConsoleEditor> self(this);
    return new TLazySelection([self, from, to]() { return self ? self->TextBetween(from, to) : QString(); });
}

bool TConsoleEditor::focusNextPrevChild(bool)
{
    return false; // Tab belongs to the command line
}

long TConsoleEditorText::Length() const { return m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH); }

long TConsoleEditorText::LineCount() const { return m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT); }

long TConsoleEditorText::LineStart(long line) const
{
    return m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}

long TConsoleEditorText::LineEnd(long line) const
{
    return m_editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
}

long TConsoleEditorText::LineOf(long position) const
{
    return m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
}

QByteArray TConsoleEditorText::Bytes(long from, long to) const
{
    if (to <= from)
        return QByteArray();
    QByteArray b = m_editor->bytes(int(from), int(to));
    b.truncate(int(to - from)); // without the terminating NUL
    return b;
}

void TConsoleEditorText::Replace(long from, long to, const QByteArray &bytes)
{
    if (from == to && bytes.isEmpty())
        return;
    if (bytes.isEmpty()) {
        m_editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, from, to - from);
        return;
    }
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, from);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, to);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                            bytes.constData());
}
