#include "core/gui/tips.h"

#include "ui_tips.h"

#include "core/gui/dialogseam.h"

#include <QKeyEvent>

// ---- The registry ------------------------------------------------------------

namespace {
TGuidemessages guideMessagesInstance;
}

TGuidemessages *GuideMessages = &guideMessagesInstance;

TGuidemessages::~TGuidemessages()
{
    TipBodies.clear();
    TipTitles.clear();
    TipSuppressed.clear();
}

int TGuidemessages::AddTip(const QString &body, const QString &title)
{
    const int index = TipBodies.size();
    TipBodies.append(body);
    TipTitles.append(title);
    TipSuppressed.append(false);
    return index;
}

QPoint GuidePosition(const QPoint &point, const QSize &size)
{
    const int left = point.x() - size.width() / 2;
    int top = point.y() - size.height();
    if (top < 0)
        top = point.y() + size.height();
    return QPoint(left, top);
}

void TGuidemessages::ShowTip(int index, const QPoint &screenPoint)
{
    if (index < 0 || index >= TipBodies.size() || index >= TipTitles.size()
        || index >= TipSuppressed.size() || TipSuppressed.at(index))
        return;
    TGuideForm form;
    form.Label1()->setText(TipTitles.at(index));
    form.Label2()->setText(TipBodies.at(index));
    form.adjustSize();
    form.move(GuidePosition(screenPoint, form.size()));
    ExecDialog(form);
    TipSuppressed[index] = form.CheckBox1()->isChecked();
}

// ---- The pop-up ----------------------------------------------------------------

TGuideForm::TGuideForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TGuideForm>())
{
    ui->setupUi(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    setPalette(p);
    setAutoFillBackground(true);

    QPalette title = ui->Label1->palette();
    title.setColor(QPalette::Window, title.color(QPalette::Active, QPalette::Highlight));
    title.setColor(QPalette::WindowText, title.color(QPalette::Active, QPalette::HighlightedText));
    ui->Label1->setPalette(title);
    QFont bold = ui->Label1->font();
    bold.setBold(true);
    ui->Label1->setFont(bold);

    // Any click, any key or ticking the box closes the pop-up.
    for (QObject *o : {static_cast<QObject *>(this), static_cast<QObject *>(ui->Label1),
                       static_cast<QObject *>(ui->Label2), static_cast<QObject *>(ui->Bevel1),
                       static_cast<QObject *>(ui->CheckBox1)})
        o->installEventFilter(this);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { close(); });
}

TGuideForm::~TGuideForm() = default;

QLabel *TGuideForm::Label1() const { return ui->Label1; }
QLabel *TGuideForm::Label2() const { return ui->Label2; }
QCheckBox *TGuideForm::CheckBox1() const { return ui->CheckBox1; }

bool TGuideForm::eventFilter(QObject *watched, QEvent *event)
{
    // FormKeyPress and CheckBox1KeyPress: a key closes without ticking.
    if (event->type() == QEvent::KeyPress && (watched == this || watched == ui->CheckBox1)) {
        close();
        return true;
    }
    // FormMouseDown: a click on the box itself ticks it, and the tick closes.
    if (event->type() == QEvent::MouseButtonRelease && watched != ui->CheckBox1) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
