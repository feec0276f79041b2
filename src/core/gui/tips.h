// "Do you know that" tips: a registry of small pop-ups that teach hidden
// features, each shown whenever its feature is used until the user ticks
// "Don't show again". That choice lasts for the run and is never stored.
#pragma once

#include <QDialog>
#include <QPoint>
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
    // screen's top) and waits until it closes; nothing for an index out of
    // range or a suppressed tip.
    void ShowTip(int index, const QPoint &screenPoint);
};

extern TGuidemessages *GuideMessages;

// Where a pop-up of the given size goes for the point: centred on it
// horizontally, standing above it, or, when that would leave the screen's
// top, its own height below it.
QPoint GuidePosition(const QPoint &point, const QSize &size);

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

private:
    std::unique_ptr<Ui::TGuideForm> ui;
};
