// The console panel: Octave's output and the user's command line in one
// editor, the output poll with prompt detection, the connection to Octave.
#pragma once

#include "core/consolebuffer.h"
#include "core/consoleregions.h"
#include "core/gui/consoleeditor.h"
#include "core/gui/vexmiraframe.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <Qsci/qsciscintilla.h>
#include <functional>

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

    TOctaveSession *Session() const { return m_session; }
    TOctaveProcess *octave() const;

    // The session's output written into the editor.
    void Buffer_write(const TBufferWriteResult &r);
    QString StatusText() const;

    QString LastLine() const;
    bool IsPromptAtLastLine() const;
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
    const TConsoleRegions &Regions() const { return m_regions; }
    long InputStart() const { return m_regions.InputStart(); }
    // From this length on the last line is not scrolled into view sideways
    // while output continues it.
    static constexpr int LongLineChars = 10000;

private:
    void outputReceived(const TBufferWriteResult &r);
    void queuedLineSent();
    void queuedLinesDropped();
    void outputShown(const TBufferWriteResult &r, bool hiddenOutput, bool &paintNow);
    // Bytes from the start of the line where the output ends to its end;
    // -1 when that is not the last line and lastLineOnly.
    long outputLineBytes(bool lastLineOnly = true) const;
    // A line break between a long open line of output and the input; typing:
    // a key is about to insert.
    void separateInput(bool typing);
    int lineCount() const;
    QString lineText(int line) const;
    // Positions and lines, in bytes: nothing a key asks costs a line's length.
    long caretLine() const;
    long lineStart(long line) const;
    long lineOf(long position) const;
    // Bytes from the start of the caret's line to the caret.
    long caretOffset() const;
    bool lineBeginsWith(long line, const QString &text) const;
    void moveCaretToEnd();
    long caretPosition() const;
    long outputEnd() const { return m_regions.OutputEnd(); }
    QByteArray textRange(long from, long to) const;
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
    TConsoleRegions m_regions;
    // Successive Ups and Downs walk the history with the prefix the user
    // typed before the first of them.
    bool m_recalling = false;
    QString m_recallPrefix;
};

// The console's number-format actions, in menu order.
const QStringList &ConsoleFormatActionNames();
