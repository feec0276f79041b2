// "Do you know that" tips: a registry of small pop-ups that teach hidden
// features, each shown whenever its feature is used until the user ticks
// "Don't show again". That choice lasts for the run and is never stored.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <memory>

namespace Ui { class TGuideForm; }
class QCheckBox;
class QLabel;

// The tips the console and the main window register.
inline const QString ConsoleCompletionTipTitle = QStringLiteral("Do you know that you can use");
inline const QString ConsoleCompletionTipBody =
    QStringLiteral("Tab for commands and variables completion, and\nShift + Tab for history completion?");
inline const QString UserToolbarTipTitle = QStringLiteral("Do you know that");
inline const QString UserToolbarTipBody = QStringLiteral(
    "You can add buttons to the toolbar for your own scripts.\n"
    "Please move your cursor on the toolbar and right click.");

class TGuidemessages
{
public:
    ~TGuidemessages();

    // Per tip, at the same index.
    QStringList TipBodies;
    QStringList TipTitles;
    QVector<bool> TipSuppressed;

    // Registers a tip; returns its index.
    int AddTip(const QString &body, const QString &title);
    // Shows tip index centred above the screen point (below it near the
    // screen's top), in place of a tip still shown, and returns at once:
    // the tip takes neither the focus nor a key, so the feature it teaches
    // runs on the same key press. Nothing for an index out of range or a
    // suppressed tip. The tip goes with owner, at Escape (with the
    // feature's pop-up), and at the next key, text or click once that
    // pop-up is done.
    void ShowTip(int index, const QPoint &screenPoint, QWidget *owner = nullptr);
    // The tip on the screen, if any.
    class TGuideForm *ShownTip() const { return m_shown; }

private:
    QPointer<class TGuideForm> m_shown;
};

extern TGuidemessages *GuideMessages;

// Where a pop-up of the given size goes for the point: centred on it
// horizontally, standing above it, or, when that would leave the screen's
// top, its own height below it.
QPoint GuidePosition(const QPoint &point, const QSize &size);
// Where a tip at tip goes so that a pop-up at other, shown after it,
// neither hides it nor is hidden: unmoved when they do not meet, else
// just left of the pop-up, or above it, or below it, whichever stays on
// the screen first.
QPoint GuideClearOf(const QRect &tip, const QRect &other, const QRect &screen);

class TGuideForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGuideForm(QWidget *parent = nullptr);
    ~TGuideForm() override;

    QLabel *Label1() const;
    QLabel *Label2() const;
    QCheckBox *CheckBox1() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::TGuideForm> ui;
};
