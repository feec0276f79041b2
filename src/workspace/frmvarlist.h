// The Variables panel: the workspace's variables.
#pragma once

#include "core/gui/vexmiraframe.h"

class TVarListFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TVarListFrame(QWidget *parent = nullptr);

    void BindActions() override;
    void FillActionState(TActionState &state) const override;

private:
    // Sends prefix, the selected variable's name and suffix to Octave; twice repeats the name
    // after "),".
    void plotSelectedVariable(const QString &prefix, const QString &suffix, bool twice);
};
