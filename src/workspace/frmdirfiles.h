// The Current Folder panel: the files of Octave's current folder.
#pragma once

#include <QWidget>

class TDirFilesFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDirFilesFrame(QWidget *parent = nullptr);
};
