// The one-line input box: a new variable's name, or a new name for a
// variable or a file.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TinputFRM; }
class QLabel;
class QLineEdit;

class TinputFRM : public QDialog
{
    Q_OBJECT
public:
    explicit TinputFRM(QWidget *parent = nullptr);
    ~TinputFRM() override;

    QLabel *Label1() const;
    QLineEdit *Edit1() const;

    void helpbtnClick();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TinputFRM> ui;
};

// Asks for a variable name. On OK (or Enter) name := the text with blanks
// and control characters trimmed at both ends, which may leave it empty;
// otherwise name is left alone. Returns 1 for OK, 2 for Cancel or closing.
int AskVariableName(QString &name);
// The same box with the given caption, prompt and initial text.
int AskText(QString &text, const QString &caption, const QString &prompt, const QString &initialText);
