/*
 * Builds the questions asked around connecting to Octave: picking one of several found
 * installations, what to do when none is found, reporting a failed connection and offering to
 * reconnect after a lost one. The first two are stack-local QDialogs parented to the active window
 * and run through ExecDialog, whose result is compared with mrOk; the reconnect question goes
 * through AskUnasked and acts in a callback.
 */
#include "core/gui/connectiondialogs.h"

#include "core/gui/dialogseam.h"
#include "core/gui/noticebar.h"
#include "core/uiseam.h"
#include "core/vexmirastrings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int ChooseOctaveInstallation(const QStringList &displayLines)
{
    QDialog form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("octaveregform"));
    form.setWindowTitle(rsquestion);
    form.setWindowFlag(Qt::Tool);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("Multiple Octave installations detected. Please select one of them"), &form));
    auto *combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->addItems(displayLines);
    // No row starts selected, so accepting without picking one returns -1, the same as cancelling.
    combo->setCurrentIndex(-1);
    layout->addWidget(combo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    layout->addWidget(buttons);
    return ExecDialog(form) == mrOk ? combo->currentIndex() : -1;
}

int AskOctaveNotFound()
{
    QDialog form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("octavesearchdlg"));
    form.setWindowTitle(rsquestion);
    form.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("'GNU Octave exec. file is not found.\nWould you like to indicate/search it?'"), &form));
    auto *buttons = new QDialogButtonBox(&form);
    int result = mrNo;
    auto add = [&](const QString &text, int value) {
        QPushButton *b = buttons->addButton(text, QDialogButtonBox::ActionRole);
        // Every button ends the dialog with mrOk and records its own value in result, so the
        // caller gets mrYes, mrOk for Download, or mrNo; form and result are captured by reference
        // and both outlive ExecDialog.
        QObject::connect(b, &QPushButton::clicked, &form, [&form, &result, value] {
            result = value;
            form.done(mrOk);
        });
    };
    add(QStringLiteral("Yes"), mrYes);
    add(QStringLiteral("Download"), mrOk);
    add(QStringLiteral("No"), mrNo);
    layout->addWidget(buttons);
    // Any other ending, such as closing the window, is reported as mrCancel.
    if (ExecDialog(form) != mrOk)
        return mrCancel;
    return result;
}

void TellConnectionFailure(const QString &text)
{
    MessageDlg(rserror, text, mtError, mbOK);
}

void AskReconnect(const std::function<void()> &reconnect)
{
    // Asked from a timer, while the user may be typing.
    AskUnasked(QStringLiteral("reconnect"), rsquestion,
               QStringLiteral("Connection between Octave and Vexmira lost. Do you want to reconnect?"), mtConfirmation,
               mbYes | mbNo, [reconnect](int answer) {
                   // Only a Yes reconnects, and the user is first warned that interruption may not
                   // work on the new connection.
                   if (answer != mrYes)
                       return;
                   MessageDlg(rswarning,
                              QStringLiteral("Warning, interruption may not work for this connection. Please restart "
                                             "if you'd like to use this capability."),
                              mtWarning, mbOK);
                   reconnect();
               });
}
