// The Paths dialog.
#include "environment/pathsform.h"

#include "core/commandtable.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/executeoctavecommands.h"
#include "core/gui/dialogseam.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "environment/envreplies.h"
#include "environment/envstrings.h"
#include "mainwindow/mainide.h"
#include "widgets/icons.h"
#include "environment/envwidgets.h"
#include "ui_pathsform.h"

#include <algorithm>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

namespace {
// Brings the console frame forward after a path command is sent; without a main window it does
// nothing.
void showConsole()
{
    if (MainIDE)
        MainIDE->ShowFrame(rsconsole);
}

// addpath/rmpath, or the reason a folder cannot be sent.
bool sendPathCommand(const QString &folder, bool add)
{
    // Returns false after the error box, so a caller can go on with other folders.
    if (add ? AddOctavePath(folder) : RemoveOctavePath(folder))
        return true;
    MessageDlg(rserror, PathRefusedText(folder), mtError, mbOK);
    return false;
}

QTreeWidgetItem *folderRow(const QString &folder)
{
    // The new row belongs to the caller until the tree takes it in addTopLevelItems or
    // addTopLevelItem.
    auto *row = new QTreeWidgetItem(QStringList{folder});
    row->setIcon(0, RibbonIcon(QStringLiteral("folder")));
    return row;
}
}

TPathsform::TPathsform(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPathsform>())
{
    ui->setupUi(this);
    ApplyListColors(ui->directorylist);
    // Makes header clicks emit sectionClicked, which runs directorylistColumnClick.
    ui->directorylist->header()->setSectionsClickable(true);
    m_popup = new QMenu(this);
    m_popup->addAction(QStringLiteral("Add folders to list"), this, &TPathsform::AddClick)->setObjectName(QStringLiteral("MenuItem3"));
    m_popup->addAction(QStringLiteral("Refresh"), this, &TPathsform::RefreshClick)->setObjectName(QStringLiteral("MenuItem2"));
    m_remove = m_popup->addAction(QStringLiteral("Remove selected path"), this, &TPathsform::RemoveClick);
    m_remove->setObjectName(QStringLiteral("MenuItem1"));
    m_setCurrent = m_popup->addAction(QStringLiteral("Set to Current Directory"), this, &TPathsform::SetToCurrentDirectoryClick);
    m_setCurrent->setObjectName(QStringLiteral("MenuItem6"));
    m_osOpen = m_popup->addAction(QStringLiteral("OS open"), this, &TPathsform::OsOpenClick);
    m_osOpen->setObjectName(QStringLiteral("MenuItem5"));
    // updatePopup runs before each popup, so the three selection-dependent actions match the
    // selection at that moment.
    connect(ui->directorylist, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        updatePopup();
        m_popup->popup(ui->directorylist->viewport()->mapToGlobal(pos));
    });
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TPathsform::AddClick);
    connect(ui->BitBtn_updatepaths, &QPushButton::clicked, this, &TPathsform::UpdatePathsClick);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TPathsform::RemoveClick);
    connect(ui->BitBtn7, &QPushButton::clicked, this, &TPathsform::BrokenDirectoriesClick);
    connect(ui->helpbtn, &QPushButton::clicked, this, &TPathsform::helpbtnClick);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->directorylist, &QTreeWidget::itemDoubleClicked, this, &TPathsform::directorylistDblClick);
    connect(ui->directorylist->header(), &QHeaderView::sectionClicked, this, &TPathsform::directorylistColumnClick);
}

TPathsform::~TPathsform() = default;

void TPathsform::ReadPathListFile(const QString &fileName)
{
    QStringList folders;
    TReplyError error;
    // The helpers' folders are no user's business: removing the per-session
    // one would end every reply.
    const QStringList hidden{Scriptsfolder, AppSession ? AppSession->TempScriptsFolder() : QString()};
    // The reply is read before the list is touched: Missing returns quietly, and Error shows the
    // file error, so in both cases the old rows stay.
    const TReplyStatus status = ::ReadPathListFile(fileName, hidden, folders, &error);
    if (status == TReplyStatus::Missing)
        return;
    if (status == TReplyStatus::Error) {
        ShowFileIOError(error.ClassName, error.Message);
        return;
    }
    // Cleared only after a good reply, then refilled in one addTopLevelItems call.
    ui->directorylist->clear();
    QList<QTreeWidgetItem *> items;
    for (const QString &f : folders)
        items << folderRow(f);
    ui->directorylist->addTopLevelItems(items);
    ui->directorylist->resizeColumnToContents(0);
    // RefreshClick can run while the dialog is open; this check keeps that refill from opening the
    // dialog a second time.
    if (!isVisible())
        ExecDialog(*this);
}

QString TPathsform::selectedFolder() const
{
    const QTreeWidgetItem *item = ui->directorylist->currentItem();
    // A current item can remain after its selection is cleared; requiring isSelected makes that
    // case return an empty string, which every caller treats as no folder.
    return item && item->isSelected() ? item->text(0).trimmed() : QString();
}

void TPathsform::updatePopup()
{
    // Add folders and Refresh stay enabled; remove, OS open and set-current need a selected
    // folder.
    const bool selected = !selectedFolder().isEmpty();
    m_remove->setEnabled(selected);
    m_osOpen->setEnabled(selected);
    m_setCurrent->setEnabled(selected);
}

void TPathsform::AddClick()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Folder;
    r.caption = rsselectdir;
    const QStringList chosen = FileDialog(r);
    if (chosen.isEmpty())
        return;
    const QString folder = chosen.first().trimmed();
    // A chosen name that is not an existing folder is dropped without a message.
    if (!IsExistingFolder(folder))
        return;
    // A refused folder shows the reason and the dialog stays open.
    if (!FolderFitsOctavePath(folder)) {
        MessageDlg(rserror, PathRefusedText(folder), mtError, mbOK);
        return;
    }
    // Only Yes stores the folder in UserDirs, and only once (IndexOfFolder). Either answer adds it
    // to the session path below.
    if (MessageDlg(rsquestion, rsadduserpath, mtConfirmation, mbYes | mbNo) == mrYes) {
        // Stored, the name would come back as another folder's.
        if (HasLineBreak(folder))
            MessageDlg(rserror, rsuserpathlinebreak + QLatin1Char(' ') + rsuserpathsessiononly, mtError, mbOK);
        else if (IndexOfFolder(UserDirs, folder) < 0)
            UserDirs << folder;
    }
    // The dialog closes before the command, whatever the answer to the question above.
    accept();
    AddOctavePath(folder);
    showConsole();
}

void TPathsform::UpdatePathsClick()
{
    // Closes the dialog, then asks for a fresh path list.
    accept();
    RequestPathList();
}

void TPathsform::RefreshClick() { RequestPathList(); }

void TPathsform::RemoveClick()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    if (!FolderFitsOctavePath(folder)) {
        MessageDlg(rserror, PathRefusedText(folder), mtError, mbOK);
        return;
    }
    // The user sees ShownName(folder), but the compare and the command use the trimmed text from
    // the row.
    if (MessageDlg(rsquestion, rsdelpath + QStringLiteral("\r\n") + ShownName(folder), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Octave lists folders without the trailing separator they are stored with.
    for (int i = 0; i < UserDirs.size(); ++i) {
        // Only the first user entry that matches is offered for removal. The loop stops there
        // whatever the answer, and the folder leaves Octave's path either way.
        if (SameFolder(TrimBlanks(UserDirs.at(i)), folder)) {
            if (MessageDlg(rsquestion, rsdelpathuserpath, mtConfirmation, mbYes | mbNo) == mrYes)
                UserDirs.removeAt(i);
            break;
        }
    }
    RemoveOctavePath(folder);
    // The list is asked for again, so the dialog shows the path after the removal.
    RequestPathList();
}

void TPathsform::BrokenDirectoriesClick()
{
    QStringList missing;
    // Checks every row, not just the selection; names are trimmed as in selectedFolder.
    for (int i = 0; i < ui->directorylist->topLevelItemCount(); ++i) {
        const QString f = ui->directorylist->topLevelItem(i)->text(0).trimmed();
        if (!IsExistingFolder(f))
            missing << f;
    }
    if (missing.isEmpty()) {
        MessageDlg(rsinfo, rsalldirexist, mtInformation, mbOK);
        return;
    }
    // One confirmation covers all the missing folders; Cancel sends none of them.
    if (MessageDlg(rsquestion, rsfollowingdirdoesnotexit + QStringLiteral("\r\n") + ShownNames(missing).join(QStringLiteral("\r\n")),
                   mtConfirmation, mbOK | mbCancel) != mrOk)
        return;
    // Each folder gets its own rmpath. A refused one shows its own error, and the remaining
    // folders are still sent.
    for (const QString &f : missing)
        sendPathCommand(f, false);
}

void TPathsform::SetToCurrentDirectoryClick()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    // Unlike a double click, this path does not check that the folder exists before changing to
    // it.
    accept();
    ChangeOctaveDir(folder);
}

void TPathsform::OsOpenClick()
{
    const QString folder = selectedFolder();
    // Only an existing folder is handed to the desktop's opener.
    if (IsExistingFolder(folder))
        OpenUrlExternally(folder);
}

void TPathsform::directorylistDblClick()
{
    const QString folder = selectedFolder();
    if (!IsExistingFolder(folder))
        return;
    accept();
    // A double click on an existing folder always closes the dialog; the directory changes only
    // when it differs from CurrentOctaveDir.
    if (folder != CurrentOctaveDir)
        ChangeOctaveDir(folder);
}

void TPathsform::directorylistColumnClick()
{
    // Flipped first: the first click sorts ascending.
    m_sortAscending = !m_sortAscending;
    QStringList texts;
    for (int i = 0; i < ui->directorylist->topLevelItemCount(); ++i)
        texts << ui->directorylist->topLevelItem(i)->text(0);
    // The compare ignores case, and stable_sort keeps rows that compare equal in their old order.
    // For example, "b", "A", "a" ascending gives "A", "a", "b".
    std::stable_sort(texts.begin(), texts.end(), [this](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return m_sortAscending ? c < 0 : c > 0;
    });
    // Rows are rebuilt from their text, so each row gets a fresh icon and the selection is lost.
    ui->directorylist->clear();
    for (const QString &t : texts)
        ui->directorylist->addTopLevelItem(folderRow(t));
}

void TPathsform::helpbtnClick()
{
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("Paths.html"));
}
