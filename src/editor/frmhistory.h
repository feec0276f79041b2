// The History panel: every command entered in the console, oldest first.
#pragma once

#include "core/gui/vexmiraframe.h"

class QsciScintilla;
class THistoryLines;

class THistoryFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit THistoryFrame(QWidget *parent = nullptr);
    ~THistoryFrame() override;

    void Setup();
    THistoryLines *Lines() const { return m_lines; }
    QsciScintilla *history() const { return m_editor; }
    void AddLine(const QString &text);
    // Writes the history file at exit (when the file is in use); asks for a
    // name when the chosen file has gone. A failed write keeps the old
    // file, shows the error box and logs it.
    void SaveHistory();
    // Deletes every line the selection touches.
    void DeleteSelection();
    // Prints the history under the title "HistoryWindow".
    bool PrintHistory();

    void BindActions() override;
    void FillActionState(TActionState &state) const override;

private:
    void refresh();
    void appended(int firstNewLine);
    void showLine(int line);

    THistoryLines *m_lines;
    QsciScintilla *m_editor;
};
