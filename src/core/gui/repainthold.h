// How the console's view is painted while output comes in.
#pragma once

#include "core/consolestore.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

// What the console paints. Painting a line lays out all it draws, and
// QScintilla paints its whole view again after every line that is added.
// Two things keep that from costing the length of what is shown:
// - while output keeps continuing a long line, the part of it in view does
//   not change: the view is painted again when the output pauses or the
//   user acts on it (Hold, Release);
// - an append at the end moves the lines in view up and leaves them as they
//   were: during it the view asks for no paint, and afterwards the lines
//   that only moved are moved on screen and the rest is painted (an append
//   scope, BeginAppend and EndAppend); lines added below a line drawn to its
//   length leave its row as it was.
class TRepaintHold : public QObject
{
public:
    explicit TRepaintHold(QsciScintilla *editor) : QObject(editor), m_editor(editor), m_view(editor->viewport())
    {
        m_pause.setSingleShot(true);
        m_pause.setInterval(250);
        connect(&m_pause, &QTimer::timeout, this, [this] { release(); });
        m_barPause.setSingleShot(true);
        connect(&m_barPause, &QTimer::timeout, this, [this] { showBars(); });
        for (QObject *o : {static_cast<QObject *>(editor), static_cast<QObject *>(m_view),
                           static_cast<QObject *>(editor->horizontalScrollBar()),
                           static_cast<QObject *>(editor->verticalScrollBar())})
            o->installEventFilter(this);
    }
    // Before the change, so that it asks for no paint.
    void Hold()
    {
        if (!m_held && m_appendDepth == 0)
            m_view->setUpdatesEnabled(false);
        m_held = true;
        m_pause.start();
    }
    void Release() { release(); }

    // The change begins on `line` (-1: the last line), and every row from
    // there down may change: output goes in above the lines that wait and
    // the input. drawnEnd: that line is drawn to its length; what the
    // append adds to it is not drawn.
    void BeginAppend(long line, bool drawnEnd)
    {
        if (m_appendDepth++ > 0)
            return;
        m_heldAtBegin = m_held;
        m_passive = !m_held && !m_view->updatesEnabled(); // someone else keeps the view unpainted
        if (m_passive)
            return;
        paceBars();
        m_topLine = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        m_linesBefore = send(QsciScintillaBase::SCI_GETLINECOUNT);
        m_xOffset = send(QsciScintillaBase::SCI_GETXOFFSET);
        m_linesOnScreen = send(QsciScintillaBase::SCI_LINESONSCREEN);
        const long changed = line >= 0 ? line : send(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
        // The caret at the end of a line's drawn part lies far to the right
        // of any view that does not reach it: a character is a pixel wide
        // at the least.
        const bool rowKept = drawnEnd && m_xOffset + m_view->width() < TConsoleStore::ShownChars;
        m_firstChangedLine = rowKept ? changed + 1 : changed;
        m_removedAtTop = 0;
        // What is drawn above the first changed line, the caret and a
        // selection included, must stay as it is.
        const long changedFrom = rowKept ? send(QsciScintillaBase::SCI_GETLINEENDPOSITION, changed)
                                         : send(QsciScintillaBase::SCI_POSITIONFROMLINE, changed);
        m_aboveUnchanged = send(QsciScintillaBase::SCI_GETSELECTIONS) == 1
                           && std::min(send(QsciScintillaBase::SCI_GETCURRENTPOS), send(QsciScintillaBase::SCI_GETANCHOR))
                                  >= changedFrom;
        if (!m_held)
            m_view->setUpdatesEnabled(false);
    }
    // The line limit took lines off the top during the append.
    void LinesRemovedAtTop(long count) { m_removedAtTop += count; }
    void EndAppend()
    {
        if (--m_appendDepth > 0 || m_passive || m_held)
            return;
        const long top = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        const long shift = top + m_removedAtTop - m_topLine; // lines the shown text moved up
        const long firstChanged = m_firstChangedLine - m_removedAtTop - top; // its row now
        const bool viewKept = !m_heldAtBegin && m_aboveUnchanged
                              && send(QsciScintillaBase::SCI_GETXOFFSET) == m_xOffset
                              && send(QsciScintillaBase::SCI_LINESONSCREEN) == m_linesOnScreen;
        // Output that went in above the view, which followed the lines
        // below it (the lines a paste left waiting fill the view): the
        // lines on screen are those shown, and nothing is painted.
        const long added = send(QsciScintillaBase::SCI_GETLINECOUNT) - m_linesBefore;
        if (viewKept && top == m_topLine + added && firstChanged + added + m_removedAtTop < 0) {
            enableQuietly();
            return;
        }
        const bool onlyMoved = viewKept && shift >= 0 && firstChanged > 0;
        if (!onlyMoved) {
            m_view->setUpdatesEnabled(true);
            return;
        }
        enableQuietly();
        const int lineHeight = int(send(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
        if (shift > 0)
            m_view->scroll(0, -int(shift) * lineHeight);
        const int y = int(firstChanged) * lineHeight;
        m_view->update(QRect(0, y, m_view->width(), std::max(0, m_view->height() - y)));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        // The user acts on the view: what it paints next must be current.
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            release();
            showBars();
            break;
        case QEvent::Paint:
            if (watched == m_editor->verticalScrollBar() || watched == m_editor->horizontalScrollBar())
                m_barsPainted.start();
            break;
        case QEvent::MouseMove:
            // A drag, on the text or a scroll bar.
            if (static_cast<QMouseEvent *>(e)->buttons() != Qt::NoButton) {
                release();
                showBars();
            }
            break;
        case QEvent::Resize: {
            // A view that grows shows area that was never painted; one that
            // shrinks, as when the horizontal scroll bar appears, does not.
            const auto *r = static_cast<QResizeEvent *>(e);
            if (watched == m_view
                && (r->size().width() > r->oldSize().width() || r->size().height() > r->oldSize().height()))
                release();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    long send(unsigned int message, unsigned long wParam = 0) const { return m_editor->SendScintilla(message, wParam); }
    void release()
    {
        m_pause.stop();
        if (!m_held)
            return;
        m_held = false;
        if (m_appendDepth > 0)
            return;
        m_view->setUpdatesEnabled(true);
    }
    // The scroll bars change with every line added, and painting them
    // costs more than a short line: while lines come faster than BarPaintMs
    // apart, they are painted once per BarPaintMs.
    static constexpr int BarPaintMs = 40;
    void paceBars()
    {
        if (m_barPause.isActive() || !m_barsPainted.isValid() || m_barsPainted.elapsed() >= BarPaintMs)
            return;
        for (QScrollBar *bar : {m_editor->verticalScrollBar(), m_editor->horizontalScrollBar()})
            bar->setUpdatesEnabled(false);
        m_barPause.start(int(BarPaintMs - m_barsPainted.elapsed()));
    }
    void showBars()
    {
        m_barPause.stop();
        for (QScrollBar *bar : {m_editor->verticalScrollBar(), m_editor->horizontalScrollBar()})
            if (!bar->updatesEnabled())
                bar->setUpdatesEnabled(true);
    }
    // Enabled again without the full repaint that setUpdatesEnabled asks for.
    void enableQuietly()
    {
        m_view->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
        m_view->setAttribute(Qt::WA_UpdatesDisabled, false);
    }

    QsciScintilla *m_editor;
    QWidget *m_view;
    QTimer m_pause;
    QTimer m_barPause;
    QElapsedTimer m_barsPainted;
    bool m_held = false;
    int m_appendDepth = 0;
    bool m_heldAtBegin = false;
    bool m_passive = false;
    bool m_aboveUnchanged = false;
    long m_topLine = 0, m_linesBefore = 0, m_xOffset = 0, m_linesOnScreen = 0, m_firstChangedLine = 0,
         m_removedAtTop = 0;
};

// An append to the console's end, painted as TRepaintHold describes.
class TAppendScope
{
public:
    explicit TAppendScope(TRepaintHold *hold, long line = -1, bool drawnEnd = false) : m_hold(hold)
    {
        m_hold->BeginAppend(line, drawnEnd);
    }
    ~TAppendScope() { m_hold->EndAppend(); }
    TAppendScope(const TAppendScope &) = delete;
    TAppendScope &operator=(const TAppendScope &) = delete;

private:
    TRepaintHold *m_hold;
};
