// The Package Details dialog: the sixteen fields of one package.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TpackageinfoForm;
}

class TpackageinfoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TpackageinfoForm(QWidget *parent = nullptr);
    ~TpackageinfoForm() override;

    // Fills the labels from the package's fields (in reply order).
    void ShowPackage(const QStringList &fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TpackageinfoForm> ui;
};
