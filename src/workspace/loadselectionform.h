// The "Load Selection" dialog: the variables of a data file, ticked for
// loading, and the one load command for the ticked ones.
#pragma once

#include "core/messageserver.h"

#include <QDialog>
#include <QVector>
#include <memory>

namespace Ui {
class TloadselectionFrm;
}
class QTreeWidgetItem;

// "Dont show this dialog anymore" was ticked when the dialog was last
// confirmed; this run only.
extern bool LoadSelectionDontShow;

class TloadselectionFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TloadselectionFrm(QWidget *parent = nullptr);
    ~TloadselectionFrm() override;

    // Empties the list and fills it with a data file's variables, none
    // ticked; the load then reads from that file with that option.
    void Fill(const QString &fileName, const QString &option, const QVector<TLoadVarsEntry> &entries);
    QVector<bool> Marks() const;
    void SetMark(int row, bool marked);

    // Asks before replacing workspace variables, then sends the load of
    // the ticked variables; nothing when none is ticked or No is chosen.
    void LoadSelectedVariables(bool awaitsPrompt = false);
    // Ticks every variable, sets the command-pending flag and loads.
    void SelectallVariablesAndLoad();

    // The reply handler: with "Dont show" set loads all at once, else
    // shows the dialog; run from the event loop, never inside the
    // socket's own signal.
    void ShowForReply(const QString &fileName, const QString &option, const QVector<TLoadVarsEntry> &entries);

    void okbtnClick();
    void cancelbtnClick();
    void CheckBox1Change();
    void varlistDblClick(QTreeWidgetItem *item);

private:
    std::unique_ptr<Ui::TloadselectionFrm> ui;
    QString m_fileName;
    QString m_option;
    QVector<TLoadVarsEntry> m_entries;
};

// Installs the dialog as the handler of the data-file variable lists; each
// list loads from the file its reply names (LoadFileName and
// LoadFileFormat when it names none).
void InstallLoadSelectionHandler(TloadselectionFrm *dialog);
