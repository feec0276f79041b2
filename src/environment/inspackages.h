// The Installed Packages dialog: the packages Octave reports, with
// install, remove, load, unload, details and the functions browser.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>
#include <memory>

namespace Ui {
class Tinspackages;
}
class QMenu;
class QAction;

class Tinspackages : public QDialog
{
    Q_OBJECT
public:
    explicit Tinspackages(QWidget *parent = nullptr);
    ~Tinspackages() override;

    // Fills the list from a Vexmira_PckList reply and shows the dialog
    // (not modal; brought to the front when already showing).
    void ReadPackageListFile(const QString &fileName);

    void InstallClick();
    void RefreshClick();
    void UninstallClick();
    void PackageFunctionsClick();
    void LoadClick(bool load);
    void packagesDblClick();
    void helpbtnClick();

    QMenu *PopupMenu() const { return m_popup; }
    // The fields of the selected row; empty when none is selected.
    QStringList SelectedPackage() const;

signals:
    // Lines for the console panel's text.
    void ConsoleLinesWanted(const QStringList &lines);

private:
    void selectionChanged();

    std::unique_ptr<Ui::Tinspackages> ui;
    QMenu *m_popup;
    QVector<QAction *> m_rowActions;
};

// The picture of a package wherever one is listed.
inline const QString PackagePicture = QStringLiteral("package-x-generic");

// The package chosen for the functions browser (trimmed).
extern QString SelectedPackageName;
