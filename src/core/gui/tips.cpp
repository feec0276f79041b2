#include "core/gui/tips.h"

#include "ui_tips.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QScreen>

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

QPoint GuideClearOf(const QRect &tip, const QRect &other, const QRect &screen)
{
    if (!tip.intersects(other))
        return tip.topLeft();
    constexpr int gap = 4;
    const QPoint left(other.left() - gap - tip.width(), tip.top());
    const QPoint above(tip.left(), other.top() - gap - tip.height());
    const QPoint below(tip.left(), other.bottom() + 1 + gap);
    for (const QPoint &p : {left, above, below})
        if (screen.contains(QRect(p, tip.size())))
            return p;
    return tip.topLeft();
}

void TGuidemessages::ShowTip(int index, const QPoint &screenPoint, QWidget *owner)
{
    if (index < 0 || index >= TipBodies.size() || index >= TipTitles.size()
        || index >= TipSuppressed.size() || TipSuppressed.at(index))
        return;
    delete m_shown;
    auto *form = new TGuideForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Label1()->setText(TipTitles.at(index));
    form->Label2()->setText(TipBodies.at(index));
    form->adjustSize();
    form->move(GuidePosition(screenPoint, form->size()));
    QObject::connect(form->CheckBox1(), &QCheckBox::toggled, form, [this, index](bool on) {
        if (index < TipSuppressed.size())
            TipSuppressed[index] = on;
    });
    m_shown = form;
    form->show();
}

// ---- The pop-up ----------------------------------------------------------------

TGuideForm::TGuideForm(QWidget *parent)
    : QDialog(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      ui(std::make_unique<Ui::TGuideForm>())
{
    ui->setupUi(this);
    // Beside the feature it teaches: the focus and the keys stay there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    ui->CheckBox1->setFocusPolicy(Qt::NoFocus);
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

    // Any click, any key or ticking the box closes the pop-up (the events
    // are watched while it is shown).
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { close(); });
}

TGuideForm::~TGuideForm() = default;

QLabel *TGuideForm::Label1() const { return ui->Label1; }
QLabel *TGuideForm::Label2() const { return ui->Label2; }
QCheckBox *TGuideForm::CheckBox1() const { return ui->CheckBox1; }

void TGuideForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qApp->installEventFilter(this);
}

void TGuideForm::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TGuideForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool onTip = watched == this || (watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched)));
    // A key or a click on the pop-up closes it; a click on the box ticks
    // it, and the tick closes.
    if (onTip) {
        if (type == QEvent::KeyPress || (type == QEvent::MouseButtonRelease && watched != ui->CheckBox1)) {
            close();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // The feature's own pop-up comes right after the tip, near the same
    // point: the tip makes room for it.
    if (type == QEvent::Show && watched->isWidgetType()) {
        const auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->windowType() == Qt::Popup) {
            const QScreen *screen = w->screen();
            move(GuideClearOf(frameGeometry(), w->frameGeometry(),
                              screen ? screen->availableGeometry() : QRect(QPoint(), QSize(1 << 20, 1 << 20))));
        }
    }
    if (!watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    // Escape, or Tab in the pop-up, dismisses the feature: the tip goes with
    // it. After a choice the tip waits, so that its box can still be ticked.
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape
            || ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && QApplication::activePopupWidget())) {
            close();
            return QDialog::eventFilter(watched, event);
        }
    }
    // Elsewhere, the next key, text of an input method or click once the
    // feature's own pop-up is done closes the tip and goes on where it was
    // meant.
    const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::InputMethod;
    if (input && !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        close();
    return QDialog::eventFilter(watched, event);
}
