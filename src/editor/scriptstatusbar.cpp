// Four fixed-width panels on a status bar.
#include "editor/scriptstatusbar.h"

#include <QLabel>

TScriptStatusBar::TScriptStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("Status"));
    setSizeGripEnabled(false);
    const int widths[PanelCount] = {100, 75, 75, 50};
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // The last panel holds the full path: it may grow past its width.
        if (i + 1 < PanelCount)
            label->setFixedWidth(widths[i]);
        else
            label->setMinimumWidth(widths[i]);
        if (i == 0)
            label->setAlignment(Qt::AlignCenter);
        addWidget(label, i + 1 < PanelCount ? 0 : 1);
        FPanels[i] = label;
    }
    FStop = new QLabel(this);
    FStop->setObjectName(QStringLiteral("StatusStop"));
    FStop->hide();
    addPermanentWidget(FStop);
}

void TScriptStatusBar::SetStopText(const QString &text)
{
    FStop->setText(text);
    FStop->setVisible(!text.isEmpty());
}

QString TScriptStatusBar::StopText() const
{
    return FStop->text();
}

void TScriptStatusBar::SetPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < PanelCount && FPanels[panel]->text() != text)
        FPanels[panel]->setText(text);
}

QString TScriptStatusBar::PanelText(int panel) const
{
    return panel >= 0 && panel < PanelCount ? FPanels[panel]->text() : QString();
}
