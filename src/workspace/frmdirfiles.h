// The Current Folder panel: the files of Octave's current folder.
#pragma once

#include "core/gui/vexmiraframe.h"

class TDirFilesFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TDirFilesFrame(QWidget *parent = nullptr);

    void BindActions() override;
};
