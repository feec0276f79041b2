// The go-to-line dialog of the script editor.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui { class TgotoFormUi; }
class QLineEdit;

class TgotoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TgotoForm(QWidget *parent = nullptr);
    ~TgotoForm() override;
    QLineEdit *Edit1() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TgotoFormUi> ui;
};

// Shows a new TgotoForm: 1 (mrOk) when OK was pressed on a whole number,
// which goes to line; any other value leaves line alone.
int GotoLineDialog(int &line);
