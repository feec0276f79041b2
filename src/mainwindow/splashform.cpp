/*
 * Shows a fixed-size, frameless, always-on-top window centred on the primary screen. Its
 * background is painted from a gradient, wave lines and title text, and on it sit a thin white
 * strip used as a progress bar and a status label. SplashStep and SplashStarting act on it through
 * the global splashform only while that pointer is non-null. Each call pumps pending events and
 * then pauses briefly.
 */
#include "mainwindow/splashform.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QPainterPath>
#include <cmath>

// Starts null, so the step functions do nothing until a splash window is assigned.
Tsplashform *splashform = nullptr;

Tsplashform::Tsplashform(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splashform"));
    setWindowTitle(QStringLiteral("About Vexmira"));
    setFixedSize(406, 298);
    progress = new QFrame(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setAutoFillBackground(true);
    QPalette p = progress->palette();
    p.setColor(QPalette::Window, Qt::white);
    progress->setPalette(p);
    // The strip starts 5 pixels wide and grows by one fixed step on each SplashStep call.
    progress->setGeometry(0, 261, 5, 5);
    Label6 = new QLabel(QStringLiteral("Loading"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: white;"));
    Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label6->setGeometry(206, 272, 190, 20);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tsplashform::showEvent(QShowEvent *)
{
    // The label is cleared on each show, so the text given in the constructor is not what is
    // displayed.
    Label6->clear();
}

void Tsplashform::paintEvent(QPaintEvent *)
{
    // The product picture, drawn rather than shipped.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(18, 52, 96));
    g.setColorAt(1, QColor(36, 110, 150));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    // Five sine lines, each 9 pixels below the previous one and shifted in phase by i * 37.
    for (int i = 0; i < 5; ++i) {
        QPainterPath wave;
        wave.moveTo(0, 190 + i * 9);
        for (int x = 0; x <= width(); x += 8)
            wave.lineTo(x, 190 + i * 9 + 14 * std::sin((x + i * 37) / 45.0));
        p.drawPath(wave);
    }
    QFont title = font();
    title.setPointSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 50, width() - 48, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vexmira"));
    QFont sub = font();
    sub.setPointSize(11);
    p.setFont(sub);
    p.setPen(QColor(220, 235, 245));
    p.drawText(QRect(26, 110, width() - 48, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("A development environment for GNU Octave"));
}

static void pumpAndPause()
{
    // Processing events lets the resize or the new text repaint while the caller keeps the event
    // loop busy. Each call then sleeps for 50 ms.
    QApplication::processEvents();
    QThread::msleep(50);
}

void SplashStep()
{
    if (!splashform)
        return;
    // Example: after ten steps the strip is 5 + 10 × 15 = 155 pixels wide.
    splashform->progress->resize(splashform->progress->width() + 15, splashform->progress->height());
    pumpAndPause();
}

void SplashStarting()
{
    if (!splashform)
        return;
    splashform->progress->hide();
    splashform->Label6->setText(QStringLiteral("Starting ..."));
    pumpAndPause();
}
