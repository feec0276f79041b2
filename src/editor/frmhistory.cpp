// The History panel: every command entered in the console, oldest first.
#include "editor/frmhistory.h"
#include "core/gui/qtcolor.h"

#include "core/actionstate.h"
#include "core/globalvariables.h"
#include "core/gui/editorutils.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"
#include "core/historylines.h"
#include "core/gui/editorprint.h"
#include "core/uiseam.h"
#include "core/utilitiesunit.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

// Sets (or, with append, adds to) the read-only editor's text as UTF-8
// bytes: a long history is shown without another conversion.
void writeEditorText(QsciScintilla *editor, const QByteArray &text, bool append = false)
{
    // The editor refuses changes while read-only, so the flag is lifted here and restored
    // afterward to whatever it was.
    const bool wasReadOnly = editor->isReadOnly();
    editor->setReadOnly(false);
    if (append)
        editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                              text.constData());
    else
        editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.constData());
    editor->setReadOnly(wasReadOnly);
}

} // namespace

THistoryFrame::THistoryFrame(QWidget *parent)
    : TVexmiraFrame(parent), m_lines(new THistoryLines), m_editor(new QsciScintilla(this))
{
    setObjectName(QStringLiteral("HistoryFrame"));
    setWindowTitle(rshistory);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor->setObjectName(QStringLiteral("history"));
    m_editor->setReadOnly(true);
    // UTF-8 mode makes the editor read the bytes written by writeEditorText as UTF-8.
    m_editor->setUtf8(true);
    m_editor->setMarginWidth(1, 0);
    // Nothing is undone in a read-only list; keeping undo steps for a long
    // history would only cost time and memory.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    layout->addWidget(m_editor);
    // THistoryLines reports its changes through these callbacks: a full refill, a jump to a line,
    // or an append from the first new line.
    m_lines->OnChanged = [this] { refresh(); };
    m_lines->OnShowLine = [this](int line) { showLine(line); };
    m_lines->OnAppended = [this](int firstNewLine) { appended(firstNewLine); };
}

THistoryFrame::~THistoryFrame()
{
    // The line store is owned here through a plain pointer; the editor is deleted as a Qt child.
    delete m_lines;
}

void THistoryFrame::Setup()
{
    m_editor->setFont(ToQFont(EditorFont));
    m_editor->setPaper(TColorToQColor(Background_color));
    // Loads only when the history file is in use and exists; otherwise the lines and editor stay
    // empty.
    if (usehistoryfile && QFileInfo::exists(HistoryFile)) {
        QStringList lines;
        QByteArray text;
        // The loader returns both the lines and their raw text, so the editor is filled without
        // rebuilding the text. On failure both stay as they were and the error is shown.
        const THistoryFileStatus status = LoadHistoryFile(HistoryFile, lines, &text);
        if (status.Ok) {
            m_lines->Lines = std::move(lines);
            m_lines->RecallIndex = 0;
            writeEditorText(m_editor, text);
        } else {
            ShowFileIOError(QStringLiteral("EInOutError"), status.ErrorText);
        }
    }
}

void THistoryFrame::SaveHistory()
{
    const THistorySavePlan plan =
        PlanHistorySave(usehistoryfile, HistoryFile, AppSession ? AppSession->AppTempFolder() : QString());
    QString fileName = plan.FileName;
    // Skip leaves both the file and HistoryFile as they were.
    if (plan.Action == THistorySavePlan::Skip)
        return;
    if (plan.Action == THistorySavePlan::Ask) {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.caption = rssavehistorytitle;
        request.filter = rshistoryfilter;
        request.initialDir = plan.InitialDir;
        const QStringList chosen = FileDialog(request);
        // Cancelling the dialog returns without saving and keeps the old HistoryFile.
        if (chosen.isEmpty())
            return;
        fileName = chosen.first();
    }
    // HistoryFile takes the new name before the write, so it is kept even when the write fails.
    HistoryFile = fileName;
    const THistoryFileStatus status = m_lines->SaveFile(fileName);
    if (status.Ok) {
        if (AppSession)
            AppSession->LogText(HistorySavedLogLine(fileName));
        return;
    }
    MessageDlg(rserror, HistorySaveErrorMessage(status.ErrorText), mtError, mbOK);
    if (AppSession)
        AppSession->LogText(HistorySaveErrorLogLine(status.ErrorText, fileName));
}

void THistoryFrame::DeleteSelection()
{
    if (!m_editor->hasSelectedText())
        return;
    int lineFrom, indexFrom, lineTo, indexTo;
    m_editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // Every line from lineFrom to lineTo goes, even if only partly selected. lineTo is passed even
    // when the selection ends at its column 0.
    m_lines->DeleteLines(lineFrom, lineTo);
}

void THistoryFrame::AddLine(const QString &text)
{
    m_lines->AddLine(text);
}

void THistoryFrame::refresh()
{
    writeEditorText(m_editor, HistoryEditorText(m_lines->Lines));
    // Scrolls to the newest line and back to column 0, so each refill shows the end of the history
    // from its left edge.
    m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
}

bool THistoryFrame::PrintHistory()
{
    return PrintEditor(m_editor, QStringLiteral("HistoryWindow"));
}

void THistoryFrame::appended(int firstNewLine)
{
    const int n = m_lines->Lines.size();
    // When no line is new, only the horizontal scroll is reset.
    if (firstNewLine < n) {
        // Appending keeps a long history's view cheap: no refill per command.
        QByteArray tail = HistoryEditorText(m_lines->Lines.mid(firstNewLine));
        if (firstNewLine > 0)
            tail.prepend('\n');
        writeEditorText(m_editor, tail, true);
        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
}

void THistoryFrame::showLine(int line)
{
    // The cursor moves first, then the line is scrolled to the top.
    m_editor->setCursorPosition(line, 0);
    m_editor->setFirstVisibleLine(line);
}

void THistoryFrame::BindActions()
{
    Bind("H_copy", [this] {
        // Copy does nothing without a selection.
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
