// The Scripts panel's status bar: four fixed panels (caret, modified,
// insert mode, file name) that the active script writes.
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

private:
    QLabel *FPanels[PanelCount];
};
