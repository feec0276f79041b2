// The Plugins dialog and the Plugin Details dialog.
#include "environment/pluginsform.h"
#include "mainwindow/mainide.h"

#include "core/dialogfolder.h"
#include "core/globalvariables.h"
#include "core/safefile.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "environment/envstrings.h"
#include "environment/pluginmanager.h"
#include "widgets/startupforms.h"
#include "widgets/icons.h"
#include "core/gui/dialogseam.h"
#include "ui_plugindetailsform.h"
#include "ui_pluginsform.h"

#include <QPushButton>
#include <QTreeWidgetItem>

namespace {
QString configFolder()
{
    // Without a session this folder is empty, and InstallFromZip receives an empty configFolder.
    return AppSession ? AppSession->AppTempFolder() : QString();
}
}

// ---- details ----------------------------------------------------------------------------

TplugindetailsForm::TplugindetailsForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TplugindetailsForm>())
{
    ui->setupUi(this);
    // o1 shows the plug-in's name, in a bold font six points larger than the form's own.
    QFont big = ui->o1->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 6);
    ui->o1->setFont(big);
    // The web address is a link that opens in the default browser.
    ui->o8->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    ui->o8->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the filter turns a mouse release on o8 into o8Click.
    ui->o8->installEventFilter(this);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
}

TplugindetailsForm::~TplugindetailsForm() = default;

void TplugindetailsForm::ShowPlugin(const T_plugin &plugin)
{
    ui->o1->setText(plugin.Name);
    ui->o2->setText(plugin.Version);
    ui->o3->setText(plugin.Author);
    ui->o5->setText(plugin.Path);
    ui->o8->setText(plugin.Web);
    ui->o16->setText(plugin.Enabled ? rstrue : rsfalse);
    // appendPlainText adds to what is already there. Clearing first makes a reused form show only
    // this plug-in's description.
    ui->Memo_description->clear();
    ui->Memo_description->appendPlainText(plugin.Description);
    ui->o11->setText(plugin.Depenson);
    ui->o10->setText(plugin.License);
}

void TplugindetailsForm::o8Click()
{
    // A blank or whitespace-only address opens nothing.
    if (!ui->o8->text().trimmed().isEmpty())
        OpenUrlExternally(ui->o8->text().trimmed());
}

bool TplugindetailsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->o8 && event->type() == QEvent::MouseButtonRelease)
        o8Click();
    // The event still goes on to QDialog's handling, so the label behaves as usual apart from the
    // extra click.
    return QDialog::eventFilter(watched, event);
}

// ---- list -------------------------------------------------------------------------------

TpluginsForm::TpluginsForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TpluginsForm>())
{
    ui->setupUi(this);
    // The first dialog built creates the shared manager and loads local.ini into it; later dialogs
    // reuse that manager. Without a session, the manager starts empty.
    if (!PluginManager) {
        PluginManager = new T_pluginManager;
        if (AppSession)
            PluginManager->LoadFromIni(TIniFile(AppSession->iniLoc()));
    }
    // Any change the manager reports rebuilds the list, for example after an install.
    connect(PluginManager, &T_pluginManager::PluginsChanged, this, &TpluginsForm::fillList);
    connect(ui->BitBtn_Refresh, &QPushButton::clicked, this, &TpluginsForm::BitBtn_RefreshClick);
    connect(ui->BitBtn_enable, &QPushButton::clicked, this, &TpluginsForm::BitBtn_enableClick);
    connect(ui->BitBtn_disable, &QPushButton::clicked, this, &TpluginsForm::BitBtn_disableClick);
    connect(ui->BitBtn_rem, &QPushButton::clicked, this, &TpluginsForm::BitBtn_remClick);
    connect(ui->BitBtn_addplugin, &QPushButton::clicked, this, &TpluginsForm::BitBtn_addpluginClick);
    connect(ui->helpbtn, &QPushButton::clicked, this, &TpluginsForm::helpbtnClick);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->plugins_list, &QTreeWidget::itemSelectionChanged, this, &TpluginsForm::selectionChanged);
    connect(ui->plugins_list, &QTreeWidget::itemDoubleClicked, this, &TpluginsForm::plugins_listDblClick);
    // At start-up the list is filled quietly; the "none installed" note is
    // for the user who opens the dialog.
    fillList();
}

TpluginsForm::~TpluginsForm() = default;

void TpluginsForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Unlike the constructor, each showing refills the list and shows the "none installed" note
    // when the list is empty.
    BitBtn_RefreshClick();
}

void TpluginsForm::fillList()
{
    ui->plugins_list->clear();
    // The buttons are updated at once to match the now empty selection.
    selectionChanged();
    if (!PluginManager)
        return;
    const QIcon picture = RibbonIcon(QStringLiteral("application-x-addon"));
    // Column 0 holds the name, which selectedName reads back. The last column shows yes or no for
    // Enabled.
    for (const T_plugin &p : PluginManager->Plugins)
        (new QTreeWidgetItem(ui->plugins_list, {p.Name, p.Version, p.Author, p.Path, p.Web, p.License, p.Depenson,
                                                p.Description, p.Enabled ? rsyes : rsno}))
            ->setIcon(0, picture);
}

void TpluginsForm::BitBtn_RefreshClick()
{
    fillList();
    if (PluginManager && PluginManager->Plugins.isEmpty())
        MessageDlg(rsinfo, rsinfonoplugins, mtInformation, mbOK);
}

void TpluginsForm::selectionChanged()
{
    const bool selected = !ui->plugins_list->selectedItems().isEmpty();
    ui->BitBtn_rem->setEnabled(selected);
    ui->BitBtn_disable->setEnabled(selected);
    ui->BitBtn_enable->setEnabled(selected);
}

QString TpluginsForm::selectedName() const
{
    const QList<QTreeWidgetItem *> items = ui->plugins_list->selectedItems();
    // Only the first selected row counts. FindByName then returns the first plug-in with that
    // name, so two plug-ins with the same name both resolve to the first.
    return items.isEmpty() ? QString() : items.first()->text(0);
}

bool TpluginsForm::save()
{
    TFileError error;
    // Without a session the path is empty. On failure, the error's class name and message are
    // shown.
    if (PluginManager->Save(AppSession ? AppSession->iniLoc() : QString(), &error))
        return true;
    ShowFileIOError(error.ClassName, error.Message);
    return false;
}

void TpluginsForm::setEnabledFlag(bool enabled)
{
    if (!PluginManager || selectedName().isEmpty())
        return;
    T_plugin *p = PluginManager->FindByName(selectedName());
    if (!p)
        return;
    // The flag changes in memory first. Only a successful save refills the list and offers the
    // restart.
    p->Enabled = enabled;
    if (save()) {
        fillList();
        AskRestart(rsrestart);
    }
}

void TpluginsForm::BitBtn_enableClick() { setEnabledFlag(true); }
void TpluginsForm::BitBtn_disableClick() { setEnabledFlag(false); }

void TpluginsForm::BitBtn_remClick()
{
    const QString name = selectedName();
    if (!PluginManager || name.isEmpty())
        return;
    if (MessageDlg(rsquestion, rsremoveplugin + QStringLiteral("\r\n") + name, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    if (T_plugin *p = PluginManager->FindByName(name)) {
        // Removal only sets the flag: the entry stays in Plugins, and SaveToIni leaves it out of
        // local.ini.
        p->Removed = true;
        if (save())
            AskRestart(rsrestart);
    }
}

void TpluginsForm::BitBtn_addpluginClick()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.caption = QStringLiteral("Open existing file");
    // The filter is pairs of a description and its pattern, all separated by "|".
    r.filter = QStringLiteral("Plugin (*.zip)|*.zip|All files (*)|*");
    r.initialDir = DialogFolder({});
    const QStringList files = FileDialog(r);
    if (files.isEmpty() || !PluginManager)
        return;
    QString error;
    // On refusal, the manager's message is shown in the Error box; on success, the restart is
    // offered.
    if (PluginManager->InstallFromZip(files.first(), configFolder(), &error))
        AskRestart(rsplin15);
    else
        MessageDlg(rserror, error, mtError, mbOK);
}

void TpluginsForm::plugins_listDblClick()
{
    const QString name = selectedName();
    T_plugin *p = PluginManager && !name.isEmpty() ? PluginManager->FindByName(name) : nullptr;
    if (!p)
        return;
    // The start-up form when there is one, else one for this call.
    std::unique_ptr<TplugindetailsForm> own;
    // A start-up form with that name is reused. Otherwise own holds a form parented to this dialog
    // and deletes it when the method returns.
    auto *details = qobject_cast<TplugindetailsForm *>(StartupForm(QStringLiteral("plugindetailsForm")));
    if (!details) {
        own = std::make_unique<TplugindetailsForm>(this);
        details = own.get();
    }
    details->ShowPlugin(*p);
    ExecDialog(*details);
}

void TpluginsForm::helpbtnClick()
{
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("Plugins.html"));
}

void TpluginsForm::AskRestart(const QString &message)
{
    if (MessageDlg(rsinfo, message, mtInformation, mbYes | mbNo) != mrYes)
        return;
    // This dialog closes first, then the main window is closed for the restart.
    accept();
    // The parent's top-level window is passed, or nullptr when the dialog has no parent.
    TMainIDE::CloseForRestart(parentWidget() ? parentWidget()->window() : nullptr);
}
