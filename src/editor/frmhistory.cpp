#include "editor/frmhistory.h"
#include "core/gui/qtcolor.h"

#include "core/actionstate.h"
#include "core/globalvariables.h"
#include "core/gui/editorutils.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"
#include "core/historylines.h"

#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

THistoryFrame::THistoryFrame(QWidget *parent)
    : TVexmiraFrame(parent), m_lines(new THistoryLines), m_editor(new QsciScintilla(this))
{
    setObjectName(QStringLiteral("HistoryFrame"));
    setWindowTitle(rshistory);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor->setObjectName(QStringLiteral("history"));
    m_editor->setReadOnly(true);
    m_editor->setUtf8(true);
    m_editor->setMarginWidth(1, 0);
    layout->addWidget(m_editor);
    m_lines->OnChanged = [this] { refresh(); };
    m_lines->OnShowLine = [this](int line) { showLine(line); };
}

THistoryFrame::~THistoryFrame()
{
    delete m_lines;
}

void THistoryFrame::Setup()
{
    m_editor->setFont(ToQFont(EditorFont));
    m_editor->setPaper(TColorToQColor(Background_color));
}

void THistoryFrame::AddLine(const QString &text)
{
    m_lines->AddLine(text);
}

void THistoryFrame::refresh()
{
    m_editor->setText(m_lines->Lines.join(QLatin1Char('\n')));
    m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
}

void THistoryFrame::showLine(int line)
{
    m_editor->setCursorPosition(line, 0);
    m_editor->setFirstVisibleLine(line);
}

void THistoryFrame::BindActions()
{
    Bind("H_copy", [this] {
        if (m_editor->hasSelectedText())
            m_editor->copy();
    });
    Bind("H_exportTXT", [this] { SaveEditorAsText(m_editor); });
    Bind("H_exportHTML", [this] { SaveEditorAsHtml(m_editor); });
}

void THistoryFrame::FillActionState(TActionState &state) const
{
    state.HistoryHasSelection = m_editor->hasSelectedText();
}
