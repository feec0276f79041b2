// The go-to-line dialog.
#include "editor/gotoline.h"

#include "ui_gotoline.h"

#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/gui/dialogseam.h"

#include <QPushButton>

TgotoForm::TgotoForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), ui(std::make_unique<Ui::TgotoFormUi>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    connect(ui->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The Help button opens its page only when a session exists.
    connect(ui->Buttons->button(QDialogButtonBox::Help), &QPushButton::clicked, this, [] {
        if (AppSession)
            AppSession->ShowHelpPage(QStringLiteral("Goto.html"));
    });
}

TgotoForm::~TgotoForm() = default;

QLineEdit *TgotoForm::Edit1() const
{
    return ui->Edit1;
}

void TgotoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus goes to the number field once the dialog shows, so typing goes straight in.
    ui->Edit1->setFocus();
}

int GotoLineDialog(int &line)
{
    TgotoForm form;
    if (ExecDialog(form) != mrOk)
        return mrCancel;
    bool ok = false;
    // Only Ok with integer text sets line and returns mrOk. Empty or non-numeric text such as
    // "12a" returns mrCancel and leaves line unchanged.
    const int n = form.Edit1()->text().toInt(&ok);
    if (!ok)
        return mrCancel;
    line = n;
    return mrOk;
}
