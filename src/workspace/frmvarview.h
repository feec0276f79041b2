// The Variable Viewer panel: a variable's contents in a grid.
#pragma once

#include <QWidget>

class TVarViewFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TVarViewFrame(QWidget *parent = nullptr);
};
