// Which actions and controls of the main window are enabled, worked out
// once a second from the state of Octave, the panels and the clipboard,
// and the timer that applies the result.
#pragma once

#include "core/actionstate.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QTimer;
class QWidget;

// Enabled state by objectName: every action and control the timer governs.
using TActionStates = QMap<QString, bool>;

// The rules, as a plain function of the state. The only outside reads are
// file-system tests on the selected files' paths.
TActionStates ComputeActionStates(const TActionState &s);

// The enabled names of a result, sorted, joined by blanks.
QString EnabledNames(const TActionStates &states);

// The controls among the result's names, each with the objectName of the
// panel it lives in; every other name is a registered action.
struct TActionStateControl {
    const char *name;
    const char *panel;
};
const QVector<TActionStateControl> &ActionStateControls();

// The main window's action-state timer: at every tick it gathers the state
// and sets the enabled state of every registered action and every control
// found under the main window; names not there yet are skipped.
class TActionStateTimer : public QObject
{
    Q_OBJECT
public:
    TActionStateTimer(QWidget *mainWindow, std::function<TActionState()> gather);

    void SetGather(std::function<TActionState()> gather) { m_gather = std::move(gather); }
    QTimer *Timer1() const { return m_timer; }
    void Timer1Timer();
    // Sets only the named actions from the state now.
    void RefreshOnly(const QStringList &names);
    // Sets the given states on the actions and controls that exist.
    void Apply(const TActionStates &states);

private:
    QWidget *m_mainWindow;
    QTimer *m_timer;
    std::function<TActionState()> m_gather;
};

// Starts the main window's timer (made on the first call, its gather
// replaced on later ones).
void StartActionStateTimer(QWidget *mainWindow, std::function<TActionState()> gather);
// The timer's work now, between its ticks.
void RefreshActionStates(QWidget *mainWindow);
