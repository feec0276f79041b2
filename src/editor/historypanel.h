// The History panel: every command entered in the console, oldest first.
#pragma once

#include "core/gui/vexmiraframe.h"

#include <memory>

class QMenu;
class QsciScintilla;
class THistoryLines;
class THistoryLexer;
class TReplacerFrame;
class TSynOctaveHlFold;

class THistoryFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit THistoryFrame(QWidget *parent = nullptr);
    ~THistoryFrame() override;

    // Font, the history file, colouring with the scripts' scanner (the
    // panel makes its own from the settings when none is given), colours
    // and the find bar.
    void Setup(TSynOctaveHlFold *scriptsHighlighter = nullptr);
    THistoryLines *Lines() const { return m_lines; }
    QsciScintilla *history() const { return m_editor; }
    TReplacerFrame *TextFindFrame() const { return m_findBar; }
    void AddLine(const QString &text);
    // Writes the history file at exit (when the file is in use); asks for a
    // name when the chosen file has gone. A failed write keeps the old
    // file, shows the error box and logs it.
    void SaveHistory();
    // Deletes every line the selection touches.
    void DeleteSelection();
    // Sends the selection to Octave and brings the console forward.
    void EvaluateSelection();
    // Prints the history under the title "HistoryWindow".
    bool PrintHistory();
    // Opens the find bar over the history, its search box focused.
    void ShowFindBar();

    // The editor's events; true when the key was consumed.
    bool historyKeyDown(int key, Qt::KeyboardModifiers shift);
    void historyMouseDown();
    void historyMouseUp();

    void BindActions() override;
    void FillActionState(TActionState &state) const override;
    void NoticeSettings() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void appended(int firstNewLine);
    void showLine(int line);
    void applyLooks();
    void showPopup(const QPoint &pos);
    void styleAllLines();

    THistoryLines *m_lines;
    QsciScintilla *m_editor;
    TReplacerFrame *m_findBar = nullptr;
    THistoryLexer *m_lexer = nullptr;
    TSynOctaveHlFold *m_highlighter = nullptr;
    std::unique_ptr<TSynOctaveHlFold> m_ownHighlighter;
    QMenu *m_popup = nullptr; // PopupMenu_history
    bool m_backupFailureShown = false;
};

// Brings the History panel forward (the "history" message).
void ShowHistoryPanel();
