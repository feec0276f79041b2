// The Package Installation dialog: the package file and the install options.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TPackageinstallationaskForm;
}

class TPackageinstallationaskForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPackageinstallationaskForm(QWidget *parent = nullptr);
    ~TPackageinstallationaskForm() override;

    QString PackageFile() const;
    bool CheckDependencies() const;
    bool Global() const;    // "Globally" chosen; no choice counts as locally
    bool AutoLoad() const;  // "Automatically Load" chosen
    bool Verbose() const;
    void BrowseClick();

private:
    std::unique_ptr<Ui::TPackageinstallationaskForm> ui;
};
