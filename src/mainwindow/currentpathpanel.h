// The current-path panel: the path bar with three navigation buttons at
// its right, placed at the top of the Current Folder tab's page.
#pragma once

#include "core/gui/vexmiraframe.h"
#include <functional>

class QToolButton;
class Tmypathchange;

class TCurrentPathFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TCurrentPathFrame(QWidget *parent = nullptr);
    ~TCurrentPathFrame() override;

    Tmypathchange *idedirs = nullptr; // made by CreatePathBar
    QToolButton *SpeedButton4 = nullptr; // DF_NavigateToFolder
    QToolButton *SpeedButton2 = nullptr; // DF_goup
    QToolButton *SpeedButton1 = nullptr; // CD_gotohome

    // Where a folder chosen in the bar goes. CreatePathBar sets it to
    // SendFolderToOctave; the main window may put its own handler here.
    std::function<void(const QString &)> OnPathChange;

    // Makes the bar, gives it the saved folder history (and frees that
    // list) and serves the bar's history to the settings writer. Called
    // once, while the main window makes its panels.
    void CreatePathBar();
    // Ties the buttons to the main window's actions and the sub-folder menu
    // to the picture of S_openfile, for those that are registered already.
    // An unbound button runs its action by name when clicked.
    void BindActions() override;

    // The command-pending flag is set, then Octave changes to folder; the
    // bar shows it only when the next workspace snapshot reports it.
    static void SendFolderToOctave(const QString &folder);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void placeChildren();
};
