// The History panel: every command entered in the console, oldest first.
#include "editor/historypanel.h"

#include "core/filenames.h"
#include "core/gui/qtcolor.h"

#include "core/actionstate.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/editorutils.h"
#include "core/octavesession.h"
#include "core/tcolor.h"
#include "core/vexmirastrings.h"
#include "core/historylines.h"
#include "core/gui/editorprint.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "editor/octavelexer.h"
#include "core/octavehighlighter.h"
#include "editor/replacebar.h"
#include "mainwindow/mainide.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

// Sets (or, with append, adds to) the read-only editor's text as UTF-8
// bytes: a long history is shown without another conversion.
void writeEditorText(QsciScintilla *editor, const QByteArray &text, bool append = false)
{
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

// Colours history lines like scripts, but only those shown or near them:
// Scintilla asks for everything up to a line it lays out, which for a long
// history is the whole text at the first look at its end. Lines far above
// are filled plainly and coloured when they come into view. A history line
// is a command of its own, so no line needs the ones above it.
class THistoryLexer : public TOctaveLexer
{
public:
    using TOctaveLexer::TOctaveLexer;

    void styleText(int start, int end) override
    {
        QsciScintilla *ed = editor();
        if (!ed || start >= end)
            return;
        if (start == 0)
            m_pending.clear(); // the whole text is new
        const long endLine = send(QsciScintillaBase::SCI_LINEFROMPOSITION, end);
        const long keepFrom = endLine - send(QsciScintillaBase::SCI_LINESONSCREEN) - kLinesAround;
        const long cut = keepFrom > 0 ? send(QsciScintillaBase::SCI_POSITIONFROMLINE, keepFrom) : 0;
        if (cut > start) {
            const long startLine = send(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
            // Only marked as styled: writing a style for every byte of a
            // long history would cost what colouring it costs.
            startStyling(int(cut));
            markPending(startLine, keepFrom);
            start = int(cut);
        }
        TOctaveLexer::styleText(start, end);
    }

    // Colours the lines left uncoloured among those shown.
    void StyleShownLines()
    {
        if (m_pending.isEmpty() || !editor())
            return;
        const long first = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
        StyleLines(first, first + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1);
    }

    // Colours every line left uncoloured (printing, export).
    void StyleAllLines() { StyleLines(0, long(m_pending.size())); }

private:
    static constexpr long kLinesAround = 200;

    long send(unsigned int msg, unsigned long w = 0, long l = 0) const
    {
        return long(editor()->SendScintilla(msg, w, l));
    }

    void markPending(long from, long to)
    {
        if (long(m_pending.size()) < to)
            m_pending.resize(int(to));
        std::fill(m_pending.begin() + from, m_pending.begin() + to, char(1));
    }

    void StyleLines(long from, long to)
    {
        to = std::min(to, long(m_pending.size()));
        const long endStyled = send(QsciScintillaBase::SCI_GETENDSTYLED);
        for (long line = std::max(0L, from); line < to; ++line) {
            if (!m_pending.at(int(line)))
                continue;
            long last = line;
            while (last + 1 < to && m_pending.at(int(last + 1)))
                ++last;
            std::fill(m_pending.begin() + line, m_pending.begin() + last + 1, char(0));
            TOctaveLexer::styleText(int(send(QsciScintillaBase::SCI_POSITIONFROMLINE, line)),
                                    int(send(QsciScintillaBase::SCI_GETLINEENDPOSITION, last)));
            line = last;
        }
        // What lies below stays styled as it was.
        if (send(QsciScintillaBase::SCI_GETENDSTYLED) < endStyled)
            startStyling(int(endStyled));
    }

    QByteArray m_pending; // per line: not coloured yet
};

THistoryFrame::THistoryFrame(QWidget *parent)
    : TVexmiraFrame(parent), m_lines(new THistoryLines), m_editor(new QsciScintilla(this))
{
    setObjectName(QStringLiteral("HistoryFrame"));
    setWindowTitle(rshistory);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setVisible(false);
    layout->addWidget(toolBar);
    m_editor->setObjectName(QStringLiteral("history"));
    m_editor->setReadOnly(true);
    m_editor->setUtf8(true);
    m_editor->setMarginLineNumbers(0, true);
    m_editor->setMarginWidth(1, 0);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // Nothing is undone in a read-only list; keeping undo steps for a long
    // history would only cost time and memory.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    layout->addWidget(m_editor, 1);
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    layout->addWidget(statusBar);
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    connect(m_editor, &QWidget::customContextMenuRequested, this, &THistoryFrame::showPopup);
    connect(m_editor, &QsciScintilla::linesChanged, this, [this] { FitLineNumberMargin(m_editor); });
    m_lines->OnChanged = [this] { refresh(); };
    m_lines->OnShowLine = [this](int line) { showLine(line); };
    m_lines->OnAppended = [this](int firstNewLine) { appended(firstNewLine); };
}

THistoryFrame::~THistoryFrame()
{
    delete m_lines;
}

void THistoryFrame::Setup(TSynOctaveHlFold *scriptsHighlighter)
{
    // Commands are coloured like scripts.
    m_highlighter = scriptsHighlighter;
    if (!m_highlighter) {
        m_ownHighlighter = std::make_unique<TSynOctaveHlFold>();
        ApplyHighlighterSettings(*m_ownHighlighter);
        m_highlighter = m_ownHighlighter.get();
    }
    if (!m_lexer) {
        m_lexer = new THistoryLexer(m_highlighter, m_editor);
        m_editor->setLexer(m_lexer);
        connect(m_editor, &QsciScintillaBase::SCN_UPDATEUI, m_lexer, [this] { m_lexer->StyleShownLines(); });
    }
    applyLooks();
    bool unread = false;
    if (usehistoryfile && QFileInfo::exists(HistoryFile)) {
        THistoryLineList lines;
        const THistoryFileStatus status = LoadHistoryFile(HistoryFile, lines);
        if (status.Ok) {
            m_lines->Lines = std::move(lines);
            m_lines->RecallIndex = 0;
            writeEditorText(m_editor, HistoryEditorText(m_lines->Lines));
        } else {
            unread = true;
            // Never replaced at exit: the user is told what becomes of it.
            ShowFileIOError(status.Error.ClassName, status.ErrorText + QLatin1Char('\n')
                                                        + (IsExistingFile(HistoryFile) ? rshistorykeptappended
                                                                                       : rshistorykeptunsaved));
        }
    }
    // What the file the exit writes holds now (nothing of it, when it was
    // not read: an empty File goes to the default file), so that the save
    // keeps what is there and what other instances add meanwhile.
    const THistorySavePlan plan =
        PlanHistorySave(usehistoryfile, HistoryFile, AppSession ? AppSession->AppTempFolder() : QString());
    if (plan.Action == THistorySavePlan::Write && unread && plan.FileName == HistoryFile)
        m_lines->KeepUnreadFile(plan.FileName);
    else if (plan.Action == THistorySavePlan::Write)
        m_lines->RememberFile(plan.FileName);
    if (!m_findBar) {
        m_findBar = new TReplacerFrame(this);
        m_findBar->setObjectName(QStringLiteral("TextFindFrame"));
        m_findBar->Attach(m_editor, true, false);
        m_findBar->PlaceIn(this);
        m_findBar->hide();
    }
}

void THistoryFrame::applyLooks()
{
    const QFont font = ToQFont(EditorFont);
    if (m_lexer) {
        m_lexer->setDefaultFont(font);
        m_lexer->setDefaultPaper(TColorToQColor(Background_color));
        m_lexer->setDefaultColor(TColorToQColor(EditorFont.Color));
        m_lexer->ApplyAttributes();
    }
    m_editor->setFont(font);
    m_editor->setPaper(TColorToQColor(Background_color));
    m_editor->setMarginsFont(font);
    FitLineNumberMargin(m_editor);
    m_editor->setMarginsBackgroundColor(TColorToQColor(GutterColor));
    m_editor->setMarginsForegroundColor(TColorToQColor(GutterNumberColor));
}

void THistoryFrame::styleAllLines()
{
    if (m_lexer)
        m_lexer->StyleAllLines();
}

void THistoryFrame::NoticeSettings()
{
    if (m_ownHighlighter)
        ApplyHighlighterSettings(*m_ownHighlighter);
    applyLooks();
}

void THistoryFrame::SaveHistory()
{
    const THistorySavePlan plan =
        PlanHistorySave(usehistoryfile, HistoryFile, AppSession ? AppSession->AppTempFolder() : QString());
    QString fileName = plan.FileName;
    if (plan.Action == THistorySavePlan::Skip)
        return;
    if (plan.Action == THistorySavePlan::Ask) {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.caption = rssavehistorytitle;
        request.filter = rshistoryfilter;
        request.initialDir = plan.InitialDir;
        const QStringList chosen = FileDialog(request);
        if (chosen.isEmpty())
            return;
        fileName = chosen.first();
    }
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
    const TSelectedLines lines = SelectedLines(m_editor);
    if (lines.Selected)
        m_lines->DeleteLines(lines.First, lines.Last);
}

void THistoryFrame::EvaluateSelection()
{
    const QString text = SelectedLinesText(m_editor);
    if (text.isEmpty())
        return;
    SendUserText(text);
    if (MainIDE)
        MainIDE->ShowFrame(rsconsole);
}

void THistoryFrame::ShowFindBar()
{
    if (!m_findBar)
        return;
    m_findBar->Attach(m_editor, true, false);
    m_findBar->FocusFindBox();
}

void THistoryFrame::AddLine(const QString &text)
{
    m_lines->AddLine(text);
    // A roll-over whose backup cannot be written keeps the lines and is
    // tried at every command: said once, until it works again.
    const THistoryFileStatus &backup = m_lines->LastBackupStatus;
    if (backup.Ok) {
        m_backupFailureShown = false;
    } else if (!m_backupFailureShown) {
        m_backupFailureShown = true;
        ShowFileIOError(backup.Error.ClassName, backup.Error.Message);
    }
}

void THistoryFrame::refresh()
{
    writeEditorText(m_editor, HistoryEditorText(m_lines->Lines));
    m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
}

bool THistoryFrame::PrintHistory()
{
    styleAllLines();
    return PrintEditor(m_editor, QStringLiteral("HistoryWindow"));
}

void THistoryFrame::appended(int firstNewLine)
{
    const int n = m_lines->Lines.size();
    if (firstNewLine < n) {
        // Appending keeps a long history's view cheap: no refill per command.
        QByteArray tail = HistoryEditorText(m_lines->Lines, firstNewLine);
        if (firstNewLine > 0)
            tail.prepend('\n');
        writeEditorText(m_editor, tail, true);
        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
}

void THistoryFrame::showLine(int line)
{
    m_editor->setCursorPosition(line, 0);
    m_editor->setFirstVisibleLine(line);
}

bool THistoryFrame::historyKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F) {
        ExecuteAction(QStringLiteral("H_find"));
        return true;
    }
    if (key == Qt::Key_F3 && HaveLastSearchText() && m_findBar) {
        m_findBar->SearchAgain(m_editor, shift & Qt::ShiftModifier);
        return true;
    }
    if (key == Qt::Key_F1 && AppSession)
        AppSession->ShowHelpPage(QStringLiteral("history.html"));
    return false;
}

void THistoryFrame::historyMouseDown()
{
    if (AutoSwitchIDEpages)
        ExecuteAction(QStringLiteral("I_showHistory"));
}

void THistoryFrame::historyMouseUp()
{
    if (!m_editor->hasSelectedText())
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
}

bool THistoryFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The history's own keys beat the window's shortcuts (F1 is
            // the main help page elsewhere); Ctrl+F1 stays the console's.
            auto *e = static_cast<QKeyEvent *>(event);
            if (e->key() == Qt::Key_F || (e->key() == Qt::Key_F3 && HaveLastSearchText())
                || (e->key() == Qt::Key_F1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))))
                event->accept();
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *e = static_cast<QKeyEvent *>(event);
            return historyKeyDown(e->key(), e->modifiers());
        }
    } else if (watched == m_editor->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            historyMouseDown();
        else if (event->type() == QEvent::MouseButtonRelease)
            // After the editor has finished the selection.
            QMetaObject::invokeMethod(this, &THistoryFrame::historyMouseUp, Qt::QueuedConnection);
    }
    return TVexmiraFrame::eventFilter(watched, event);
}

void THistoryFrame::showPopup(const QPoint &pos)
{
    if (!m_popup) {
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("PopupMenu_history"));
    }
    // Built at each opening from the main window's actions, which exist
    // only once the window has made them.
    m_popup->clear();
    auto add = [](QMenu *menu, const char *name) {
        if (QAction *a = FindAction(QString::fromLatin1(name)))
            menu->addAction(a);
    };
    add(m_popup, "H_evalselection");
    m_popup->addSeparator();
    for (const char *name : {"H_deleteselection", "H_copy", "H_find"})
        add(m_popup, name);
    m_popup->addSeparator();
    QMenu *exportMenu = m_popup->addMenu(QStringLiteral("Export"));
    for (const char *name : {"H_exportTXT", "H_exportHTML"})
        add(exportMenu, name);
    add(m_popup, "H_print");
    m_popup->popup(m_editor->mapToGlobal(pos));
}

void THistoryFrame::BindActions()
{
    Bind("H_evalselection", [this] { EvaluateSelection(); });
    Bind("H_deleteselection", [this] { DeleteSelection(); });
    Bind("H_print", [this] { PrintHistory(); });
    Bind("H_find", [this] { ShowFindBar(); });
    Bind("H_copy", [this] {
        const QString text = SelectedLinesText(m_editor);
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    });
    Bind("H_exportTXT", [this] { SaveEditorAsText(m_editor); });
    Bind("H_exportHTML", [this] {
        styleAllLines();
        SaveEditorAsHtml(m_editor);
    });
}

void THistoryFrame::FillActionState(TActionState &state) const
{
    state.HistoryHasSelection = m_editor->hasSelectedText();
}

void ShowHistoryPanel()
{
    if (MainIDE)
        MainIDE->ShowFrame(rshistory);
}
