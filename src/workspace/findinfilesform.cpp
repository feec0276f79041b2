// The find dialog: files by a name pattern in the current folder, its
// subfolders, Octave's load path or a chosen folder, optionally holding a
// text; the results open, import, run or show like the panel's files.
#include "workspace/findinfilesform.h"

#include "ui_findinfilesform.h"

#include "core/dialogfolder.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "workspace/findinfiles.h"
#include "workspace/folderwalk.h"
#include "workspace/contentsviewer.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// Index 3 of the scope combo opens a folder dialog instead of naming a scope. Indices 0 to 2 are
// the fixed scopes of Button1Click, and entries from 4 on are folders added by AddCustomFolder.
constexpr int CustomScope = 3;

// Only editable combos get a completer. An existing completer is kept, so repeated calls with on
// set create at most one. It reads the combo's own model, so history items pushed later are
// offered too.
void setAutoComplete(QComboBox *combo, bool on)
{
    if (!combo->isEditable())
        return;
    if (on) {
        if (!combo->completer()) {
            auto *c = new QCompleter(combo->model(), combo);
            c->setCompletionMode(QCompleter::InlineCompletion);
            c->setCaseSensitivity(Qt::CaseSensitive);
            combo->setCompleter(c);
        }
    } else {
        combo->setCompleter(nullptr);
    }
}

// Only a file that IsTextFile accepts reaches the import hook, with " " as its second argument.
// When no hook is set, such a file is skipped without a message. Any other file gets an error
// naming it.
void importFile(const QString &path)
{
    if (IsTextFile(path)) {
        if (VariableCommandHooks.OpenImportFile)
            VariableCommandHooks.OpenImportFile(path, QStringLiteral(" "));
    } else {
        MessageDlg(rserror, FormatStr(rsfilenotascii2, {ShownName(path)}), mtError, mbOK);
    }
}

} // namespace

// An exact, case-sensitive match is removed before inserting at 0, so the history holds no
// duplicates: items a, b, c with text c become c, a, b. Completion is switched on for the combo
// each time.
void PushComboHistory(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0)
        combo->removeItem(at);
    combo->insertItem(0, text);
    combo->setCurrentIndex(0);
    setAutoComplete(combo, true);
}

// Matches are searched only from index 4, past the fixed scopes and the chooser. A found folder is
// selected; otherwise it is appended and the new last item is selected.
void AddCustomFolder(QComboBox *combo, const QString &folder)
{
    int at = -1;
    for (int i = CustomScope + 1; i < combo->count(); ++i)
        if (combo->itemText(i) == folder)
            at = i;
    if (at < 0) {
        combo->addItem(folder);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}

// Wires the buttons, check box, toggle and scope combo to their handlers, and a double-click on a
// result to OpenSelectedFile. Key presses in the two text combos pass through eventFilter so that
// Enter starts a search. The context menu is built only when it is first requested.
TsearcherForm::TsearcherForm(QWidget *parent) : QDialog(parent), ui(new Ui::TsearcherForm)
{
    ui->setupUi(this);
    ui->resultslist->header()->setStretchLastSection(true);
    connect(ui->Button1, &QPushButton::clicked, this, &TsearcherForm::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TsearcherForm::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TsearcherForm::Button3Click);
    connect(ui->findtextCheck, &QCheckBox::toggled, this, &TsearcherForm::findtextCheckChange);
    connect(ui->ToggleBox1, &QPushButton::toggled, this, &TsearcherForm::ToggleBox1Change);
    connect(ui->SearchInCombo, &QComboBox::activated, this, &TsearcherForm::SearchInComboChange);
    connect(ui->resultslist, &QTreeWidget::itemDoubleClicked, this, &TsearcherForm::OpenSelectedFile);
    connect(ui->resultslist, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1()->popup(ui->resultslist->viewport()->mapToGlobal(at)); });
    ui->SearchForCombo->installEventFilter(this);
    ui->FindTextCombo->installEventFilter(this);
    FormCreate();
}

TsearcherForm::~TsearcherForm() = default;

QComboBox *TsearcherForm::SearchForCombo() const { return ui->SearchForCombo; }
QComboBox *TsearcherForm::SearchInCombo() const { return ui->SearchInCombo; }
QComboBox *TsearcherForm::FindTextCombo() const { return ui->FindTextCombo; }
QTreeWidget *TsearcherForm::resultslist() const { return ui->resultslist; }

// Applies the editor colours to the two text combos and the result list.
void TsearcherForm::FormCreate()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->SearchForCombo), static_cast<QWidget *>(ui->FindTextCombo),
                       static_cast<QWidget *>(ui->resultslist)})
        ApplyEditorColours(w);
}

// The menu is built once, cached in m_popup and parented to the dialog. The null entry becomes a
// separator. For each other entry, an action that FindAction returns under the same name is
// reused. Otherwise a local action is made that runs the entry's member of this dialog.
QMenu *TsearcherForm::PopupMenu1()
{
    if (m_popup)
        return m_popup;
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char *name;
        const char *text;
        void (TsearcherForm::*run)();
    } items[] = {{"SF_loadopen", "Load / open", &TsearcherForm::OpenSelectedFile},
                 {"SF_import", "Import", &TsearcherForm::ImportSelectedFile},
                 {"SF_OSExecute", "OS Run", &TsearcherForm::OSOpenSelected},
                 {nullptr, nullptr, nullptr},
                 {"SF_ShowContents", "Show Contents", &TsearcherForm::ShowSelectedContents}};
    for (const auto &item : items) {
        if (!item.name) {
            m_popup->addSeparator();
            continue;
        }
        // The main window's action when it has one; else the dialog's own.
        if (QAction *a = FindAction(QLatin1String(item.name))) {
            m_popup->addAction(a);
            continue;
        }
        QAction *a = m_popup->addAction(QString::fromLatin1(item.text));
        a->setObjectName(QLatin1String(item.name));
        connect(a, &QAction::triggered, this, item.run);
    }
    return m_popup;
}

// Return or Enter in either text combo is consumed here, so it goes no further. During a search
// the key is swallowed without starting another one.
bool TsearcherForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == ui->SearchForCombo || watched == ui->FindTextCombo)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!m_searching)
                Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Sets m_searching, which Button1Click, eventFilter, reject and closeEvent check. Button2 is not
// in the list, so Cancel stays usable during a search. findtextCheckChange runs last so that
// FindTextCombo follows both the check box and the new state.
void TsearcherForm::setSearching(bool on)
{
    m_searching = on;
    // While searching only Cancel works: nothing may start the search again.
    const QList<QWidget *> controls{ui->SearchForCombo, ui->ToggleBox1, ui->Button1,  ui->SearchInCombo,
                                    ui->findtextCheck,  ui->Button3,    ui->resultslist};
    for (QWidget *w : controls)
        w->setEnabled(!on);
    findtextCheckChange();
}

// Checks the input, records the histories, builds a TFindRequest from the scope, runs TFileSearch
// synchronously and fills the list. The m_searching guard matters because Yield processes events
// in the middle of the run. An empty pattern, or an empty text when searching for text, returns
// with nothing changed. SearchFolder gets its trailing slash first, so that ResultCaption and
// ResultPath work from the same base.
void TsearcherForm::Button1Click()
{
    if (m_searching)
        return;
    // Reset before the run so that an earlier Cancel cannot stop this search.
    CancelRequested = false;
    SearchFolder = WithTrailingSlash(SearchFolder);
    const QString m = ui->SearchForCombo->currentText();
    const QString t = ui->FindTextCombo->currentText();
    const bool findText = ui->findtextCheck->isChecked();
    if (m.trimmed().isEmpty() || (findText && t.trimmed().isEmpty()))
        return;
    PushComboHistory(ui->SearchForCombo, m);
    if (findText)
        PushComboHistory(ui->FindTextCombo, t);

    // Scope 0 is the current folder alone, 1 the current folder with its subfolders, 2 the folders
    // of OctavePathList, and 4 onward a chosen folder with its subfolders. Scope 3 returns after
    // the histories were already pushed.
    const int scope = ui->SearchInCombo->currentIndex();
    if (scope == CustomScope)
        return;
    TFindRequest request;
    request.Pattern = m;
    request.FindText = findText;
    request.Text = t;
    if (scope == 0) {
        request.Folders = {SearchFolder};
        request.SingleFolder = true;
    } else if (scope == 1) {
        request.Folders = {SearchFolder};
        request.Subfolders = true;
    } else if (scope == 2) {
        QStringList missing;
        // Folders that could not be found are reported together in one error, and the search still
        // runs over the rest.
        request.Folders = SearchPathFolders(OctavePathList, CurrentOctaveDir, missing);
        if (!missing.isEmpty())
            MessageDlg(rserror, rsdircantberead + QLatin1Char('\n') + missing.join(QLatin1Char('\n')), mtError, mbOK);
    } else {
        request.Folders = {WithTrailingSlash(ui->SearchInCombo->currentText())};
        request.Subfolders = true;
    }
    // The list is cleared only once a request is built, so every earlier return keeps the previous
    // results.
    ui->resultslist->clear();

    TFileSearch search;
    QElapsedTimer sinceEvents; // invalid: the first yield processes at once
    search.Status = [this](const QString &text) { ui->StatusBar->showMessage(text); };
    // Events let Cancel through; a few times a second is enough for that.
    search.Yield = [&sinceEvents] {
        // With 40 ms between passes, events are processed about 25 times a second at most. If the
        // search yields every 5 ms, only every eighth call processes events.
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 40) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    };
    // The search polls this flag. Button2Click, reject and closeEvent set it from inside
    // processEvents.
    search.Cancelled = [this] { return CancelRequested; };
    setSearching(true);
    const TFindOutcome out = search.Run(request);
    setSearching(false);

    QList<QTreeWidgetItem *> rows;
    // A cancelled run lists full paths. A finished run lists ResultCaption relative to
    // SearchFolder, which CollectSelectedPaths maps back through ResultPath.
    for (const QString &file : out.Files)
        rows << new QTreeWidgetItem(QStringList{out.Cancelled ? file : ResultCaption(file, SearchFolder)});
    ui->resultslist->addTopLevelItems(rows);
    if (out.Cancelled)
        ui->StatusBar->showMessage(rssearchcanceled);
    else
        ui->StatusBar->showMessage(FindResultText(out.Files.size(), out.FoldersSearched, out.FilesListed));
    if (!out.ErrorText.isEmpty())
        MessageDlg(rserror, out.ErrorText, mtError, mbOK);
    // A close asked for during the search is carried out now, after the results and messages are
    // shown. It calls QDialog::reject directly.
    if (m_closeAfterSearch) {
        m_closeAfterSearch = false;
        QDialog::reject();
    }
}

// Only raises the flag; the running search notices it through its Cancelled callback.
void TsearcherForm::Button2Click() { CancelRequested = true; }

// close() goes through closeEvent, which defers the close while a search runs.
void TsearcherForm::Button3Click() { close(); }

void TsearcherForm::reject()
{
    // Closing while searching cancels the search; the dialog closes when it ends.
    if (m_searching) {
        CancelRequested = true;
        m_closeAfterSearch = true;
        return;
    }
    QDialog::reject();
}

// Same deferral as reject, for the window's close button: the ignored event keeps the dialog open
// until Button1Click ends the search and closes it.
void TsearcherForm::closeEvent(QCloseEvent *event)
{
    if (m_searching) {
        CancelRequested = true;
        m_closeAfterSearch = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Called from the check box's toggled signal and from setSearching.
void TsearcherForm::findtextCheckChange()
{
    ui->FindTextCombo->setEnabled(ui->findtextCheck->isChecked() && !m_searching);
}

// One toggle sets completion for both text combos alike.
void TsearcherForm::ToggleBox1Change()
{
    setAutoComplete(ui->SearchForCombo, ui->ToggleBox1->isChecked());
    setAutoComplete(ui->FindTextCombo, ui->ToggleBox1->isChecked());
}

// Only the chooser entry acts. A chosen folder is added and selected. If the dialog is cancelled,
// the combo stays on entry 3, and Button1Click then returns without searching.
void TsearcherForm::SearchInComboChange(int index)
{
    if (index != CustomScope)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Folder;
    request.initialDir = DialogFolder({CurrentOctaveDir});
    const QStringList chosen = FileDialog(request);
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        AddCustomFolder(ui->SearchInCombo, chosen.first());
}

// The first selected row in list order, or an empty string when nothing is selected.
QString TsearcherForm::SelectedFilePath() const
{
    const QStringList paths = CollectSelectedPaths();
    return paths.isEmpty() ? QString() : paths.first();
}

// Scans the top-level rows in order. Each selected row's text is turned back into a path with
// ResultPath against SearchFolder.
QStringList TsearcherForm::CollectSelectedPaths() const
{
    QStringList out;
    for (int i = 0; i < ui->resultslist->topLevelItemCount(); ++i)
        if (ui->resultslist->topLevelItem(i)->isSelected())
            out << ResultPath(ui->resultslist->topLevelItem(i)->text(0), SearchFolder);
    return out;
}

// Opens only when exactly one row is selected; none or several do nothing.
void TsearcherForm::OpenSelectedFile()
{
    const QStringList paths = CollectSelectedPaths();
    if (paths.size() == 1)
        emit openPathRequested(paths.first());
}

// Unlike opening, a selection of none or several rows is reported as an error.
void TsearcherForm::ImportSelectedFile()
{
    const QStringList paths = CollectSelectedPaths();
    if (paths.size() != 1) {
        MessageDlg(rserror, rsonlyone, mtError, mbOK);
        return;
    }
    importFile(paths.first());
}

// Each selected path that exists is handed to the system to open; missing paths are skipped
// silently.
void TsearcherForm::OSOpenSelected()
{
    for (const QString &p : CollectSelectedPaths())
        if (PathExists(p))
            OpenUrlExternally(p);
}

// All selected paths go to ShowFileContents in one call.
void TsearcherForm::ShowSelectedContents()
{
    const QStringList paths = CollectSelectedPaths();
    if (!paths.isEmpty())
        ShowFileContents(paths);
}

// Static, so it needs no dialog. A cancelled or empty choice does nothing; otherwise it follows
// importFile's text check.
void TsearcherForm::ImportFromFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.initialDir = DialogFolder({CurrentOctaveDir});
    request.filter = rsimportfilter;
    const QStringList chosen = FileDialog(request);
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        importFile(chosen.first());
}
