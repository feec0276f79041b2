// The question box with its "Don't show anymore" check box.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TquestionFRM; }
class QCheckBox;
class QPlainTextEdit;

class TquestionFRM : public QDialog
{
    Q_OBJECT
public:
    explicit TquestionFRM(QWidget *parent = nullptr);
    ~TquestionFRM() override;

    QPlainTextEdit *qmemo() const;
    QCheckBox *dontshowanymore() const;

    void HelpButtonClick();

public slots:
    void reject() override;

private:
    std::unique_ptr<Ui::TquestionFRM> ui;
};

// Asks the message with the check box shown. While dontShow is set nothing
// is asked and the answer is 1 (OK). Otherwise the answer is 1 for OK, 2 for
// Cancel or closing; dontShow takes the box's state only when the answer
// was OK, so a ticked box with Cancel never turns later questions into a
// silent OK. The choice is kept by the caller for the run, never stored.
int QuestionDialog(const QString &message, bool &dontShow);
// The same, with the check box shown only when showCheckBox is true; it
// starts unticked each time. A hidden box never sets dontShow.
int QuestionDialogEx(const QString &message, bool &dontShow, bool showCheckBox);
