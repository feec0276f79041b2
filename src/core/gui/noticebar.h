// What the program raises on its own, not in answer to what the user does
// at that moment: rows in the main window that only a click answers.
// Nothing of a row takes the keyboard focus and no button is a default, so
// the keys the user goes on typing reach the widget they were typed for.
#pragma once

#include "core/uiseam.h"

#include <QList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVBoxLayout;

struct TNoticeChoice {
    QString Caption;
    std::function<void()> Run;
};

class TNoticeBar : public QWidget
{
    Q_OBJECT
public:
    explicit TNoticeBar(QWidget *parent = nullptr);

    // Shows the row of key, or puts this text and these buttons in its
    // place. A button drops the row, then runs its choice; the close cross
    // drops it and runs closed, when given.
    void Show(const QString &key, TMsgDlgType type, const QString &text, const QList<TNoticeChoice> &choices = {},
              const std::function<void()> &closed = {});
    void Drop(const QString &key);
    // Every row whose key starts with prefix.
    void DropAll(const QString &prefix);

    QStringList Keys() const;
    QString Text(const QString &key) const;
    // The row's button of that caption (the close cross is "Close").
    QAbstractButton *Button(const QString &key, const QString &caption) const;

private:
    QWidget *row(const QString &key) const;
    QVBoxLayout *m_rows = nullptr;
};

// The bar of the main window, while there is one.
void SetNoticeBar(TNoticeBar *bar);
TNoticeBar *NoticeBar();

// A question the program raises on its own, answered through answered:
// a row of the bar whose buttons are those of buttons but Cancel (its close
// cross answers mrCancel, or mrNo without Cancel), and none at all for
// mbOK alone. Without a bar (a panel on its own) the message box, answered
// at once.
void AskUnasked(const QString &key, const QString &caption, const QString &text, TMsgDlgType type, int buttons,
                const std::function<void(int)> &answered);
