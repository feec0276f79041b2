// The find dialog: files by a name pattern in the current folder, its
// subfolders, Octave's load path or a chosen folder, optionally holding a
// text; the results open, import, run or show like the panel's files.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TsearcherForm; }
class QComboBox;
class QMenu;
class QTreeWidget;

// The history of a combo box: text moved or put on top; auto-completion on.
void PushComboHistory(QComboBox *combo, const QString &text);
// Appends folder to the scope list unless it is there, and selects it.
void AddCustomFolder(QComboBox *combo, const QString &folder);

class TsearcherForm : public QDialog
{
    Q_OBJECT
public:
    explicit TsearcherForm(QWidget *parent = nullptr);
    ~TsearcherForm() override;

    bool CancelRequested = false;
    // The current folder of scopes 0 and 1; set before the dialog is shown.
    QString SearchFolder;

    QComboBox *SearchForCombo() const;
    QComboBox *SearchInCombo() const;
    QComboBox *FindTextCombo() const;
    QTreeWidget *resultslist() const;
    QMenu *PopupMenu1();
    bool Searching() const { return m_searching; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void findtextCheckChange();
    void ToggleBox1Change();
    void SearchInComboChange(int index);

    QString SelectedFilePath() const;
    QStringList CollectSelectedPaths() const;
    void OpenSelectedFile();
    void ImportSelectedFile();
    void OSOpenSelected();
    void ShowSelectedContents();
    // The File menu's Import: a text file chosen in an open dialog.
    static void ImportFromFile();

signals:
    // A result to open by its kind, as the current-folder panel opens files.
    void openPathRequested(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormCreate();
    void setSearching(bool on);
    std::unique_ptr<Ui::TsearcherForm> ui;
    QMenu *m_popup = nullptr;
    bool m_searching = false;
    bool m_closeAfterSearch = false;
};
