// The Scripts panel's status bar: four fixed panels (caret, modified,
// insert mode, file name) that the active script writes, and at its right
// end where the debugger stopped while that script is not the one shown.
#pragma once

#include <QStatusBar>

class QLabel;

class TScriptStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TScriptStatusBar(QWidget *parent = nullptr);

    static constexpr int PanelCount = 4;
    void SetPanelText(int panel, const QString &text);
    QString PanelText(int panel) const;
    // The text as the panel shows it at its width now.
    QString ShownPanelText(int panel) const;
    // Empty hides it.
    void SetStopText(const QString &text);
    QString StopText() const;

private:
    QLabel *FPanels[PanelCount];
    QLabel *FStop;
};
