// The Current Folder panel: the files of Octave's current folder and the
// actions on them (open by kind, run, help, new, delete, rename, path,
// clipboard, archives, find in files).
#pragma once

#include "core/gui/vexmiraframe.h"
#include "workspace/fileoperations.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QMenu;
class QStatusBar;
class QToolBar;
class TmyFilelist;
class TsearcherForm;

// The delete question's "Don't show anymore" was ticked; kept for the run.
extern bool DeleteQuestionDontShow;

class TDirFilesFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TDirFilesFrame(QWidget *parent = nullptr);

    // Creates the file list; the main window calls it once, right after
    // creating the panel.
    void CreateFileList();
    void BindActions() override;
    void FillActionState(TActionState &state) const override;
    // The window's Cut, Copy and Paste in the file list are its own: files
    // to and from the file clipboard, as its keys do.
    bool EditCommand(TEditCommand command) override;
    TEditAbility EditAbilityHere(const QWidget *focus) const override;
    // Never narrower than its tool bar with every button shown, as the
    // Scripts panel is never narrower than its status bar.
    QSize minimumSizeHint() const override;
    // The panel's and the list's colours, as the preferences left them.
    void NoticeSettings() override;

    TmyFilelist *filelist = nullptr;
    QToolBar *dirlistToolBar = nullptr;
    QStatusBar *variablelistStatus = nullptr;
    QMenu *Popup_files = nullptr;
    // The archive being written, as the zip progress names it ("./a.zip").
    QString ZipName;

    // Opens a script in the editor, or brings its tab forward when it is
    // open, and shows the Scripts panel. The scripts panel sets it; while
    // it is unset, opening a script does nothing.
    std::function<void(const QString &path)> OpenScriptInEditor;

    // Refills the list from Octave's current folder (after a change on disk).
    void RefreshFiles();
    // A file has just taken its place (a save, an export): refills the list
    // when it lies in Octave's current folder.
    void FileInPlace(const QString &fileName);
    // Shows the folder Octave reported.
    void ShowFolder(const QString &folder);

    // Full paths of the selected rows, in list order.
    QStringList GetSelectedPaths() const;
    // Captions of the selected rows, and of every row, in list order.
    QStringList SelectedCaptions() const;
    QStringList AllCaptions() const;
    // Takes out the paths that are not available and asks whether to go on
    // without them; false: stop.
    bool FilterAvailableFiles(QStringList &paths, TAvailability rule);

    // The single selected row by its kind; also double-click and Enter.
    void LoadSelected();
    // Opens a path by its kind: a folder becomes Octave's folder, a data
    // file is loaded, a script opens in the editor, text goes to the import.
    void OpenPath(const QString &path);
    void ViewHelp();
    void RunSelectedScript();
    void CreateNewFolder();
    void CreateNewScript();
    void DeleteSelected();
    void RenameSelected();
    void ShowProperties();
    void OSRunSelected();
    void AddSelectedToPath(bool withSubfolders);
    void ImportSelected();
    void ShowContents();
    void CutSelected();
    void CopySelected();
    void PasteIntoFolder();
    void ZipSelected();
    void TarSelected();
    // The zip writer's progress, 0 to 100.
    void ZipProgress(double percent);
    // The find dialog on the current folder.
    void SearchInFiles();
    // The start-up find dialog, or one of the panel's own without it.
    TsearcherForm *searcher();

private:
    void buildToolBarAndPopup();
    QStringList selectedRowCaptions(bool selectedOnly) const;
    void showArchiveCounts(int folders, int files);
    QPointer<TsearcherForm> m_ownSearcher;
};

// Octave's folder one level up (the command-pending flag set).
void SendGoUpCommand();
// A folder dialog, then Octave's folder changes to the folder chosen.
void ChooseFolderAndChangeDir();
// Adds Octave's current folder to the path through the helper request.
void AddCurrentFolderToPath();
// One addpath command for the folders; nothing for none. Folders holding
// the path separator are left out with an "Error" box.
void SendAddPathList(const QStringList &folders);
