// Four fixed-width panels on a status bar.
#include "editor/scriptstatusbar.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {

// The file's path, elided in its middle when the bar is narrower than it
// (its folder's start and its name stay), never cut inside a word.
class TElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return QSize(minimumWidth(), QLabel::minimumSizeHint().height()); }
    QString Shown() const { return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), Shown(),
                              foregroundRole());
    }
};

} // namespace

TScriptStatusBar::TScriptStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("Status"));
    setSizeGripEnabled(false);
    const int widths[PanelCount] = {100, 75, 75, 50};
    for (int i = 0; i < PanelCount; ++i) {
        // The last panel holds the full path: it may grow past its width,
        // and shrinks to it elided.
        QLabel *label = i + 1 < PanelCount ? new QLabel(this) : new TElidedLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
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
    // Where the debugger stopped is read whole: the path gives way to it.
    FStop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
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
    if (panel < 0 || panel >= PanelCount || FPanels[panel]->text() == text)
        return;
    FPanels[panel]->setText(text);
    if (panel + 1 == PanelCount)
        FPanels[panel]->setToolTip(text);
}

QString TScriptStatusBar::ShownPanelText(int panel) const
{
    if (panel + 1 == PanelCount)
        return static_cast<const TElidedLabel *>(FPanels[panel])->Shown();
    return PanelText(panel);
}

QString TScriptStatusBar::PanelText(int panel) const
{
    return panel >= 0 && panel < PanelCount ? FPanels[panel]->text() : QString();
}
