/*
 * A modal question box that shows a message in a memo styled like the form, with an optional
 * "don't show anymore" check box. Both public functions forward to ask(). While the caller's
 * dontShow flag is set, ask() returns OK without building a form. After OK with the box visible,
 * it copies the box's state back into the flag. The form maps Cancel, Escape and closing to
 * mrCancel, and it opens the help page through AppSession when one exists.
 */
#include "widgets/questionbox.h"

#include "ui_questionbox.h"

#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/vexmirastrings.h"
#include "core/gui/dialogseam.h"

TquestionFRM::TquestionFRM(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TquestionFRM>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    setWindowTitle(rsquestion);
    // The memo reads as part of the form, not as an input field.
    QPalette p = ui->qmemo->palette();
    // The Base colour takes the Window colour, so the memo's background matches the dialog around
    // it.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    ui->qmemo->setPalette(p);
    connect(ui->okbtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui->cancelbtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ui->helpbtn, &QPushButton::clicked, this, &TquestionFRM::HelpButtonClick);
    // Keyboard focus starts on OK rather than in the memo text.
    ui->okbtn->setFocus();
}

TquestionFRM::~TquestionFRM() = default;

QPlainTextEdit *TquestionFRM::qmemo() const { return ui->qmemo; }
QCheckBox *TquestionFRM::dontshowanymore() const { return ui->dontshowanymore; }

// Escape and the close button return mrCancel instead of QDialog's Rejected code.
void TquestionFRM::reject() { done(mrCancel); }

void TquestionFRM::HelpButtonClick()
{
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("QuestionDialog.html"));
}

namespace {
int ask(const QString &message, bool &dontShow, bool showCheckBox)
{
    // No form is created at all in this case.
    if (dontShow)
        return mrOk;
    // No parent: the box is centred on the screen.
    TquestionFRM form;
    form.dontshowanymore()->setVisible(showCheckBox);
    form.dontshowanymore()->setChecked(false); // dontShow is false here
    form.qmemo()->clear();
    form.qmemo()->setPlainText(message);
    const int result = ExecDialog(form);
    // A hidden check box, or any answer other than OK, leaves dontShow untouched.
    if (result == mrOk && showCheckBox)
        dontShow = form.dontshowanymore()->isChecked();
    return result;
}
}

int QuestionDialog(const QString &message, bool &dontShow)
{
    // This entry point always shows the check box.
    return ask(message, dontShow, true);
}

int QuestionDialogEx(const QString &message, bool &dontShow, bool showCheckBox)
{
    return ask(message, dontShow, showCheckBox);
}
