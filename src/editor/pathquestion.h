// The path question asked before running a script whose folder Octave
// cannot see: change to the folder, add it to the path, or cancel.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TPathChangeAddform; }
class QPlainTextEdit;
class QPushButton;

class TPathChangeAddform : public QDialog
{
    Q_OBJECT
public:
    explicit TPathChangeAddform(QWidget *parent = nullptr);
    ~TPathChangeAddform() override;

    QPlainTextEdit *Memo1() const;
    QPushButton *ChangeButton() const;
    QPushButton *AddButton() const;
    QPushButton *CancelButton() const;

    // The question about this folder; it says so when another user owns
    // the folder or can write into it.
    void SetFolder(const QString &folder);

public slots:
    void reject() override;

private:
    std::unique_ptr<Ui::TPathChangeAddform> ui;
};

// Asks the path question about folder with the given form (a passing one
// when none is given): mrYes for Change, mrAll for Add, mrCancel for
// Cancel or closing.
int AskPathChangeAdd(TPathChangeAddform *form = nullptr, const QString &folder = QString());
