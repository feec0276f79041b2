// The Octave finder: the user types, picks or searches for the Octave
// executable; Continue connects with it.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class Toctavefinderform;
}

class Toctavefinderform : public QDialog
{
    Q_OBJECT
public:
    explicit Toctavefinderform(QWidget *parent = nullptr);
    ~Toctavefinderform() override;

    void Edit1Enter();
    void BitBtn_selectClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void continueButtonClick();

    bool SearchRunning() const { return m_searchRunning; }
    QTimer *etwt() { return &m_etwt; }

    // Closing the dialog also ends a running search.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accept(const QString &path);
    // True, after saying why, for a name local.ini cannot keep.
    bool refusedName(const QString &path);
    void etwtot();
    void stopTimer();
    void setSearching(bool on);

    std::unique_ptr<Ui::Toctavefinderform> ui;
    // The search animation, every 500 ms while searching.
    QTimer m_etwt;
    int m_dots = 0;
    bool m_searchRunning = false;
};
