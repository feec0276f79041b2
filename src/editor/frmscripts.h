// The Scripts panel: one editor tab per open script.
#pragma once

#include <QWidget>

class TscriptsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TscriptsFrame(QWidget *parent = nullptr);
};
