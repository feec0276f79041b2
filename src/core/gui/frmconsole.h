// The console panel: Octave's output and the user's command line in one
// editor, the output poll with prompt detection, the connection to Octave.
#pragma once

#include "core/consolebuffer.h"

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
class TOctaveProcess;
class THistoryLines;
class TSynDemoHl;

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

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    bool focusNextPrevChild(bool next) override;
};

// Windows virtual-key code of a key event (the codes the key rules and the
// Interruption_key setting use); 0 when it has none.
int VirtualKeyOf(const QKeyEvent *e);

class TconsoleFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TconsoleFrame(QWidget *parent = nullptr);
    ~TconsoleFrame() override;

    void DoonCreate();
    void SetupHighlighter();

    // The connection.
    void ConnectToOctave();
    void ConnectionEstablished();
    void SendPrompts();
    void Interrupt();
    TOctaveProcess *octave() const { return m_octave; }

    // The output poll and its parts.
    void readpipetimerTimer();
    bool DoStuffForProcess();
    void Buffer_write(QString &chunk);
    void UpdateStatusText(const QString &text);
    QString StatusText() const;

    QString LastLine() const;
    bool IsPromptAtLastLine() const;
    bool StartsWithPrompt(const QString &text) const;
    bool StartsWithDebugPrompt(const QString &text) const;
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
    QTimer *readpipetimer() { return &m_readpipetimer; }
    QTimer *connectionlosttimer() { return &m_connectionlosttimer; }
    QTimer *hidertimer() { return &m_hidertimer; }

    // The command history the console adds to and recalls from.
    void SetHistory(THistoryLines *history) { m_history = history; }
    THistoryLines *History() const { return m_history; }

    // Fields.
    QString RecalledText;
    bool CommandRunning = false;
    bool SwallowPrompt = false;
    int OutputEndX = 1;  // caret column, 1-based
    int OutputEndY = 0;  // caret line, 0-based
    int InputStart = 0;  // document position where the input begins
    // Kept by the next output chunk as the input start (completion sets it);
    // -1: the input starts after the output.
    int PendingInputStart = -1;
    int GuideTipIndex = -1;

    // Installed by the program: what the connect sequence does once the
    // process runs (server, helper scripts, paths, first snapshot). Unset
    // steps are skipped.
    struct TConnectSteps {
        std::function<void(qint64 pid)> startServer;
        std::function<void()> prepareHelperScripts;
        std::function<void()> setMissingFunctionHook;
        std::function<void(const QString &serverName)> runPluginExecutables;
        std::function<QStringList()> enabledPluginScriptFolders;
        std::function<void(bool silent)> addUserPaths;
        std::function<void()> requestOctaveInfo;
        std::function<void()> requestVariables;
        std::function<void()> openCommandLineFiles;
        std::function<QString()> serverName;
    };
    static TConnectSteps ConnectSteps;

private:
    int lineCount() const;
    QString lineText(int line) const;
    int caretLine() const;
    int caretColumn() const; // 1-based, in characters
    void setCaret(int line, int column);
    void moveCaretToEnd();
    int textLength() const;
    bool caretAfterPrompt() const;
    bool historyRecall(int key);
    int promptProtection(int key);
    void enforceLineLimit();
    void showContextMenu(const QPoint &pos);
    void connectionlosttimerTimer();
    void hidertimerTimer();

    TConsoleEditor *m_console = nullptr;
    TConsoleLexer *m_lexer = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_formatPopup = nullptr; // PopupMenu_consoleformat
    TOctaveProcess *m_octave = nullptr;
    THistoryLines *m_history = nullptr;
    QTimer m_readpipetimer;
    QTimer m_connectionlosttimer;
    QTimer m_hidertimer;
    QTimer m_rdtm;
    TOutputDecoder m_decoder;
    bool m_lastLineOpen = false; // the last read ended inside a line of output
};

// The console's number-format actions, in menu order.
const QStringList &ConsoleFormatActionNames();

// Enables or disables the actions and controls that need Octave.
void EnableOctaveActions(bool enabled);
// Shows the chooser of several Octave installations; the chosen index or -1.
int ChooseOctaveInstallation(const QStringList &displayLines);
// The three-way question when no Octave was found: 1 Download, 6 Yes, 7 No.
int AskOctaveNotFound();
// The Octave executable of the installations found on this machine, or "".
QString FindOctaveInRegistry();

// Test seams for the two connection dialogs.
void SetOctaveChooserHandler(std::function<int(const QStringList &)> handler);
void SetOctaveNotFoundHandler(std::function<int()> handler);
void SetOctaveInstallationPrefixes(const QStringList &prefixes); // empty: the machine's own
