// The Variables panel: the workspace's variables.
#pragma once

#include <QWidget>

class TVarListFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TVarListFrame(QWidget *parent = nullptr);
};
