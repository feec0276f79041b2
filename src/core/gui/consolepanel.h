// The console panel: Octave's output and the user's command line in one
// editor, shown as the session tells it, with the keys that make the editor
// a command line. The console keeps its text: the editor holds what is
// drawn, its store the rest of each long line.
#pragma once

#include "core/consoledocument.h"
#include "core/gui/consoleeditor.h"
#include "core/gui/vexmiraframe.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <memory>

class QMenu;
class QStatusBar;
class QLabel;
class QToolBar;
class TConsoleLexer;
class TFindBar;
class TOctaveProcess;
class TOctaveSession;
class THistoryLines;
class TSynDemoHl;
class TRepaintHold;

class TconsoleFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    // Shows the given session; without one the console makes and owns its own.
    explicit TconsoleFrame(QWidget *parent = nullptr, TOctaveSession *session = nullptr);
    ~TconsoleFrame() override;

    void DoonCreate();
    void SetupHighlighter();

    void BindActions() override;
    void FillActionState(TActionState &state) const override;
    // The shared editor font, the colours and the output poll's interval,
    // as the preferences left them.
    void NoticeSettings() override;
    bool EditCommand(TEditCommand command) override;

    TOctaveSession *Session() const { return m_session; }
    TOctaveProcess *octave() const;

    QString StatusText() const;

    // The console's text as Octave wrote it and the user typed it, the
    // parts of long lines beyond what is drawn included.
    QString Text() const;
    QString LineText(int line) const; // without its line end
    // The console's last line, the input typed on it included.
    QString LastLine() const;
    bool IsPromptAtLastLine() const;
    // The selected text, with what it takes of lines beyond what is drawn.
    QString SelectedText() const;
    QString TextBeforeCaret() const;
    bool CaretAboveOutputEnd() const;
    bool CaretOnOutputEnd() const;
    void ClearConsole();
    void FocusConsole();
    QString CurrentPrompt() const;

    // Keys, as virtual-key codes with the modifier state; a returned key
    // of 0 means the key was swallowed.
    int consoleKeyDown(int key, Qt::KeyboardModifiers shift);
    void consoleKeyUp(int key, Qt::KeyboardModifiers shift);
    void consoleMouseDown();

    // Operations the console's actions run.
    void CopySelection();
    void PasteClipboard();

    QsciScintilla *console() const { return m_console; }

    // The command history the console adds to and recalls from.
    void SetHistory(THistoryLines *history) { m_history = history; }
    THistoryLines *History() const { return m_history; }

    // The console's find bar: taken over by the panel, docked at its top,
    // bound to the console and hidden until C_find.
    void SetFindBar(TFindBar *bar);
    QPointer<TFindBar> TextFindFrame;
    // Completion at the caret for Tab (names) and Shift+Tab (fromHistory:
    // the history's lines); true when it handled the key, which it then
    // sets to 0. Unset: Tab goes on like any other key.
    std::function<bool(QsciScintilla *editor, int &key, bool fromHistory)> CompleteKey;

    // Fields.
    QString RecalledText;
    int GuideTipIndex = -1;
    // Where the output ends, the waiting lines lie and the input begins.
    const TConsoleRegions &Regions() const { return m_doc->Regions(); }
    long InputStart() const { return m_doc->InputStart(); }
    // From this length on the last line is not scrolled into view sideways
    // while output continues it.
    static constexpr int LongLineChars = 10000;

private:
    void outputReceived(const TPromptFilterResult &shown);
    void showOutput(const TBufferWriteResult &r);
    // Writes the edit into the editor and the store; false when the editor
    // did not change (all of it went beyond the drawn part).
    bool Buffer_write(const TBufferWriteResult &r);
    void queuedLineSent();
    void queuedLinesDropped();
    void outputShown(const TBufferWriteResult &r, bool &paintNow);
    // How far the lines below the output's last line are styled, and the
    // line state they were styled after.
    struct TStyledRest {
        long length = 0, styled = 0, state = 0;
    };
    TStyledRest styledRest() const;
    void keepRestStyled(const TStyledRest &rest);
    // The text in an editor of its own, styled as the console shows it,
    // for exporting and printing what the console does not draw.
    std::unique_ptr<QsciScintilla> textCopy(const QString &text) const;
    void printConsole();
    // The find bar's search (TSearchOption flags) over the whole text.
    bool findText(const QString &text, int options);
    // A line break between a long open line of output and the input; typing:
    // a key is about to insert.
    void separateInput(bool typing);
    int lineCount() const;
    // Positions and lines, in bytes: nothing a key asks costs a line's length.
    long caretLine() const;
    long lineStart(long line) const;
    long lineOf(long position) const;
    // Bytes from the start of the caret's line to the caret.
    long caretOffset() const;
    bool lineBeginsWith(long line, const QString &text) const;
    void moveCaretToEnd();
    long caretPosition() const;
    long outputEnd() const { return m_doc->OutputEnd(); }
    QByteArray textRange(long from, long to) const { return m_drawn->Bytes(from, to); }
    // Enter: sends the input line and starts a new one.
    void sendInput();
    bool inPromptArea() const;
    int textLength() const;
    bool caretAfterPrompt() const;
    bool historyRecall(int key);
    bool tabCompletion(int &key, bool fromHistory);
    QPoint caretScreenPoint() const;
    int promptProtection(int key);
    void enforceLineLimit();
    void showContextMenu(const QPoint &pos);
    void sendConsoleFormat(const QString &format, bool upperCase);
    void pasteAtCaret();
    void C_evalselectionExecute();
    void C_cutExecute();

    TOctaveSession *m_session = nullptr;
    TConsoleEditor *m_console = nullptr;
    TConsoleLexer *m_lexer = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_formatPopup = nullptr; // PopupMenu_consoleformat
    THistoryLines *m_history = nullptr;
    TRepaintHold *m_repaintHold = nullptr;
    std::unique_ptr<TConsoleEditorText> m_drawn;
    std::unique_ptr<TConsoleDocument> m_doc;
    // Successive Ups and Downs walk the history with the prefix the user
    // typed before the first of them.
    bool m_recalling = false;
    QString m_recallPrefix;
    // The modifiers each key still held down was pressed with.
    QHash<int, Qt::KeyboardModifiers> m_pressModifiers;
};

// The console's number-format actions, in menu order.
const QStringList &ConsoleFormatActionNames();
