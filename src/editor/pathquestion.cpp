// The path question asked before running a script whose folder Octave
// cannot see.
#include "editor/pathquestion.h"

#include "ui_pathquestion.h"

#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"

TPathChangeAddform::TPathChangeAddform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPathChangeAddform>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    setWindowTitle(rsquestion);
    ui->Memo1->setPlainText(QStringLiteral("The script does not seem to be under the Octave search paths. \n"
                                           "What would you like to do?\n"
                                           "\n"
                                           "Change: Changes the current directory to the scripts path\n"
                                           "Add:       Adds the scripts path the Octave search paths"));
    // The text reads as part of the form, not as an input field.
    QPalette p = ui->Memo1->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    ui->Memo1->setPalette(p);
    connect(ui->ChangeButton, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ui->AddButton, &QPushButton::clicked, this, [this] { done(mrAll); });
    connect(ui->CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ui->ChangeButton->setFocus();
}

TPathChangeAddform::~TPathChangeAddform() = default;

QPlainTextEdit *TPathChangeAddform::Memo1() const { return ui->Memo1; }
QPushButton *TPathChangeAddform::ChangeButton() const { return ui->ChangeButton; }
QPushButton *TPathChangeAddform::AddButton() const { return ui->AddButton; }
QPushButton *TPathChangeAddform::CancelButton() const { return ui->CancelButton; }

void TPathChangeAddform::reject() { done(mrCancel); }

int AskPathChangeAdd(TPathChangeAddform *form)
{
    if (form)
        return ExecDialog(*form);
    TPathChangeAddform passing;
    return ExecDialog(passing);
}
