// The splash window shown while the program comes up.
#pragma once

#include <QWidget>

class QLabel;
class QFrame;

class Tsplashform : public QWidget
{
    Q_OBJECT
public:
    explicit Tsplashform(QWidget *parent = nullptr);
    QFrame *progress = nullptr;
    QLabel *Label6 = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
};

extern Tsplashform *splashform;

void SplashStep();
void SplashStarting();
