// The Variable Viewer panel: a variable's contents in a grid.
#pragma once

#include "core/gui/vexmiraframe.h"

class TVarViewFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TVarViewFrame(QWidget *parent = nullptr);

    void BindActions() override;
};
