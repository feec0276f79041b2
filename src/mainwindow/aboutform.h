// The About window.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <memory>

namespace Ui { class TAboutform; }

class TAboutform : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutform(QWidget *parent = nullptr);
    ~TAboutform() override;

    void Image1Click();

    // The picture across the top of the window.
    static QPixmap AboutPicture(int width, int height);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TAboutform> ui;
};

// Shows the About window modally; closing it gives 2.
int ShowAboutForm();
