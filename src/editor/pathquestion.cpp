// The path question asked before running a script whose folder Octave
// cannot see.
#include "editor/pathquestion.h"

#include "ui_pathquestion.h"

#include "core/folderguard.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"

TPathChangeAddform::TPathChangeAddform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPathChangeAddform>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    setWindowTitle(rsquestion);
    SetFolder(QString());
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

void TPathChangeAddform::SetFolder(const QString &folder)
{
    QString text = QStringLiteral("The script does not seem to be under the Octave search paths. \n"
                                  "What would you like to do?\n"
                                  "\n"
                                  "Change: Changes the current directory to the scripts path\n"
                                  "Add:       Adds the scripts path the Octave search paths");
    // Either answer lets Octave run what the folder holds in place of
    // functions of the same name.
    const QString warning = folder.isEmpty() ? QString() : TFolderGuard::NotYoursAloneWarning(folder);
    if (!warning.isEmpty())
        text += QStringLiteral("\n\n") + warning;
    ui->Memo1->setPlainText(text);
}

int AskPathChangeAdd(TPathChangeAddform *form, const QString &folder)
{
    TPathChangeAddform passing;
    TPathChangeAddform &asked = form ? *form : passing;
    asked.SetFolder(folder);
    return ExecDialog(asked);
}
