// The Plugins dialog (list, install, enable, disable, remove) and the
// Plugin Details dialog.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TpluginsForm;
class TplugindetailsForm;
}
class T_plugin;

class TplugindetailsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TplugindetailsForm(QWidget *parent = nullptr);
    ~TplugindetailsForm() override;
    void ShowPlugin(const T_plugin &plugin);
    void o8Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TplugindetailsForm> ui;
};

class TpluginsForm : public QDialog
{
    Q_OBJECT
public:
    // Creates PluginManager from local.ini when there is none yet.
    explicit TpluginsForm(QWidget *parent = nullptr);
    ~TpluginsForm() override;

    void BitBtn_RefreshClick();
    void BitBtn_enableClick();
    void BitBtn_disableClick();
    void BitBtn_remClick();
    void BitBtn_addpluginClick();
    void plugins_listDblClick();
    void helpbtnClick();
    // Yes sets RestartRequested and closes the main window.
    void AskRestart(const QString &message);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillList();
    void selectionChanged();
    QString selectedName() const;
    void setEnabledFlag(bool enabled);
    bool save();

    std::unique_ptr<Ui::TpluginsForm> ui;
};
