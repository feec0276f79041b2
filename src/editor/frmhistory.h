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

    void BindActions() override;
    void FillActionState(TActionState &state) const override;

private:
    void refresh();
    void showLine(int line);

    THistoryLines *m_lines;
    QsciScintilla *m_editor;
};
