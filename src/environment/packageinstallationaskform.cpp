// The Package Installation dialog.
#include "environment/packageinstallationaskform.h"
#include "core/gui/dialogseam.h"

#include "core/dialogfolder.h"
#include "core/globalvariables.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "environment/envstrings.h"
#include "ui_packageinstallationaskform.h"

#include <QPushButton>

// Index -1, set after each fill, leaves both combo boxes blank until the user picks one of the two
// items added here.
TPackageinstallationaskForm::TPackageinstallationaskForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPackageinstallationaskForm>())
{
    ui->setupUi(this);
    KeepOpeningSize(*this);
    setWindowFlag(Qt::Tool);
    ui->ComboBox_install->addItems({rslocally, rsglobally});
    ui->ComboBox_install->setCurrentIndex(-1);
    ui->ComboBox_loadingatstartup->addItems({rsautoload, rsnoload});
    ui->ComboBox_loadingatstartup->setCurrentIndex(-1);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TPackageinstallationaskForm::BrowseClick);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    // The help lambda captures nothing and checks AppSession, so the button does nothing when
    // there is no session.
    connect(ui->helpbtn, &QPushButton::clicked, this, [] {
        if (AppSession)
            AppSession->ShowHelpPage(QStringLiteral("Packages.html"));
    });
}

TPackageinstallationaskForm::~TPackageinstallationaskForm() = default;

QString TPackageinstallationaskForm::PackageFile() const { return ui->packageedit->text(); }
bool TPackageinstallationaskForm::CheckDependencies() const { return ui->CheckBox_checkdependency->isChecked(); }
// Global() and AutoLoad() compare the shown text with the same strings added in the constructor,
// so the order of the items does not matter.
bool TPackageinstallationaskForm::Global() const { return ui->ComboBox_install->currentText() == rsglobally; }
bool TPackageinstallationaskForm::AutoLoad() const { return ui->ComboBox_loadingatstartup->currentText() == rsautoload; }
bool TPackageinstallationaskForm::Verbose() const { return ui->CheckBox_printadditional->isChecked(); }

void TPackageinstallationaskForm::BrowseClick()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.caption = rsopenexistingfile;
    r.filter = rspkgfilter;
    // The browser opens in the folder DialogFolder derives from CurrentOctaveDir.
    r.initialDir = DialogFolder({CurrentOctaveDir});
    const QStringList files = FileDialog(r);
    // A cancelled browser returns an empty list and the edit keeps its text; of several files,
    // only the first is taken.
    if (!files.isEmpty())
        ui->packageedit->setText(files.first());
}
