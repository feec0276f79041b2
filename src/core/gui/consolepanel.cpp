#include "core/gui/consolepanel.h"
#include "core/gui/connectiondialogs.h"
#include "core/gui/repainthold.h"
#include "core/gui/editorutils.h"
#include "core/gui/qtcolor.h"
#include "core/gui/editorprint.h"
#include "core/gui/findbar.h"

#include "core/commandtable.h"
#include "core/gui/consolelexer.h"
#include "core/conststrings.h"
#include "core/debugprompt.h"
#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/octaveprocess.h"
#include "core/octavesession.h"
#include "core/gui/dialogseam.h"
#include "core/actionstate.h"
#include "core/tcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/virtualkeys.h"
#include "core/historylines.h"
#include "core/gui/actionregistry.h"
#include "core/gui/tips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>
#include <optional>

namespace {
void fillFormatMenu(QMenu *menu, const QString &bitCaption);

bool exactlyCtrl(Qt::KeyboardModifiers m)
{
    return (m & ~Qt::KeypadModifier) == Qt::ControlModifier;
}
bool exactlyShift(Qt::KeyboardModifiers m)
{
    return (m & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}
bool noShiftKey(Qt::KeyboardModifiers m)
{
    return (m & ~Qt::KeypadModifier) == Qt::NoModifier;
}
bool isNavigationKey(int key)
{
    return (key >= VK_LEFT && key <= VK_DOWN) || key == VK_LWIN || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F12) ||
           (key >= VK_PRIOR && key <= VK_HOME);
}
}

// ---- the panel -------------------------------------------------------------------

TconsoleFrame::TconsoleFrame(QWidget *parent, TOctaveSession *session)
    : TVexmiraFrame(parent), m_session(session ? session : new TOctaveSession(this))
{
    setObjectName(QStringLiteral("consoleFrame"));
    setWindowTitle(rsconsole);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setVisible(false);
    layout->addWidget(m_toolBar);

    m_console = new TConsoleEditor(this);
    m_console->setObjectName(QStringLiteral("console"));
    m_console->setUtf8(true);
    m_console->setEolMode(QsciScintilla::EolUnix);
    m_console->setMarginWidth(0, 0);
    m_console->setMarginWidth(1, 0);
    m_console->setMarginWidth(2, 0);
    m_console->setEdgeMode(QsciScintilla::EdgeNone);
    m_console->setWrapMode(QsciScintilla::WrapNone);
    m_console->setCaretLineVisible(false);
    m_console->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L); // output is not an edit to undo
    m_console->setContextMenuPolicy(Qt::CustomContextMenu);
    m_console->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1L);
    m_console->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1L);
    // A long line in view stays laid out while later output is painted.
    m_console->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, long(QsciScintillaBase::SC_CACHE_PAGE));
    m_repaintHold = new TRepaintHold(m_console);
    m_drawn = std::make_unique<TConsoleEditorText>(m_console);
    m_doc = std::make_unique<TConsoleDocument>(*m_drawn);
    layout->addWidget(m_console, 1);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("label_status"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(m_statusBar);
    m_statusBar->addWidget(m_statusLabel, 1);
    layout->addWidget(m_statusBar);

    connect(m_session, &TOctaveSession::outputReceived, this, &TconsoleFrame::outputReceived);
    connect(m_session, &TOctaveSession::queuedLineSent, this, &TconsoleFrame::queuedLineSent);
    connect(m_session, &TOctaveSession::queuedLinesDropped, this, &TconsoleFrame::queuedLinesDropped);
    connect(m_session, &TOctaveSession::outputSettled, this, [this] {
        // Back to the first column at a prompt alone. Setting the offset
        // paints the whole view again, even when it stays.
        if (m_console->SendScintilla(QsciScintillaBase::SCI_GETXOFFSET) != 0
            && m_doc->OutputLineBytes(false) < MaxPromptLength && m_session->IsPromptAlone(m_doc->OutputLastLine()))
            m_console->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
    });
    connect(m_session, &TOctaveSession::processStarted, this, [this] {
        const TBufferWriteResult lineBreak = m_doc->NewConnection();
        if (lineBreak.changed)
            showOutput(lineBreak);
    });
    m_statusLabel->setText(m_session->StatusText());
    connect(m_session, &TOctaveSession::statusTextChanged, m_statusLabel, &QLabel::setText);
    // The connection's questions, unless the owner of the session answers them.
    if (!m_session->ChooseInstallation)
        m_session->ChooseInstallation = ChooseOctaveInstallation;
    if (!m_session->AskOctaveNotFound)
        m_session->AskOctaveNotFound = ::AskOctaveNotFound;
    if (!m_session->TellConnectionFailure)
        m_session->TellConnectionFailure = ::TellConnectionFailure;
    if (!m_session->AskReconnect)
        m_session->AskReconnect = [session = QPointer<TOctaveSession>(m_session)] {
            ::AskReconnect([session] {
                if (session)
                    session->ConnectToOctave();
            });
            return false;
        };
    connect(m_session, &TOctaveSession::searchOctaveRequested, this,
            [] { ExecuteAction(QStringLiteral("P_searchoctave")); });
    connect(m_session, &TOctaveSession::connecting, this, [this] {
        if (m_history)
            m_history->AddLine(QStringLiteral("%  Session Started ")
                               + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    });

    m_console->onKeyDown = [this](QKeyEvent *e) {
        const int vk = VirtualKeyOf(e);
        m_pressModifiers.insert(e->key(), e->modifiers());
        if (vk == 0) {
            // Printable keys without a code of their own: treat as typing.
            if (!IsOctaveRunning())
                return true;
            if (e->text().isEmpty())
                return false;
            return consoleKeyDown(-1, e->modifiers()) == 0;
        }
        const int result = consoleKeyDown(vk, e->modifiers());
        return result == 0;
    };
    m_console->onKeyUp = [this](QKeyEvent *e) {
        // The key-up rules (Shift+Home keeps its selection) go by the
        // modifiers the key was pressed with: a Shift let go before Home
        // still made a Shift+Home.
        consoleKeyUp(VirtualKeyOf(e), m_pressModifiers.value(e->key(), e->modifiers()));
        if (!e->isAutoRepeat())
            m_pressModifiers.remove(e->key());
    };
    m_console->onMouseDown = [this] { consoleMouseDown(); };
    m_console->onBeforeTextInput = [this] {
        if (caretPosition() < InputStart())
            moveCaretToEnd();
        separateInput(true);
    };
    m_console->TextBetween = [this](long from, long to) { return m_doc->Text(from, to); };
    connect(m_console, &QWidget::customContextMenuRequested, this, &TconsoleFrame::showContextMenu);
    m_formatPopup = new QMenu(this);
    m_formatPopup->setObjectName(QStringLiteral("PopupMenu_consoleformat"));
    connect(m_formatPopup, &QMenu::aboutToShow, this, [this] { fillFormatMenu(m_formatPopup, QStringLiteral("Bit")); });
}

TconsoleFrame::~TconsoleFrame() = default;

TOctaveProcess *TconsoleFrame::octave() const { return m_session->octave(); }

void TconsoleFrame::SetupHighlighter()
{
    m_lexer = new TConsoleLexer(m_console);
    m_console->setLexer(m_lexer);
    NoticeSettings();
}

void TconsoleFrame::NoticeSettings()
{
    const QFont font = ToQFont(EditorFont);
    if (m_lexer) {
        m_lexer->setDefaultFont(font);
        m_lexer->setDefaultColor(TColorToQColor(IdentifierColor));
        m_lexer->setDefaultPaper(TColorToQColor(Background_color));
        m_lexer->ApplyAttributes();
    }
    m_console->setFont(font);
    m_console->setColor(TColorToQColor(IdentifierColor));
    m_console->setPaper(TColorToQColor(Background_color));
    m_session->ApplySettings();
}

void TconsoleFrame::DoonCreate()
{
    SetupHighlighter();
    if (GuideMessages)
        GuideTipIndex = GuideMessages->AddTip(ConsoleCompletionTipBody, ConsoleCompletionTipTitle);
}

// ---- output --------------------------------------------------------------------

int TconsoleFrame::textLength() const
{
    return static_cast<int>(m_console->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

int TconsoleFrame::lineCount() const
{
    return textLength() == 0 ? 0 : m_console->lines();
}

QString TconsoleFrame::LastLine() const
{
    const int n = lineCount();
    return n == 0 ? QString() : LineText(n - 1);
}

QString TconsoleFrame::LineText(int line) const
{
    return m_doc->LineText(line);
}

QString TconsoleFrame::Text() const { return m_doc->Text(); }

QString TconsoleFrame::SelectedText() const
{
    if (!m_console->hasSelectedText())
        return QString();
    // A rectangle or several ranges are the editor's to put together.
    if (m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) > 1
        || m_console->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE))
        return m_console->selectedText();
    return m_doc->Text(m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                       m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

std::unique_ptr<QsciScintilla> TconsoleFrame::textCopy(const QString &text) const
{
    // A hidden editor beside the console, so that dialogs find the window.
    auto copy = std::make_unique<QsciScintilla>(const_cast<TconsoleFrame *>(this));
    copy->setObjectName(QStringLiteral("consoleTextCopy"));
    copy->hide();
    copy->setUtf8(true);
    copy->setEolMode(QsciScintilla::EolUnix);
    auto *lexer = new TConsoleLexer(copy.get());
    for (int i = 0; i < m_lexer->Highlighter().AttrCount(); ++i)
        *lexer->Highlighter().Attribute(i) = *m_lexer->Highlighter().Attribute(i);
    lexer->setDefaultFont(m_lexer->defaultFont());
    lexer->setDefaultColor(m_lexer->defaultColor());
    lexer->setDefaultPaper(m_lexer->defaultPaper());
    copy->setLexer(lexer);
    lexer->ApplyAttributes();
    copy->setText(text);
    return copy;
}

namespace {
// A line longer than this is printed in pieces of this length: a page is
// laid out with every line on it, and a piece wraps on the page like the
// line would.
constexpr qsizetype PrintPieceChars = 2000;
QString inPrintPieces(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / PrintPieceChars);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            run = 0;
        } else if (run >= PrintPieceChars && !c.isLowSurrogate()) {
            out += QLatin1Char('\n');
            run = 0;
        }
        out += c;
        ++run;
    }
    return out;
}
}

void TconsoleFrame::printConsole()
{
    if (m_doc->Store().IsEmpty()) {
        PrintEditor(m_console, rsconsole);
        return;
    }
    // Every character, the parts not drawn included, and the selection as
    // the console's readers take it.
    const long selStart = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const QString before = inPrintPieces(m_doc->Text(0, selStart));
    const QString selected = inPrintPieces(m_doc->Text(selStart, selEnd));
    const std::unique_ptr<QsciScintilla> copy =
        textCopy(before + selected + inPrintPieces(m_doc->Text(selEnd, textLength())));
    if (!selected.isEmpty()) {
        const long from = long(before.toUtf8().size());
        copy->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, from + long(selected.toUtf8().size()));
    }
    PrintEditor(copy.get(), rsconsole);
}

bool TconsoleFrame::findText(const QString &needle, int options)
{
    const TTextMatch match = m_doc->Find(needle, options, m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                                         m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    if (!match.Found())
        return false;
    // A match beyond what its line draws is drawn: the line shows a stretch
    // around it, and the selection is what was found.
    const auto [start, end] = m_doc->Show(match);
    if (options & ssoBackwards)
        m_console->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
    else
        m_console->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    m_console->SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, match.line);
    m_console->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    return true;
}

long TconsoleFrame::caretLine() const { return lineOf(caretPosition()); }

long TconsoleFrame::lineStart(long line) const
{
    return m_console->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}

long TconsoleFrame::lineOf(long position) const
{
    return m_console->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
}

long TconsoleFrame::caretOffset() const
{
    const long pos = caretPosition();
    return pos - lineStart(lineOf(pos));
}

bool TconsoleFrame::lineBeginsWith(long line, const QString &text) const
{
    const QByteArray bytes = text.toUtf8();
    const long from = lineStart(line);
    return textRange(from, std::min<long>(from + bytes.size(), textLength())) == bytes;
}

long TconsoleFrame::caretPosition() const
{
    return m_console->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

void TconsoleFrame::moveCaretToEnd()
{
    m_console->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, textLength());
}

QString TconsoleFrame::CurrentPrompt() const { return m_session->CurrentPrompt(); }

bool TconsoleFrame::IsPromptAtLastLine() const { return m_session->IsPromptLine(LastLine()); }

QString TconsoleFrame::TextBeforeCaret() const
{
    const long pos = caretPosition();
    const QString text = QString::fromUtf8(textRange(lineStart(lineOf(pos)), pos));
    return lineOf(pos) == lineOf(textLength()) ? text : QString(text.size(), QLatin1Char(' '));
}

bool TconsoleFrame::CaretAboveOutputEnd() const { return lineOf(outputEnd()) < caretLine(); }
bool TconsoleFrame::CaretOnOutputEnd() const { return lineOf(outputEnd()) == caretLine(); }

QString TconsoleFrame::StatusText() const { return m_statusLabel->text(); }

void TconsoleFrame::outputReceived(const TPromptFilterResult &shown)
{
    const TBufferWriteResult r = m_doc->OutputEdit(shown, CurrentPrompt());
    if (r.changed)
        showOutput(r);
}

void TconsoleFrame::showOutput(const TBufferWriteResult &r)
{
    m_recalling = false;
    if (m_history)
        m_history->RecallIndex = 0;
    const long line = lineOf(outputEnd());
    // Output that continues a line beyond its drawn part changes nothing
    // the editor holds: nothing to lay out, nothing to paint.
    if (m_doc->ContinuesHiddenLine(r)) {
        m_doc->WriteOutput(r);
        return;
    }
    // The rows from the output's last line down change (the lines that
    // wait and the input move on below it); lines added below a line drawn
    // to its length leave its own row as it was.
    const bool rowKept = !r.replaceLast && m_doc->OutputLineHidden();
    bool paintNow = false;
    {
        TAppendScope append(m_repaintHold, line, rowKept);
        outputShown(r, paintNow);
        // Styled now, while the view asks for no paint: styled while the
        // rows below it are painted, the end of the long line above them
        // would make QScintilla paint the whole view again.
        if (rowKept)
            m_console->SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                                     m_console->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), -1L);
    }
    // The chunk that took the line to its drawn length is painted before
    // the next is held: what comes after it changes nothing on screen.
    if (paintNow)
        m_console->viewport()->repaint();
}

void TconsoleFrame::outputShown(const TBufferWriteResult &r, bool &paintNow)
{
    // The caret and the selection in the waiting lines or the input move on
    // with them; anywhere else the caret goes to the end.
    const long oldStart = Regions().WaitingStart();
    const long caret = caretPosition() - oldStart;
    const long anchor = std::max(0L, m_console->SendScintilla(QsciScintillaBase::SCI_GETANCHOR) - oldStart);
    const bool caretInInput = caret >= 0 && oldStart < textLength();
    const TStyledRest rest = styledRest();
    {
        TQuietModifications quiet(m_console);
        m_doc->WriteOutput(r);
    }
    separateInput(false);
    keepRestStyled(rest);
    enforceLineLimit();
    // The caret stands at the end of the last line: scrolling it into view
    // sideways at the end of a long line would lay out all the line draws
    // at every read.
    const bool longLine = m_doc->OutputLineBytes(false) >= LongLineChars;
    const bool continuesLongLine = longLine && r.endsOpen && r.addedLines.isEmpty() && !r.replaceLast;
    paintNow = continuesLongLine && m_doc->OutputLineHidden();
    const bool holdRepaint = continuesLongLine && !paintNow;
    if (holdRepaint)
        m_repaintHold->Hold();
    if (caretInInput)
        m_console->SendScintilla(QsciScintillaBase::SCI_SETSEL, Regions().WaitingStart() + anchor,
                                 Regions().WaitingStart() + caret);
    if (!longLine) {
        if (!caretInInput)
            moveCaretToEnd();
        m_console->ensureCursorVisible();
    } else {
        if (!caretInInput)
            m_console->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<long>(textLength()));
        const long lines = m_console->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
        const long shown = m_console->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        m_console->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, std::max(0L, lines - shown));
    }
    if (!holdRepaint)
        m_repaintHold->Release();
}

TconsoleFrame::TStyledRest TconsoleFrame::styledRest() const
{
    // The lines below the output's last line: the lines that wait and the
    // input, styled as far as the view asked.
    TStyledRest rest;
    const long line = lineOf(outputEnd());
    if (line + 1 >= m_console->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT))
        return rest;
    rest.length = textLength() - lineStart(line + 1);
    rest.styled = m_console->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) - lineStart(line + 1);
    rest.state = m_console->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line);
    return rest;
}

void TconsoleFrame::keepRestStyled(const TStyledRest &rest)
{
    // Output goes in above the lines that wait: they move on unchanged with
    // their styles, and styling them again at every line Octave answers
    // would cost all that a paste left waiting. They keep their styles when
    // the output's last line ends in the state they were styled after.
    if (rest.length <= 0 || rest.styled <= 0)
        return;
    const long line = lineOf(outputEnd());
    const long restStart = line + 1 < m_console->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) ? lineStart(line + 1) : -1;
    if (restStart < 0 || textLength() - restStart != rest.length)
        return;
    m_console->SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                             m_console->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), restStart);
    if (m_console->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) >= restStart
        && m_console->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line) == rest.state)
        m_console->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, restStart + rest.styled, 0L);
}

void TconsoleFrame::enforceLineLimit()
{
    const long styled = m_console->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    const TConsoleDocument::TTrim trim = m_doc->TrimToLines(Maximum_console_lines);
    if (trim.bytes <= 0)
        return;
    // A deletion leaves the text after it to be styled again; the lines
    // kept are styled already, and styling them at every read would cost
    // all the console holds.
    m_console->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, std::max(0L, styled - trim.bytes), 0L);
    m_repaintHold->LinesRemovedAtTop(trim.lines);
}

void TconsoleFrame::ClearConsole()
{
    // The lines that wait for their turn stay, and so does the input.
    m_session->DisplayCleared();
    m_doc->ClearOutput();
    separateInput(false);
    moveCaretToEnd();
}

void TconsoleFrame::separateInput(bool typing)
{
    // Typed text at the end of a long line of output would be laid out with
    // the whole line at every key: while such a line is still open, the
    // input and the lines that wait stand on a line of their own.
    const bool longOpen = m_doc->OutputLineBytes(false) >= LongLineChars;
    const bool wanted = longOpen && (typing || Regions().WaitingStart() < textLength());
    if (wanted == Regions().HasSeparator())
        return;
    const long at = outputEnd();
    const long caret = caretPosition(), anchor = m_console->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long shift = wanted ? 1 : -1;
    // The line break after a line drawn to its length adds a row below it
    // and leaves the line's own row as it was: painted again, the line
    // would be laid out over all it draws.
    const bool hiddenEnd = wanted && m_doc->OutputLineHidden();
    std::optional<TAppendScope> append;
    if (hiddenEnd)
        append.emplace(m_repaintHold, lineOf(at), true);
    m_doc->SetSeparator(wanted);
    const auto moved = [at, shift](long pos) { return pos >= at + (shift < 0 ? 1 : 0) ? pos + shift : pos; };
    m_console->SendScintilla(QsciScintillaBase::SCI_SETSEL, moved(anchor), moved(caret));
    // Styled now: styled while the new row is painted, the restyled end of
    // the long line above it would make QScintilla paint the whole view.
    if (hiddenEnd)
        m_console->SendScintilla(QsciScintillaBase::SCI_COLOURISE,
                                 m_console->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), -1L);
}

void TconsoleFrame::queuedLineSent() { m_doc->LineSent(); }

void TconsoleFrame::queuedLinesDropped()
{
    m_doc->DropWaiting();
    separateInput(false);
}

void TconsoleFrame::FocusConsole()
{
    if (isVisible() && isEnabled()) {
        m_console->setFocus();
        m_console->ensureCursorVisible();
    }
}

// ---- keys ---------------------------------------------------------------------------

bool TconsoleFrame::caretAfterPrompt() const
{
    return caretOffset() >= CurrentPrompt().toUtf8().size();
}

void TconsoleFrame::CopySelection()
{
    if (!m_console->hasSelectedText())
        return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(SelectedText());
}

void TconsoleFrame::PasteClipboard()
{
    consoleKeyDown(VK_X, Qt::ControlModifier);
}

bool TconsoleFrame::EditCommand(TEditCommand command)
{
    // The find bar's box pastes for itself.
    if (!m_console->hasFocus())
        return false;
    switch (command) {
    case TEditCommand::Copy:
        CopySelection();
        break;
    case TEditCommand::Paste:
        PasteClipboard();
        break;
    case TEditCommand::SelectAll:
        m_console->selectAll(true);
        break;
    // What Octave wrote stays as it is.
    case TEditCommand::Cut:
    case TEditCommand::Undo:
    case TEditCommand::Redo:
        break;
    }
    return true;
}

int TconsoleFrame::promptProtection(int key)
{
    const QString prompt = CurrentPrompt();
    const long promptBytes = prompt.toUtf8().size();
    if (!lineBeginsWith(caretLine(), prompt)) {
        if (key == VK_BACK && caretOffset() == 0)
            return 0;
        return key;
    }
    if (CaretOnOutputEnd()) {
        const long before = caretOffset();
        if (key == VK_BACK && before <= promptBytes)
            return 0;
        if (key == VK_DELETE && before < promptBytes)
            return 0;
    }
    return key;
}

bool TconsoleFrame::historyRecall(int key)
{
    // Returns true when the key was swallowed.
    if (inPromptArea())
        return false;
    if (!m_history)
        return true;
    // Only the input is replaced: the prompt and any output still coming
    // on its line stay. The prefix is what the user typed before the first
    // of successive Ups and Downs.
    const long from = InputStart();
    QString typed = QString::fromUtf8(textRange(from, std::max(from, caretPosition())));
    if (m_recalling)
        typed = m_recallPrefix;
    m_recalling = true;
    m_recallPrefix = typed;
    if (!m_history->Recall(typed, GetString(key == VK_UP ? strUp : strDown), RecalledText))
        return true;
    m_doc->ReplaceInput(from, (typed + RecalledText).toUtf8());
    moveCaretToEnd();
    return true;
}

int TconsoleFrame::consoleKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // 1. Nothing reaches a console without Octave.
    if (!IsOctaveRunning())
        return 0;
    // 2. The interruption key.
    if (exactlyCtrl(shift) && key == Interruption_key) {
        m_session->Interrupt();
        return 0;
    }
    // 3. A modifier key alone.
    if ((exactlyCtrl(shift) && key == VK_CONTROL) || (exactlyShift(shift) && key == VK_SHIFT))
        return key;

    if (key != VK_UP && key != VK_DOWN)
        m_recalling = false;
    const bool ctrl = shift & Qt::ControlModifier;
    // Ctrl+V and Shift+Insert paste like the console's own Ctrl+X.
    const bool pasteKey = (exactlyCtrl(shift) && (key == VK_X || key == VK_V)) || (exactlyShift(shift) && key == VK_INSERT);
    // 4. A selection that reaches into the output protects it.
    if (m_console->hasSelectedText()) {
        const long selStart = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long selEnd = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (!(selStart >= InputStart() && selEnd >= InputStart())) {
            if (ctrl) {
                if (key == VK_X)
                    key = VK_C;
                else if (key != VK_A && key != VK_C)
                    return 0;
            } else {
                // Only arrows pass: protected output never changes.
                if (key >= VK_LEFT && key <= VK_DOWN)
                    return key;
                return 0;
            }
        }
        // 5. Copy.
        if (ctrl && key == VK_C) {
            CopySelection();
            return 0;
        }
    }

    // 6. Enter sends the input.
    if (key == VK_RETURN) {
        sendInput();
        return 0;
    }

    // 7. Zoom and find.
    if (exactlyCtrl(shift)) {
        if (key == VK_ADD || key == VK_SUBTRACT) {
            ChangeFontSize(m_console, key == VK_ADD ? 1 : -1);
            return 0;
        }
        if (key == VK_F) {
            ExecuteAction(QStringLiteral("C_find"));
            return 0;
        }
    }

    // 8. On the prompt line or below it.
    if (CaretOnOutputEnd() || CaretAboveOutputEnd()) {
        if (key == VK_LEFT || key == VK_RIGHT) {
            m_recalling = false;
            if (m_history)
                m_history->RecallIndex = 0;
            return key;
        }
        if (key == VK_UP || key == VK_DOWN) {
            if (historyRecall(key))
                return 0;
            return key;
        }
        if (key == VK_BACK || key == VK_DELETE) {
            // A selection here lies in the input (step 4 saw to it): the key
            // takes it away, whatever stands before the caret.
            if (!m_console->hasSelectedText())
                key = promptProtection(key);
            if (key == 0)
                return 0;
        } else if (pasteKey) {
            pasteAtCaret();
            return 0;
        } else if (key == VK_TAB && (noShiftKey(shift) || exactlyShift(shift))) {
            if (caretAfterPrompt() && tabCompletion(key, exactlyShift(shift)))
                return 0;
        }
        // 9. The prompt itself cannot be edited.
        if (isNavigationKey(key))
            return key;
        if (inPromptArea())
            return 0;
        // Nor can output that has no prompt yet: typing goes to the input.
        if (caretPosition() < InputStart() && !(ctrl && (key == VK_A || key == VK_C))) {
            if (key == VK_BACK || key == VK_DELETE)
                return 0;
            moveCaretToEnd();
        }
        if (key == VK_BACK && caretPosition() == InputStart() && !m_console->hasSelectedText())
            return 0;
        if (!ctrl && key != VK_BACK && key != VK_DELETE)
            separateInput(true);
        return key;
    }

    // 10. Above the prompt line: old output is read-only.
    if (key == VK_BACK || key == VK_DELETE)
        return 0;
    if (isNavigationKey(key))
        return key;
    if (ctrl && (key == VK_A || key == VK_C))
        return key;
    moveCaretToEnd();
    if (pasteKey) {
        pasteAtCaret();
        return 0;
    }
    if (!ctrl)
        separateInput(true);
    return key;
}

void TconsoleFrame::sendInput()
{
    const QString command = TrimBlanks(QString::fromUtf8(textRange(InputStart(), textLength())));
    // The line ends for an empty command too: Octave's next prompt gets a
    // line of its own, as in a terminal.
    {
        TAppendScope append(m_repaintHold);
        // The line waits below the output until Octave takes it, after
        // the prompt that answers the line before.
        m_doc->EnterInput();
        moveCaretToEnd();
    }
    if (!command.isEmpty() && m_history) {
        // Up gives the newest line first, busy or not.
        m_history->RecallIndex = 0;
        m_history->AddLine(command);
    }
    m_session->SendUserCommand(command);
}

QPoint TconsoleFrame::caretScreenPoint() const
{
    const long pos = m_console->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(m_console->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(m_console->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    return m_console->viewport()->mapToGlobal(QPoint(x, y));
}

bool TconsoleFrame::tabCompletion(int &key, bool fromHistory)
{
    if (GuideMessages)
        GuideMessages->ShowTip(GuideTipIndex, caretScreenPoint(), window());
    if (!CompleteKey || !CompleteKey(m_console, key, fromHistory))
        return false;
    return true;
}

void TconsoleFrame::SetFindBar(TFindBar *bar)
{
    delete TextFindFrame;
    TextFindFrame = bar;
    if (!bar)
        return;
    bar->setObjectName(QStringLiteral("TextFindFrame"));
    bar->Search = [this](const QString &text, int options) { return findText(text, options); };
    bar->PlaceIn(this);
    bar->Attach(m_console, true, false);
    bar->hide();
}

void TconsoleFrame::pasteAtCaret()
{
    QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty() || inPromptArea())
        return;
    if (caretPosition() < InputStart())
        moveCaretToEnd();
    separateInput(true);
    clip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    clip.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Each pasted line ends like a typed one; the last, without its line
    // feed, stays as input.
    const QStringList lines = clip.split(QLatin1Char('\n'));
    m_session->BeginUserLines();
    const auto sendLines = qScopeGuard([this] { m_session->EndUserLines(); });
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray bytes = lines.at(i).toUtf8();
        m_console->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, bytes.constData());
        if (i + 1 < lines.size())
            sendInput();
    }
}

bool TconsoleFrame::inPromptArea() const
{
    const QString prompt = CurrentPrompt();
    return CaretOnOutputEnd() && caretOffset() < prompt.toUtf8().size() && lineBeginsWith(caretLine(), prompt);
}

void TconsoleFrame::consoleKeyUp(int key, Qt::KeyboardModifiers shift)
{
    // The status follows the session's state by itself: a key changes none.
    if (shift & Qt::ShiftModifier) {
        const long start = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        const QByteArray prompt = Octave_prompt.toUtf8();
        if ((key == VK_END || key == VK_HOME) && start < end && textRange(start, start + prompt.size()) == prompt) {
            // The end away from the prompt stays where the user put it.
            const long moved = std::min(start + long(prompt.size()), end);
            const long anchor = m_console->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
            if (anchor == start)
                m_console->SendScintilla(QsciScintillaBase::SCI_SETSEL, moved, end);
            else
                m_console->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, moved);
        }
        return;
    }
    if (key == VK_HOME) {
        const long line = caretLine();
        for (const QString &prompt : {Octave_prompt, Debugstring})
            if (lineBeginsWith(line, prompt)) {
                m_console->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, lineStart(line) + long(prompt.toUtf8().size()));
                break;
            }
    }
    if (key == VK_F1 && AppSession)
        AppSession->ShowHelpPage(QStringLiteral("Console.html"));
}

void TconsoleFrame::consoleMouseDown()
{
    if (AutoSwitchIDEpages)
        ExecuteAction(QStringLiteral("I_showConsole"));
}

namespace {
// The number formats of the console's menus, in menu order: the action, the
// format Octave gets (none: the rational format's own string) and whether
// the exponent letter is upper case.
struct TConsoleFormat {
    const char *action;
    const char *format;
    bool upperCase;
};
const TConsoleFormat consoleFormats[] = {
    {"cf_none", "none", false},       {"cf_free", "free", false},        {"cf_rational", nullptr, false},
    {"cf_short", "short", false},     {"cf_long", "long", false},        {"cf_shorte", "short e", false},
    {"cf_longe", "long e", false},    {"cf_short_E", "short e", true},   {"cf_Long_E", "long e", true},
    {"cf_Shortg", "short g", false},  {"cf_Longg", "long g", false},     {"cf_Short_G", "short g", true},
    {"cf_Long_G", "long g", true},    {"cf_hex", "hex", false},
};
}

const QStringList &ConsoleFormatActionNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const TConsoleFormat &f : consoleFormats)
            out << QString::fromLatin1(f.action);
        return out;
    }();
    return names;
}

namespace {
// Fills a menu with the number-format actions and the disabled "bit" item.
void fillFormatMenu(QMenu *menu, const QString &bitCaption)
{
    menu->clear();
    for (const QString &name : ConsoleFormatActionNames())
        if (QAction *a = FindAction(name))
            menu->addAction(a);
    menu->addAction(bitCaption)->setEnabled(false);
}
}

void TconsoleFrame::showContextMenu(const QPoint &pos)
{
    if (!m_popup) {
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("PopupMenu_consol"));
    }
    // Built at each opening from the main window's actions, which exist
    // only once the window has made them.
    m_popup->clear();
    auto add = [](QMenu *menu, const char *name) {
        if (QAction *a = FindAction(QString::fromLatin1(name)))
            menu->addAction(a);
    };
    add(m_popup, "C_evalselection");
    m_popup->addAction(QStringLiteral("Change to Folder"))->setVisible(false);
    m_popup->addAction(QStringLiteral("Open script"))->setVisible(false);
    m_popup->addSeparator();
    for (const char *name : {"C_cut", "c_copy", "C_paste"})
        add(m_popup, name);
    m_popup->addSeparator();
    QMenu *format = m_popup->addMenu(QStringLiteral("Format"));
    format->menuAction()->setObjectName(QStringLiteral("MenuItem23"));
    format->menuAction()->setEnabled(IsOctaveRunning());
    fillFormatMenu(format, QStringLiteral("bit"));
    m_popup->addSeparator();
    QMenu *exportMenu = m_popup->addMenu(QStringLiteral("Export"));
    for (const char *name : {"C_exportTxt", "C_exportHTML"})
        add(exportMenu, name);
    for (const char *name : {"C_find", "C_print"})
        add(m_popup, name);
    m_popup->addSeparator();
    add(m_popup, "C_clearConsole");
    m_popup->popup(m_console->mapToGlobal(pos));
}

// ---- the console's actions ----------------------------------------------------------

void TconsoleFrame::BindActions()
{
    Bind("C_clearConsole", [] { SendOctaveCommand(QStringLiteral("clc;")); });
    // The button's menu offers the formats; the command itself does nothing.
    Bind("C_Format", [] {});
    Bind("C_evalselection", [this] { C_evalselectionExecute(); });
    Bind("C_cut", [this] { C_cutExecute(); });
    Bind("c_copy", [this] { CopySelection(); });
    Bind("C_paste", [this] { PasteClipboard(); });
    Bind("C_Interrupt", [this] { m_session->Interrupt(); });
    // Exports and prints take the whole text, the parts not drawn included.
    Bind("C_exportTxt", [this] { SaveTextAs(Text()); });
    Bind("C_exportHTML", [this] {
        if (m_doc->Store().IsEmpty())
            SaveEditorAsHtml(m_console);
        else
            SaveEditorAsHtml(textCopy(Text()).get());
    });
    Bind("C_print", [this] { printConsole(); });
    Bind("C_find", [this] {
        if (!TextFindFrame)
            return;
        TextFindFrame->Attach(m_console, true, false);
        TextFindFrame->FocusFindBox();
    });
    for (const TConsoleFormat &f : consoleFormats) {
        const QString format = f.format ? QString::fromLatin1(f.format) : GetString(strRat);
        const bool upper = f.upperCase;
        Bind(f.action, [this, format, upper] { sendConsoleFormat(format, upper); });
    }
}

void TconsoleFrame::FillActionState(TActionState &state) const
{
    state.ConsoleHasSelection = m_console->hasSelectedText();
    state.ConsoleCanPaste = ClipboardMayHoldText();
}

void TconsoleFrame::sendConsoleFormat(const QString &format, bool upperCase)
{
    // Octave keeps the case of the exponent letter from one format command
    // to the next and rejects "format short E": every format states its
    // case. The shared sender adds "format " and the closing ";".
    SendFormatCommand(format + QStringLiteral("; format ")
                      + (upperCase ? QStringLiteral("uppercase") : QStringLiteral("lowercase")));
}

void TconsoleFrame::C_evalselectionExecute()
{
    if (!m_console->hasSelectedText())
        return;
    SendUserText(SelectedText());
}

void TconsoleFrame::C_cutExecute()
{
    // Old output cannot be cut, only copied; a selection inside the input
    // line is cut like in any editor.
    if (!m_console->hasSelectedText())
        return;
    const long start = m_console->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    CopySelection();
    if (IsOctaveRunning() && start >= InputStart())
        m_console->removeSelectedText();
}
