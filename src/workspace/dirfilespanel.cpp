// The Current Folder panel: the files of Octave's current folder and the
// actions on them (open by kind, run, help, new, delete, rename, path,
// clipboard, archives, find in files).
#include "workspace/dirfilespanel.h"

#include "core/actionstate.h"
#include "core/dialogfolder.h"
#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/dialogseam.h"
#include "core/gui/qtcolor.h"
#include "core/tcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "widgets/startupforms.h"
#include "widgets/inputbox.h"
#include "widgets/questionbox.h"
#include "workspace/filearchives.h"
#include "workspace/fileclipboardui.h"
#include "workspace/filepropertiesform.h"
#include "workspace/folderwalk.h"
#include "workspace/findinfilesform.h"
#include "workspace/filelistview.h"
#include "workspace/contentsviewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPalette>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// Handed to QuestionDialogEx with each delete question; being a global, it holds for every delete
// of the run.
bool DeleteQuestionDontShow = false;

namespace {

bool askYesNo(const QString &caption, const QString &text)
{
    // Only an explicit Yes gives true; any other result, closing the box included, counts as No.
    return MessageDlg(caption, text, mtConfirmation, mbYes | mbNo) == mrYes;
}

void errorBox(const QString &text)
{
    MessageDlg(rserror, text, mtError, mbOK);
}

// Leaves out the folders addpath would split at ":" and tells the user.
QStringList withoutPathSeparatorFolders(QStringList folders)
{
    // TakePathSeparatorFolders takes the refused folders out of this copy and returns them; the
    // caller's list is untouched, and one box names all the refused ones.
    const QStringList refused = TakePathSeparatorFolders(folders);
    if (!refused.isEmpty())
        errorBox(PathSeparatorFoldersText(refused));
    return folders;
}

} // namespace

// ---- commands that need no panel ------------------------------------------------

void SendGoUpCommand()
{
    // Flagged like the CD_goup action bound in BindActions, which sends the same command.
    SendOctaveCommandFlagged(QStringLiteral("cd .."), true);
}

void ChooseFolderAndChangeDir()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Folder;
    // The dialog starts from DialogFolder for Octave's current folder; a cancelled dialog or an
    // empty first choice changes nothing.
    request.initialDir = DialogFolder({CurrentOctaveDir});
    const QStringList chosen = FileDialog(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    ChangeOctaveDir(chosen.first(), true);
}

void AddCurrentFolderToPath()
{
    // With no current folder there is nothing to add.
    if (CurrentOctaveDir.isEmpty())
        return;
    const QString command = AddCurrentFolderCommand(CurrentOctaveDir);
    // An empty command means the folder was refused; the user gets the same text a refused
    // selection gets.
    if (command.isEmpty()) {
        errorBox(PathSeparatorFoldersText({CurrentOctaveDir}));
        return;
    }
    SendOctaveCommand(command);
}

void SendAddPathList(const QStringList &folders)
{
    const QString command = AddPathCommand(withoutPathSeparatorFolders(folders));
    // When AddPathCommand returns an empty command nothing is sent.
    if (!command.isEmpty())
        SendOctaveCommand(command);
}

// ---- the panel ----------------------------------------------------------------

TDirFilesFrame::TDirFilesFrame(QWidget *parent) : TVexmiraFrame(parent)
{
    setObjectName(QStringLiteral("DirFilesFrame"));
    setWindowTitle(rsdirlist);
    // The file list does not exist yet, so only the background palette is set here; CreateFileList
    // calls this again.
    NoticeSettings();
    // Without this the Window colour set in NoticeSettings would not be painted.
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dirlistToolBar = new QToolBar(this);
    dirlistToolBar->setObjectName(QStringLiteral("dirlistToolBar"));
    dirlistToolBar->setIconSize(QSize(16, 16));
    dirlistToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tool bar is layout item 0 and the status bar item 1; CreateFileList later inserts the
    // list between them.
    layout->addWidget(dirlistToolBar);
    variablelistStatus = new QStatusBar(this);
    variablelistStatus->setObjectName(QStringLiteral("variablelistStatus"));
    variablelistStatus->setSizeGripEnabled(false);
    layout->addWidget(variablelistStatus);
    Popup_files = new QMenu(this);
    // The menu stays empty until buildToolBarAndPopup fills it.
    Popup_files->setObjectName(QStringLiteral("Popup_files"));
}

void TDirFilesFrame::CreateFileList()
{
    // A second call does nothing, so the list is made once.
    if (filelist)
        return;
    filelist = new TmyFilelist(this);
    filelist->setObjectName(QStringLiteral("filelist"));
    filelist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    filelist->setSelectionBehavior(QAbstractItemView::SelectRows);
    filelist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    filelist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(filelist, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // An empty menu, before BindActions has built it, is not shown.
        if (!Popup_files->isEmpty())
            Popup_files->popup(filelist->viewport()->mapToGlobal(at));
    });
    // A double click or Enter on the list opens the selection as LoadSelected does.
    connect(filelist, &TmyFilelist::openRequested, this, &TDirFilesFrame::LoadSelected);
    // Now that the list exists, it takes the editor colours too.
    NoticeSettings();
    // Between the tool bar and the status bar, taking the room there is.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, filelist, 1);
}

void TDirFilesFrame::NoticeSettings()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(Background_color));
    setPalette(p);
    if (filelist)
        ApplyEditorColours(filelist);
}

void TDirFilesFrame::buildToolBarAndPopup()
{
    // Actions are looked up by name; a name with no action is skipped, so the tool bar and menu
    // show only what exists.
    auto action = [](const char *name) { return FindAction(QLatin1String(name)); };
    // Clearing first lets the build run again without doubling the buttons.
    dirlistToolBar->clear();
    for (const char *name : {"DF_refresh", "|", "DF_goup", "DF_NavigateToFolder", "|", "DF_Newfolder",
                             "DF_createNewScript", "|", "DF_addtoPaths", "DF_SearchinFiles"}) {
        // "|" marks a separator.
        if (name[0] == '|')
            dirlistToolBar->addSeparator();
        else if (QAction *a = action(name))
            dirlistToolBar->addAction(a);
    }

    Popup_files->clear();
    auto add = [&](QMenu *menu, const char *name) {
        if (QAction *a = action(name))
            menu->addAction(a);
    };
    for (const char *name : {"DF_RunScript", "DF_load", "DF_OSrun", "DF_ViewHelp", "Df_showcontents", "DF_import"})
        add(Popup_files, name);
    // The contents view becomes the menu's default action; if no such action is found there is no
    // default.
    Popup_files->setDefaultAction(action("Df_showcontents"));
    Popup_files->addSeparator();
    add(Popup_files, "DF_Newfolder");
    add(Popup_files, "DF_createNewScript");
    Popup_files->addSeparator();
    for (const char *name : {"df_cut", "df_copy", "df_paste"})
        add(Popup_files, name);
    Popup_files->addSeparator();
    // Both submenus are made anew on each build, after the clear above.
    QMenu *compress = Popup_files->addMenu(QStringLiteral("Compress"));
    compress->setObjectName(QStringLiteral("Compress"));
    add(compress, "DF_zip");
    add(compress, "DF_tar");
    add(Popup_files, "DF_rename");
    add(Popup_files, "DF_delete");
    Popup_files->addSeparator();
    QMenu *addToPath = Popup_files->addMenu(QStringLiteral("Add to path"));
    addToPath->setObjectName(QStringLiteral("Addtopath"));
    addToPath->menuAction()->setToolTip(QStringLiteral("Add to Octave search paths"));
    addToPath->menuAction()->setStatusTip(QStringLiteral("Add to Octave search paths"));
    add(addToPath, "DF_addSelectedTopaths");
    add(addToPath, "DF_addselectedwithSubFolders");
    add(Popup_files, "DF_Showfilepropertes");
}

void TDirFilesFrame::BindActions()
{
    // The CD_ actions need no panel state and act on Octave's folder directly.
    Bind("CD_gotohome", [] { ChangeOctaveDir(Startup_directory, true); });
    Bind("CD_goup", [] { SendOctaveCommandFlagged(QStringLiteral("cd .."), true); });

    Bind("DF_refresh", [this] { RefreshFiles(); });
    Bind("DF_goup", [] { SendGoUpCommand(); });
    Bind("DF_NavigateToFolder", [] { ChooseFolderAndChangeDir(); });
    Bind("DF_Newfolder", [this] { CreateNewFolder(); });
    Bind("DF_createNewScript", [this] { CreateNewScript(); });
    Bind("DF_addtoPaths", [] { AddCurrentFolderToPath(); });
    Bind("DF_addSelectedTopaths", [this] { AddSelectedToPath(false); });
    Bind("DF_addselectedwithSubFolders", [this] { AddSelectedToPath(true); });
    Bind("DF_delete", [this] { DeleteSelected(); });
    Bind("DF_rename", [this] { RenameSelected(); });
    Bind("DF_Showfilepropertes", [this] { ShowProperties(); });
    Bind("DF_OSrun", [this] { OSRunSelected(); });
    Bind("Df_showcontents", [this] { ShowContents(); });
    Bind("DF_import", [this] { ImportSelected(); });
    Bind("DF_load", [this] { LoadSelected(); });
    Bind("DF_RunScript", [this] { RunSelectedScript(); });
    Bind("DF_ViewHelp", [this] { ViewHelp(); });
    Bind("df_cut", [this] { CutSelected(); });
    Bind("df_copy", [this] { CopySelected(); });
    Bind("df_paste", [this] { PasteIntoFolder(); });
    Bind("DF_zip", [this] { ZipSelected(); });
    Bind("DF_tar", [this] { TarSelected(); });
    Bind("DF_SearchinFiles", [this] { SearchInFiles(); });

    // The SF_ actions go to whichever search form searcher() finds or makes at the time of the
    // click.
    Bind("SF_loadopen", [this] { searcher()->OpenSelectedFile(); });
    Bind("SF_import", [this] { searcher()->ImportSelectedFile(); });
    Bind("SF_OSExecute", [this] { searcher()->OSOpenSelected(); });
    Bind("SF_ShowContents", [this] { searcher()->ShowSelectedContents(); });
    Bind("SF_importFromFile", [] { TsearcherForm::ImportFromFile(); });

    // Built last, from the actions found by name.
    buildToolBarAndPopup();
}

void TDirFilesFrame::FillActionState(TActionState &state) const
{
    // Before the list exists no file is reported as selected.
    if (!filelist)
        return;
    const int count = filelist->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *row = filelist->topLevelItem(i);
        // One entry per selected top-level row, in list order, with its caption and full path.
        if (row->isSelected())
            state.SelectedFiles.append(TActionStateFile{row->text(0), filelist->ItemFullPath(row)});
    }
}

// ---- the list -------------------------------------------------------------------

void TDirFilesFrame::RefreshFiles()
{
    ShowFolder(CurrentOctaveDir);
}

void TDirFilesFrame::FileInPlace(const QString &fileName)
{
    // The folder part is everything before the last '/'. max(slash, 1) keeps the root: "/a.m" has
    // slash 0 and gives "/". A name without '/' never refreshes.
    const int slash = int(fileName.lastIndexOf(QLatin1Char('/')));
    if (slash >= 0 && !CurrentOctaveDir.isEmpty() && SameFolder(fileName.left(std::max(slash, 1)), CurrentOctaveDir))
        RefreshFiles();
}

void TDirFilesFrame::ShowFolder(const QString &folder)
{
    // Before CreateFileList this does nothing.
    if (!filelist)
        return;
    filelist->RefreshFileList(folder);
    // The date and time do not fit the narrow first width: the column grows
    // to show them whole (never shrinks below what the user made it).
    constexpr int ModifiedColumn = 3;
    // Example: the user made the column 150 wide; contents needing 120 shrink it to 120 and it is
    // set back to 150, contents needing 180 leave it at 180.
    const int before = filelist->columnWidth(ModifiedColumn);
    filelist->resizeColumnToContents(ModifiedColumn);
    if (filelist->columnWidth(ModifiedColumn) < before)
        filelist->setColumnWidth(ModifiedColumn, before);
}

QStringList TDirFilesFrame::GetSelectedPaths() const
{
    return filelist ? filelist->SelectedPaths() : QStringList();
}

// Column 0 of the top-level rows, in list order; with selectedOnly false every row is taken.
QStringList TDirFilesFrame::selectedRowCaptions(bool selectedOnly) const
{
    QStringList out;
    if (!filelist)
        return out;
    const int count = filelist->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (!selectedOnly || filelist->topLevelItem(i)->isSelected())
            out << filelist->topLevelItem(i)->text(0);
    return out;
}

QStringList TDirFilesFrame::SelectedCaptions() const { return selectedRowCaptions(true); }
QStringList TDirFilesFrame::AllCaptions() const { return selectedRowCaptions(false); }

bool TDirFilesFrame::FilterAvailableFiles(QStringList &paths, TAvailability rule)
{
    // TakeUnavailablePaths takes from paths the entries that fail the rule and returns them; when
    // none fail there is no question.
    const QStringList taken = TakeUnavailablePaths(paths, rule);
    if (taken.isEmpty())
        return true;
    const QString k = QString::number(taken.size());
    // First question: whether to list the taken entries, shown together in one box.
    if (askYesNo(rsquestion, FormatStr(rsfilenotavailshow, {k})))
        MessageDlg(QCoreApplication::applicationName(), taken.join(QLatin1Char('\n')), mtCustom, mbOK);
    // Second question: whether to go on. Example: 3 of 5 taken, k is "3", and a Yes goes on with
    // the other 2; if all were taken even a Yes gives false.
    return askYesNo(rsquestion, FormatStr(rsfilenotavail, {k})) && !paths.isEmpty();
}

// ---- open, run, help --------------------------------------------------------------

void TDirFilesFrame::LoadSelected()
{
    const QStringList paths = GetSelectedPaths();
    // Only a single selection is opened; several selected entries are ignored.
    if (paths.size() == 1)
        OpenPath(paths.first());
}

void TDirFilesFrame::OpenPath(const QString &path)
{
    // Also reached from the search form through openPathRequested.
    const TOpenDecision d = OpenKindOf(path);
    switch (d.Kind) {
    case TOpenKind::Folder:
        // A folder becomes Octave's current folder and the variables are asked for again.
        ChangeOctaveDir(path);
        RequestVariables();
        break;
    case TOpenKind::DataFile:
        // Recorded before the load starts.
        LoadFileName = path;
        LoadVariablesFromFile(path, d.LoadOption);
        break;
    case TOpenKind::Script:
        // The script and text hooks may be unset; then nothing opens.
        if (OpenScriptInEditor)
            OpenScriptInEditor(path);
        break;
    case TOpenKind::Text:
        if (VariableCommandHooks.OpenImportFile)
            VariableCommandHooks.OpenImportFile(path, QStringLiteral(" "));
        break;
    case TOpenKind::Nothing:
        break;
    }
}

void TDirFilesFrame::ViewHelp()
{
    const QStringList captions = SelectedCaptions();
    if (captions.size() != 1)
        return;
    // Help is asked by the row's caption, not its full path, and only for one selection; an empty
    // command is not sent.
    const QString command = ViewHelpCommand(captions.first());
    if (!command.isEmpty())
        SendOctaveCommand(command);
}

void TDirFilesFrame::RunSelectedScript()
{
    const QStringList paths = GetSelectedPaths();
    // Exactly one selection runs.
    if (paths.size() != 1)
        return;
    const TOctaveCommand c = RunScriptCommand(paths.first());
    // The user runs a file of the folder, as typing its name would.
    if (!c.Text.isEmpty())
        SendUserText(c.Text);
}

// ---- new, delete, rename -----------------------------------------------------------

void TDirFilesFrame::CreateNewFolder()
{
    QString answer;
    // Cancel or an empty name ends the call before anything is made.
    if (AskText(answer, rsquestion, rscreatefoldercaption, rsnewfolder) != mrOk || answer.isEmpty())
        return;
    QString reason;
    // Made in Octave's current folder; only a created folder refreshes the list.
    switch (CreateNewFolderIn(CurrentOctaveDir, answer, nullptr, &reason)) {
    case TCreateResult::Exists: errorBox(rsfolderexist); break;
    // The system's reason follows, as a rename gives it.
    case TCreateResult::Failed: errorBox(rscannotcreatefolder + QLatin1Char('\n') + reason); break;
    case TCreateResult::BadName: errorBox(rscannotcreatefolder + QStringLiteral(": ") + rsfoldernotonename); break;
    case TCreateResult::Created: RefreshFiles(); break;
    }
}

void TDirFilesFrame::CreateNewScript()
{
    QString answer;
    if (AskText(answer, rsquestion, rscreatefilecaption, rsdefaultnewfile) != mrOk || answer.isEmpty())
        return;
    QString why;
    switch (CreateNewScriptIn(CurrentOctaveDir, answer, nullptr, &why)) {
    case TCreateResult::Exists: errorBox(rsfileexist); break;
    // A script's name is never refused as a folder's is: what cannot be
    // made fails at the open.
    case TCreateResult::BadName:
    // Both results share one file error box carrying the reason CreateNewScriptIn gave.
    case TCreateResult::Failed: ShowFileIOError(QStringLiteral("EFCreateError"), why); break;
    case TCreateResult::Created: RefreshFiles(); break;
    }
}

void TDirFilesFrame::DeleteSelected()
{
    QStringList paths = GetSelectedPaths();
    if (paths.isEmpty())
        return;
    // Whatever the file system holds can be removed, a dangling link too.
    if (!FilterAvailableFiles(paths, TAvailability::Present))
        return;
    // The question can be switched off through DeleteQuestionDontShow; anything but OK keeps every
    // file.
    if (QuestionDialogEx(DeleteQuestionText(paths), DeleteQuestionDontShow, true) != mrOk)
        return;
    // DeletePaths returns the paths it could not remove; these are listed by their shown names,
    // and the list is refreshed even after a partial failure.
    const QStringList failed = DeletePaths(paths);
    if (!failed.isEmpty())
        MessageDlg(rsinfo, rsfollowcannotdeletefile + QLatin1Char('\n') + ShownNames(failed).join(QLatin1Char('\n')) + QLatin1Char('\n'),
                   mtInformation, mbOK);
    RefreshFiles();
}

void TDirFilesFrame::RenameSelected()
{
    const QStringList paths = GetSelectedPaths();
    if (paths.isEmpty())
        return;
    // Only the first selected path is renamed; the prompt starts with the first selected caption.
    const QString caption = SelectedCaptions().first();
    QString answer;
    if (AskText(answer, rsrenamecaption, rsrenameprompt, caption) != mrOk)
        return;
    QString reason;
    if (RenameEntry(paths.first(), answer, &reason))
        RefreshFiles();
    else
        errorBox(rserror120 + QLatin1Char('\n') + reason);
}

// ---- properties, system, import, contents ----------------------------------------

void TDirFilesFrame::ShowProperties()
{
    const QStringList paths = GetSelectedPaths();
    // One selected file only; a folder shows no properties.
    if (paths.size() == 1 && IsExistingFile(paths.first()))
        ShowFileProperties(paths.first(), window());
}

void TDirFilesFrame::OSRunSelected()
{
    const QStringList paths = GetSelectedPaths();
    // PathExists lets a single folder open in the system too, unlike ShowProperties.
    if (paths.size() == 1 && PathExists(paths.first()))
        OpenUrlExternally(paths.first());
}

void TDirFilesFrame::ImportSelected()
{
    const QStringList paths = GetSelectedPaths();
    // No selection or several fall back to the import dialog with its own file choice.
    if (paths.size() != 1) {
        TsearcherForm::ImportFromFile();
        return;
    }
    const QString &p = paths.first();
    // A single folder or a file that is not text gives nothing.
    if (!IsExistingFolder(p) && IsTextFile(p) && VariableCommandHooks.OpenImportFile)
        VariableCommandHooks.OpenImportFile(p, QStringLiteral(" "));
}

void TDirFilesFrame::ShowContents()
{
    QStringList paths = GetSelectedPaths();
    // Only the paths left after the availability check reach the viewer.
    if (paths.isEmpty() || !FilterAvailableFiles(paths, TAvailability::Openable))
        return;
    ShowFileContents(paths);
}

// ---- Octave's path -------------------------------------------------------------------

void TDirFilesFrame::AddSelectedToPath(bool withSubfolders)
{
    const QStringList paths = GetSelectedPaths();
    if (paths.isEmpty())
        return;
    QStringList folders;
    for (const QString &p : paths)
        if (EntryTypeOf(p) == TEntryType::Folder)
            folders << p;
    // Entries that are not folders are dropped; the user is asked only when there were any, and a
    // No ends the call.
    if (folders.size() != paths.size() && !askYesNo(rswarning, rsnotfolderexist))
        return;
    if (!withSubfolders) {
        SendAddPathList(folders);
        return;
    }
    QStringList below;
    // CollectSubfolderTree appends every folder below each selected one.
    for (const QString &f : folders)
        CollectSubfolderTree(f, below);
    // Example: 2 folders with 5 folders below them give "7" in the question.
    const QString count = QString::number(folders.size() + below.size());
    if (!askYesNo(rsquestion, FormatStr(rsnopathswillbeadded, {count})))
        return;
    // Two commands: the selected folders first, then all those below them.
    SendAddPathList(folders);
    SendAddPathList(below);
}

// ---- clipboard -------------------------------------------------------------------------

QSize TDirFilesFrame::minimumSizeHint() const
{
    QSize least = TVexmiraFrame::minimumSizeHint();
    // Never narrower than the tool bar asks, so its buttons are not cut off.
    if (dirlistToolBar)
        least.setWidth(std::max(least.width(), dirlistToolBar->sizeHint().width()));
    return least;
}

bool TDirFilesFrame::EditCommand(TEditCommand command)
{
    QWidget *focus = EditFocus();
    // Only a focus on the list or inside it is handled here; otherwise the command is declined
    // with false.
    if (!filelist || !focus || (focus != filelist && !filelist->isAncestorOf(focus)))
        return false;
    switch (command) {
    case TEditCommand::Cut: CutSelected(); break;
    case TEditCommand::Copy: CopySelected(); break;
    case TEditCommand::Paste: PasteIntoFolder(); break;
    case TEditCommand::SelectAll: filelist->selectAll(); break;
    // Undo and Redo are taken but do nothing.
    case TEditCommand::Undo:
    case TEditCommand::Redo: break;
    }
    return true;
}

TEditAbility TDirFilesFrame::EditAbilityHere(const QWidget *focus) const
{
    // Outside the list the base class answers.
    if (!filelist || !focus || (focus != filelist && !filelist->isAncestorOf(focus)))
        return TVexmiraFrame::EditAbilityHere(focus);
    TEditAbility a;
    // Cut and Copy need a selection; Paste and Select All are always offered.
    a.Cut = a.Copy = !filelist->selectedItems().isEmpty();
    a.Paste = a.SelectAll = true;
    return a;
}

void TDirFilesFrame::CutSelected()
{
    QString why;
    // The false marks a cut rather than a copy; the clipboard code supplies the reason on failure.
    if (!PutFilesOnClipboard(GetSelectedPaths(), false, why))
        errorBox(why);
}

void TDirFilesFrame::CopySelected()
{
    QString why;
    if (!PutFilesOnClipboard(GetSelectedPaths(), true, why))
        errorBox(why);
}

void TDirFilesFrame::PasteIntoFolder()
{
    // Without a current folder there is nowhere to paste.
    if (CurrentOctaveDir.isEmpty())
        return;
    QStringList read;
    QString why;
    if (!PasteFiles(read, CurrentOctaveDir, why))
        errorBox(why);
    // Refreshed even after a failure, so whatever was pasted shows.
    RefreshFiles();
}

// ---- archives ----------------------------------------------------------------------------

void TDirFilesFrame::showArchiveCounts(int folders, int files)
{
    variablelistStatus->showMessage(ArchiveCountText(folders, files));
}

void TDirFilesFrame::ZipSelected()
{
    const QStringList selected = GetSelectedPaths();
    if (selected.isEmpty())
        return;
    // While the selection is walked, the counts found so far appear in the status bar.
    const TArchiveSelection sel = CollectArchiveSelection(
        selected, QStringLiteral(".zip"), [this](int folders, int files) { showArchiveCounts(folders, files); });
    QStringList files = sel.Files;
    // Unreadable files can be left out; a refusal clears the status message and writes nothing.
    if (!FilterAvailableFiles(files, TAvailability::Openable)) {
        variablelistStatus->clearMessage();
        return;
    }
    // Only the entries whose path survived the availability check are written.
    const QSet<QString> available(files.cbegin(), files.cend());
    QVector<TArchiveEntry> entries;
    for (const TArchiveEntry &e : std::as_const(sel.Entries))
        if (available.contains(e.Path))
            entries << e;
    // Set before writing, since ZipProgress builds each message from it.
    ZipName = ZipDisplayName(UniqueZipName(sel.ArchiveName), CurrentOctaveDir);
    const TArchiveResult r =
        WriteArchive(TArchiveKind::Zip, sel.ArchiveName, entries, [this](double percent) { ZipProgress(percent); });
    if (!r.Ok)
        errorBox(r.ErrorText);
    RefreshFiles();
    variablelistStatus->clearMessage();
}

void TDirFilesFrame::ZipProgress(double percent)
{
    variablelistStatus->showMessage(ZipProgressText(ZipName, percent));
    // The status repaints while writing; the user's input waits, so nothing
    // can start another action on the files being packed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TDirFilesFrame::TarSelected()
{
    const QStringList selected = GetSelectedPaths();
    if (selected.isEmpty())
        return;
    const TArchiveSelection sel = CollectArchiveSelection(
        selected, QStringLiteral(".tar"), [this](int folders, int files) { showArchiveCounts(folders, files); });
    // Every collected entry is written, with no availability question and no progress messages.
    const TArchiveResult r = WriteArchive(TArchiveKind::Tar, sel.ArchiveName, sel.Entries);
    if (!r.Ok)
        errorBox(r.ErrorText);
    RefreshFiles();
    // Cleared at the end whatever the result.
    variablelistStatus->clearMessage();
}

// ---- find in files ----------------------------------------------------------------------

TsearcherForm *TDirFilesFrame::searcher()
{
    // The start-up search form is preferred; otherwise the panel makes its own once, on its
    // window, and reuses it.
    auto *form = qobject_cast<TsearcherForm *>(StartupForm(QStringLiteral("searcherForm")));
    if (!form) {
        if (!m_ownSearcher)
            m_ownSearcher = new TsearcherForm(window());
        form = m_ownSearcher;
    }
    // UniqueConnection keeps repeated calls from connecting twice, so a file opened from the
    // results reaches OpenPath once.
    connect(form, &TsearcherForm::openPathRequested, this, &TDirFilesFrame::OpenPath, Qt::UniqueConnection);
    return form;
}

void TDirFilesFrame::SearchInFiles()
{
    TsearcherForm *form = searcher();
    // The search starts in Octave's current folder, set before the modal dialog shows.
    form->SearchFolder = CurrentOctaveDir;
    ExecDialog(*form);
}
