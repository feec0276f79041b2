// The Paths dialog: Octave's load path as the helper reports it, with
// adding, removing and pruning folders and the user's own path list.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TPathsform;
}
class QMenu;
class QAction;

class TPathsform : public QDialog
{
    Q_OBJECT
public:
    explicit TPathsform(QWidget *parent = nullptr);
    ~TPathsform() override;

    // Fills the list from a Vexmira_PathList reply and shows the dialog
    // (refilled in place when it is already showing).
    void ReadPathListFile(const QString &fileName);

    void AddClick();
    void UpdatePathsClick();
    void RefreshClick();
    void RemoveClick();
    void BrokenDirectoriesClick();
    void SetToCurrentDirectoryClick();
    void OsOpenClick();
    void directorylistDblClick();
    void directorylistColumnClick();
    void helpbtnClick();

    QMenu *PopupMenu() const { return m_popup; }

private:
    QString selectedFolder() const;
    void updatePopup();

    std::unique_ptr<Ui::TPathsform> ui;
    QMenu *m_popup;
    QAction *m_remove;
    QAction *m_osOpen;
    QAction *m_setCurrent;
    bool m_sortAscending = false;
};
