/*
 * A one-line input dialog and two helpers that run it. OK, Enter in the edit field, Cancel, Escape
 * and the window's close button all end the dialog through done() with mrOk or mrCancel.
 * AskVariableName and AskText each build a fresh form on the stack and fill its edit field, and
 * AskText also sets the caption and prompt. They then pass it to runInput, which runs it through
 * ExecDialog and copies the trimmed text out only on mrOk.
 */
#include "widgets/inputbox.h"
#include "core/gui/qtcolor.h"

#include "ui_inputbox.h"

#include "core/globalvariables.h"
#include "core/tcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/gui/dialogseam.h"

#include <QKeyEvent>

TinputFRM::TinputFRM(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TinputFRM>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    // The name is typed in the editor's colours, as it will appear there.
    ApplyEditorColours(ui->Edit1);
    // The filter lets Enter and Return close the dialog with OK before the line edit or any
    // default button handles the key.
    ui->Edit1->installEventFilter(this);
    connect(ui->okbtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui->cancelbtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ui->helpbtn, &QPushButton::clicked, this, &TinputFRM::helpbtnClick);
}

TinputFRM::~TinputFRM() = default;

QLabel *TinputFRM::Label1() const { return ui->Label1; }
QLineEdit *TinputFRM::Edit1() const { return ui->Edit1; }

// Escape and the close button come through reject, so they return mrCancel rather than QDialog's
// own Rejected code.
void TinputFRM::reject() { done(mrCancel); }

void TinputFRM::helpbtnClick()
{
    // Without an AppSession the help button does nothing.
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("Creatinganewvariable.html"));
}

// Edit1KeyDown: Enter is taken here so that it closes with OK whatever
// button has the default role.
bool TinputFRM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            done(mrOk);
            // Returning true consumes the key press, so the line edit never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
int runInput(TinputFRM &form, QString &out)
{
    const int result = ExecDialog(form);
    // Only OK writes to out. Cancel leaves the caller's string exactly as it was.
    if (result == mrOk)
        out = TrimBlanks(form.Edit1()->text());
    return result;
}
}

int AskVariableName(QString &name)
{
    TinputFRM form;
    // The caption and prompt stay as the form defines them, and only the edit field starts empty.
    form.Edit1()->clear();
    return runInput(form, name);
}

int AskText(QString &text, const QString &caption, const QString &prompt, const QString &initialText)
{
    TinputFRM form;
    form.setWindowTitle(caption);
    form.Label1()->setText(prompt);
    form.Edit1()->setText(initialText);
    // With the initial text selected, the first key typed replaces the old text, as a rename
    // needs.
    form.Edit1()->selectAll();
    return runInput(form, text);
}
