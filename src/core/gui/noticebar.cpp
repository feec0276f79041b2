/*
 * Keeps notice rows in one vertical layout, each row a frame carrying its key as a property, so
 * that Show can put a new row in the place of an old one of the same key and Drop, Keys, Text and
 * Button can find rows by key. No row, label or button takes the focus, and buttons answer only
 * clicks. A guarded module pointer holds the main window's bar, and AskUnasked turns a message-box
 * question into a row of it, or into a modal MessageDlg when no bar is set. The bar hides itself
 * once its last row goes.
 */
#include "core/gui/noticebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A QPointer clears itself when the bar is destroyed, so NoticeBar() then returns null and
// AskUnasked falls back to the message box.
QPointer<TNoticeBar> theBar;

// Property on each row frame holding its key; row() and Keys() read it.
const char *const keyProperty = "noticeKey";

QStyle::StandardPixmap iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// A button only a click presses: no focus to take a blank or Enter, no
// mnemonic for a typed letter.
QToolButton *clickOnlyButton(QWidget *parent, const QString &caption)
{
    auto *b = new QToolButton(parent);
    // Ampersands are doubled so that a caption such as "Save & Close" shows as written and makes
    // no mnemonic.
    b->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TNoticeBar::TNoticeBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoticeBar"));
    setFocusPolicy(Qt::NoFocus);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
    // Starts hidden; Show makes it visible and Drop hides it again once no row is left.
    hide();
}

// Linear scan in layout order; the first row with that key, or null. Show replaces rather than
// adds, so a key normally has one row.
QWidget *TNoticeBar::row(const QString &key) const
{
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *w = m_rows->itemAt(i)->widget(); w && w->property(keyProperty).toString() == key)
            return w;
    return nullptr;
}

void TNoticeBar::Show(const QString &key, TMsgDlgType type, const QString &text, const QList<TNoticeChoice> &choices,
                      const std::function<void()> &closed)
{
    // Looked up before the new row exists, so that a replaced row keeps its place in the layout.
    QWidget *old = row(key);
    auto *r = new QFrame(this);
    r->setObjectName(QStringLiteral("NoticeRow"));
    r->setProperty(keyProperty, key);
    r->setFocusPolicy(Qt::NoFocus);
    r->setFrameShape(QFrame::StyledPanel);
    r->setAutoFillBackground(true);
    QPalette p = r->palette();
    // One background for warnings and errors, another for every other type.
    p.setColor(QPalette::Window, type == mtWarning || type == mtError ? QColor(255, 244, 206) : QColor(225, 238, 252));
    p.setColor(QPalette::WindowText, QColor(32, 32, 32));
    r->setPalette(p);
    auto *layout = new QHBoxLayout(r);
    layout->setContentsMargins(6, 3, 3, 3);
    auto *icon = new QLabel(r);
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(iconOf(type)).pixmap(size, size));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new QLabel(r);
    label->setObjectName(QStringLiteral("NoticeText"));
    // The text holds names from the disk: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    label->setWordWrap(true);
    label->setText(text);
    layout->addWidget(label, 1);
    // The drop lambda may run after the row was already replaced or dropped, and the guard then
    // makes it do nothing.
    const QPointer<QWidget> guard(r);
    auto drop = [this, guard] {
        if (!guard)
            return;
        m_rows->removeWidget(guard);
        guard->hide();
        guard->deleteLater();
        setVisible(m_rows->count() > 0);
    };
    for (const TNoticeChoice &c : choices) {
        QToolButton *b = clickOnlyButton(r, c.Caption);
        b->setObjectName(c.Caption);
        connect(b, &QToolButton::clicked, this, [drop, run = c.Run] {
            // The row is dropped before the choice runs, so the choice sees the bar without it.
            drop();
            if (run)
                run();
        });
        layout->addWidget(b, 0, Qt::AlignTop);
    }
    QToolButton *close = clickOnlyButton(r, QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("Close"));
    // The text is cleared for the icon, but the object name stays "Close", which is what
    // Button(key, "Close") looks for.
    close->setText(QString());
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [drop, closed] {
        drop();
        if (closed)
            closed();
    });
    layout->addWidget(close, 0, Qt::AlignTop);
    if (old) {
        m_rows->replaceWidget(old, r);
        old->hide();
        // deleteLater rather than delete, so that no widget is destroyed while a signal from
        // inside it is still being handled.
        old->deleteLater();
    } else {
        m_rows->addWidget(r);
    }
    show();
}

void TNoticeBar::Drop(const QString &key)
{
    if (QWidget *r = row(key)) {
        m_rows->removeWidget(r);
        r->hide();
        r->deleteLater();
    }
    // Visibility is worked out again even when no row had that key.
    setVisible(m_rows->count() > 0);
}

void TNoticeBar::DropAll(const QString &prefix)
{
    // Keys() is a copy taken before any row goes, so dropping does not disturb the loop; an empty
    // prefix drops every row.
    for (const QString &key : Keys())
        if (key.startsWith(prefix))
            Drop(key);
}

QStringList TNoticeBar::Keys() const
{
    QStringList keys;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *w = m_rows->itemAt(i)->widget())
            keys << w->property(keyProperty).toString();
    return keys;
}

QString TNoticeBar::Text(const QString &key) const
{
    QWidget *r = row(key);
    auto *label = r ? r->findChild<QLabel *>(QStringLiteral("NoticeText")) : nullptr;
    return label ? label->text() : QString();
}

QAbstractButton *TNoticeBar::Button(const QString &key, const QString &caption) const
{
    QWidget *r = row(key);
    // Found by object name, which Show sets to the caption; of two choices with one caption, the
    // first found is returned.
    return r ? r->findChild<QToolButton *>(caption) : nullptr;
}

void SetNoticeBar(TNoticeBar *bar) { theBar = bar; }

TNoticeBar *NoticeBar() { return theBar; }

void AskUnasked(const QString &key, const QString &caption, const QString &text, TMsgDlgType type, int buttons,
                const std::function<void(int)> &answered)
{
    TNoticeBar *bar = NoticeBar();
    if (!bar) {
        const int answer = MessageDlg(caption, text, type, buttons);
        if (answered)
            answered(answer);
        return;
    }
    struct Answer { int bit; const char *caption; int result; };
    // Maps each button bit to its caption and result; the table order is the button order. mbOK
    // and mbCancel have no entry, so mbOK alone gives a row with only the close cross.
    static const Answer answers[] = {{mbYes, "Yes", mrYes},       {mbNo, "No", mrNo},
                                     {mbAbort, "Abort", mrAbort}, {mbRetry, "Retry", mrRetry},
                                     {mbIgnore, "Ignore", mrIgnore}};
    QList<TNoticeChoice> choices;
    for (const Answer &a : answers)
        if (buttons & a.bit)
            choices << TNoticeChoice{QString::fromLatin1(a.caption), [answered, result = a.result] {
                                         if (answered)
                                             answered(result);
                                     }};
    // For example, mbYes|mbNo closes as mrNo, mbYes|mbNo|mbCancel as mrCancel, and mbOK alone as
    // mrCancel.
    const int closedAnswer = (buttons & mbCancel) || !(buttons & mbNo) ? int(mrCancel) : int(mrNo);
    bar->Show(key, type, text, choices, [answered, closedAnswer] {
        if (answered)
            answered(closedAnswer);
    });
}
