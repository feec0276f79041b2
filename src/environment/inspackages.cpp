// The Installed Packages dialog.
#include "environment/inspackages.h"
#include "core/filenames.h"

#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "environment/envreplies.h"
#include "environment/envstrings.h"
#include "environment/envwidgets.h"
#include "environment/packageinfoform.h"
#include "environment/packageinstallationaskform.h"
#include "widgets/startupforms.h"
#include "mainwindow/mainide.h"
#include "widgets/icons.h"
#include "ui_inspackages.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

// Set by PackageFunctionsClick just before the descriptions are requested.
// Tpackagefunctionsform::ReadPackageDescriptionFile reads it to select that package's node, then
// clears it.
QString SelectedPackageName;

namespace {
// The fields of a row, in reply order, kept with the row for the details.
constexpr int kFieldsRole = Qt::UserRole + 1;
}

// The four row actions are collected in m_rowActions so that selectionChanged can enable them
// together with the Remove and Functions buttons. Add Package and Refresh list do not depend on
// the selection.
Tinspackages::Tinspackages(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::Tinspackages>())
{
    ui->setupUi(this);
    ApplyListColors(ui->packages);
    ui->packages->sortByColumn(0, Qt::AscendingOrder);
    m_popup = new QMenu(this);
    m_popup->addAction(QStringLiteral("&Add Package"), this, &Tinspackages::InstallClick)->setObjectName(QStringLiteral("MenuItem2"));
    m_popup->addAction(QStringLiteral("&Refresh list"), this, &Tinspackages::RefreshClick)->setObjectName(QStringLiteral("MenuItem1"));
    // The slot is taken as auto so that one helper accepts both member function pointers and the
    // lambdas that Load and Unload need for their bool argument.
    const auto rowAction = [this](const QString &text, const char *name, auto slot) {
        QAction *a = m_popup->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        m_rowActions << a;
    };
    rowAction(QStringLiteral("Remove &Package"), "MenuItem4", &Tinspackages::UninstallClick);
    rowAction(QStringLiteral("&View"), "MenuItem6", &Tinspackages::packagesDblClick);
    rowAction(QStringLiteral("&Load"), "MenuItem8", [this] { LoadClick(true); });
    rowAction(QStringLiteral("&Unload"), "MenuItem7", [this] { LoadClick(false); });
    // The selection is checked again before the menu opens, so the row actions match whatever is
    // selected at that moment.
    connect(ui->packages, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        selectionChanged();
        m_popup->popup(ui->packages->viewport()->mapToGlobal(pos));
    });
    connect(ui->BitBtn2, &QPushButton::clicked, this, &Tinspackages::InstallClick);
    connect(ui->BitBtn_refresh, &QPushButton::clicked, this, &Tinspackages::RefreshClick);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &Tinspackages::UninstallClick);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &Tinspackages::PackageFunctionsClick);
    connect(ui->helpbtn, &QPushButton::clicked, this, &Tinspackages::helpbtnClick);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->packages, &QTreeWidget::itemSelectionChanged, this, &Tinspackages::selectionChanged);
    connect(ui->packages, &QTreeWidget::itemDoubleClicked, this, &Tinspackages::packagesDblClick);
    // The list starts empty, so this starts the buttons and row actions disabled.
    selectionChanged();
}

Tinspackages::~Tinspackages() = default;

void Tinspackages::ReadPackageListFile(const QString &fileName)
{
    QVector<TPackageFields> packages;
    TReplyError error;
    // When there is no session, an empty folder name is passed to the reader.
    const QString lstFolder = AppSession ? AppSession->AppTempFolder() : QString();
    const TReplyStatus status = ::ReadPackageListFile(fileName, lstFolder, packages, &error);
    // Only Read fills and shows the dialog. Missing prints the error lines and empties the list
    // without showing it. Error reports the failure and leaves the list as it was. Empty reports
    // an empty name list and empties the list.
    switch (status) {
    case TReplyStatus::Missing:
        emit ConsoleLinesWanted({QString(), rserror9, QString()});
        SendOctaveCommandFlagged(QStringLiteral("disp('');"), true);
        ui->packages->clear();
        return;
    case TReplyStatus::Error:
        ShowFileIOError(error.ClassName, error.Message);
        return;
    case TReplyStatus::Empty:
        // The empty list is still reported, so the receiver learns that no packages are installed.
        PackageListArrived({});
        ui->packages->clear();
        SendOctaveCommandFlagged(FormatOctaveCommand(QStringLiteral("disp('%s');"), {rsnopacakagesinstalled}), true);
        return;
    case TReplyStatus::Read:
        break;
    }
    QStringList names;
    for (const TPackageFields &f : std::as_const(packages))
        names << f.value(0).trimmed();
    PackageListArrived(names);
    MarkAutoloadPackages(packages, AutoloadPackages);
    // Sorting is off while the rows are added and is turned back on afterwards, with one sort by
    // name at the end.
    ui->packages->setSortingEnabled(false);
    ui->packages->clear();
    const QIcon picture = RibbonIcon(PackagePicture);
    for (const TPackageFields &f : packages) {
        // The displayed copy has fields 14 and 15 turned into flag text; the size check skips rows
        // shorter than that. The raw fields are stored under kFieldsRole for SelectedPackage and
        // the details dialog, which converts them itself.
        QStringList shown = f;
        for (int i : {14, 15})
            if (i < shown.size())
                shown[i] = PackageFlagText(shown.at(i));
        auto *item = new QTreeWidgetItem(ui->packages, shown);
        item->setData(0, kFieldsRole, f);
        item->setIcon(0, picture);
    }
    ui->packages->setSortingEnabled(true);
    ui->packages->sortByColumn(0, Qt::AscendingOrder);
    for (int c = 0; c < ui->packages->columnCount(); ++c)
        ui->packages->resizeColumnToContents(c);
    // clear() dropped any selection, so the buttons and row actions are disabled again until a row
    // is picked.
    selectionChanged();
    // The dialog is not modal; raise and activateWindow bring it to the front when it is already
    // open.
    show();
    raise();
    activateWindow();
}

// Only the first selected item counts. It returns the stored raw fields, not the displayed flag
// text.
QStringList Tinspackages::SelectedPackage() const
{
    const QList<QTreeWidgetItem *> items = ui->packages->selectedItems();
    return items.isEmpty() ? QStringList() : items.first()->data(0, kFieldsRole).toStringList();
}

void Tinspackages::selectionChanged()
{
    const bool selected = !SelectedPackage().isEmpty();
    ui->BitBtn3->setEnabled(selected);
    ui->BitBtn4->setEnabled(selected);
    for (QAction *a : std::as_const(m_rowActions))
        a->setEnabled(selected);
}

void Tinspackages::InstallClick()
{
    // The dialog created at startup is used when it exists. Otherwise a temporary one is made,
    // owned by own and deleted when this method returns.
    std::unique_ptr<TPackageinstallationaskForm> own;
    auto *ask = qobject_cast<TPackageinstallationaskForm *>(StartupForm(QStringLiteral("PackageinstallationaskForm")));
    if (!ask) {
        own = std::make_unique<TPackageinstallationaskForm>(this);
        ask = own.get();
    }
    if (ExecDialog(*ask) != mrOk)
        return;
    const QString file = ask->PackageFile();
    // The file is checked after the dialog closes, just before it is handed to InstallPackage.
    if (!QFileInfo(file).isFile()) {
        MessageDlg(rserror, FormatStr(rspackagefilemissing, {ShownName(file)}), mtError, mbOK);
        return;
    }
    // Octave 7 ignores pkg's own autoload: the program loads the package at
    // each start, by the name its archive gives.
    InstallPackage(file, ask->CheckDependencies(), ask->Global(), ask->AutoLoad(), ask->Verbose(),
                   PackageNameOfArchive(file));
}

void Tinspackages::RefreshClick() { RequestPackageList(); }

void Tinspackages::UninstallClick()
{
    const QStringList p = SelectedPackage();
    // Nothing happens without a selection or while Octave is not running, and nothing is asked
    // either.
    if (p.isEmpty() || !IsOctaveRunning())
        return;
    const QString name = p.value(0).trimmed();
    if (MessageDlg(rsquestion, rsdelpck + QStringLiteral("\r\n") + name, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // This dialog closes and the console frame comes forward before the uninstall command is sent.
    close();
    if (MainIDE)
        MainIDE->ShowFrame(rsconsole);
    UninstallPackage(name);
}

void Tinspackages::PackageFunctionsClick()
{
    const QStringList p = SelectedPackage();
    if (p.isEmpty())
        return;
    // The trimmed name is stored before the request, because the reply handler reads it.
    SelectedPackageName = p.value(0).trimmed();
    RequestPackageDescriptions();
}

void Tinspackages::LoadClick(bool load)
{
    const QStringList p = SelectedPackage();
    // true loads and false unloads. Field 0 is passed exactly as stored.
    if (!p.isEmpty())
        LoadPackage(p.value(0), load);
}

void Tinspackages::packagesDblClick()
{
    const QStringList p = SelectedPackage();
    if (p.isEmpty())
        return;
    // The startup instance is used when it exists. Otherwise each view gets a new form that
    // deletes itself when closed.
    auto *info = qobject_cast<TpackageinfoForm *>(StartupForm(QStringLiteral("packageinfoForm")));
    if (!info) {
        info = new TpackageinfoForm(this);
        info->setAttribute(Qt::WA_DeleteOnClose);
    }
    info->ShowPackage(p);
    info->show();
    // In front of the packages list, which keeps the focus otherwise.
    info->raise();
    info->activateWindow();
}

void Tinspackages::helpbtnClick()
{
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("Packages.html"));
}
