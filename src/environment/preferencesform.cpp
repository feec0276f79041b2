// The Preferences dialog.
#include "environment/preferencesform.h"
#include "core/gui/vexmiraframe.h"

#include "core/dialogfolder.h"
#include "core/commandtable.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/editorutils.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/safefile.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"
#include "environment/envstrings.h"
#include "environment/envwidgets.h"
#include "environment/fontform.h"
#include "widgets/startupforms.h"
#include "mainwindow/mainide.h"
#include "widgets/icons.h"
#include "ui_preferencesform.h"

#include <Qsci/qscilexerproperties.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The last entry, "User defined", is a marker. When its index (kPrompts.size() - 1, here 10) is
// selected, the prompt is taken from USERPROMPT instead of the combo's text.
const QStringList kPrompts{QStringLiteral(">>"), QStringLiteral("->"),  QStringLiteral("$>"),
                           QStringLiteral(">"),  QStringLiteral("$"),   QStringLiteral("~"),
                           QStringLiteral("=>"), QStringLiteral("@"),   QStringLiteral("Vexmira>"),
                           QStringLiteral("x>"), QStringLiteral("User defined")};
// The interruption keys by list index (virtual-key codes used with Ctrl).
constexpr int kInterruptKeys[] = {66, 19, 45, 27};
// The default equals kInterruptKeys[0], so falling back to index 0 and falling back to this key
// agree.
constexpr int kDefaultInterruptKey = 66;

// Both ends are inclusive. numbers(15, 100, 5) gives 15, 20, …, 100, which is 18 items. from > to
// gives an empty list.
QStringList numbers(int from, int to, int step)
{
    QStringList l;
    for (int i = from; i <= to; i += step)
        l << QString::number(i);
    return l;
}

// 3000 to 6000 in steps of 500 gives 7 items; with the four fixed values that makes 11.
QStringList periodItems() { return numbers(3000, 6000, 500) + QStringList{"7000", "8000", "9000", "10000"}; }

// This is a linear search over the four keys. A key not in the table gives -1, which fillPages
// replaces with the default.
int interruptIndex(int key)
{
    for (int i = 0; i < 4; ++i)
        if (kInterruptKeys[i] == key)
            return i;
    return -1;
}

// Rows are read from column 0 of the top-level items, in the tree's current sorted order.
QStringList rowTexts(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

// Order does not matter: ["a", "b"] matches ["b", "a"]. The sizes must be equal, and each folder
// of a must be found in b by IndexOfFolder.
bool sameFolders(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (const QString &f : a)
        if (IndexOfFolder(b, f) < 0)
            return false;
    return true;
}
}

void SelectListText(QComboBox *list, const QString &text)
{
    // Only an exact, case-sensitive text match selects an existing item. For example, "2500"
    // against items in steps of 500 adds a new "2500" item.
    int i = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        // A stored value no item shows: kept as an item of its own, never
        // read back as an empty text (which would apply as 0).
        list->addItem(text);
        // The added item is the last one, so its index is count - 1.
        i = list->count() - 1;
    }
    list->setCurrentIndex(i);
}

Tpreferencesform::Tpreferencesform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tpreferencesform>()), m_configmemo(new QsciScintilla)
{
    ui->setupUi(this);
    // The user paths are sorted by their text, ascending as the header shows.
    ui->pref_userpaths->sortByColumn(0, Qt::AscendingOrder);
    // The raw configuration text: INI highlighting, fixed pitch, line numbers.
    m_configmemo->setObjectName(QStringLiteral("configmemo"));
    // The lexer is parented to the editor, so it is deleted with it.
    auto *lexer = new QsciLexerProperties(m_configmemo);
    lexer->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_configmemo->setLexer(lexer);
    m_configmemo->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin is made as wide as the text "00000", room for five-digit line numbers.
    m_configmemo->setMarginWidth(0, QStringLiteral("00000"));
    // Adding the editor to the advanced tab's layout reparents it into the dialog, which then owns
    // it.
    ui->advancedTab->layout()->addWidget(m_configmemo);

    // The button order must follow the pages of PageControl1, because ShowPage uses one index for
    // both. The pictures array runs in parallel, seven entries each.
    m_pageButtons = {ui->tb_general, ui->tb_connection, ui->tb_console, ui->tb_history,
                     ui->tb_settings, ui->tb_colors, ui->tb_advanced};
    const char *const pictures[] = {"preferences-system",   "network-wired",
                                    "utilities-terminal",   "document-open-recent",
                                    "preferences-other",    "preferences-desktop-theme",
                                    "document-properties"};
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        m_pageButtons.at(i)->setIcon(RibbonIcon(QLatin1String(pictures[i])));
        m_pageButtons.at(i)->setIconSize(QSize(48, 48));
        // Each lambda captures its own copy of i, so a button always opens its own page.
        connect(m_pageButtons.at(i), &QToolButton::clicked, this, [this, i] { ShowPage(i); });
    }
    // A tall page must not squeeze the buttons: their captions would lose
    // what lies below the line.
    ui->ToolBar1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The dialog opens on the first page, with that page's button checked.
    ShowPage(0);

    ui->SpinEditmostrecent->addItems(numbers(1, 20, 1));
    // The list gives 1 to 10 in steps of 1, then 15 to 100 in steps of 5.
    ui->updateperiodspin->addItems(numbers(1, 10, 1) + numbers(15, 100, 5));
    ui->hiderspin->addItems(periodItems());
    ui->checkfreqspin->addItems(periodItems());
    ui->octavepriorityCombo->addItems({QStringLiteral("Idle"), QStringLiteral("Normal"), QStringLiteral("High"),
                                       QStringLiteral("Real Time")});
    ui->Combo_maxconsolelines->addItems({"1000", "2000", "5000", "10000", "50000"});
    ui->interruptionKeyCombo->addItems({QStringLiteral("CTRL + B"), QStringLiteral("CTRL + Break"),
                                        QStringLiteral("CTRL + Insert"), QStringLiteral("CTRL + Esc")});
    ui->Combo_prompt->addItems(kPrompts);
    // The item index equals the separator value, which fillPages sets and Apply reads back through
    // the current index.
    for (int i = 0; i < 32; ++i)
        ui->lineseperatorCombo->addItem(QStringLiteral("#%1").arg(i));
    ui->Combo_maxhistlines->addItems({"1000", "2000", "5000", "10000", "20000", "30000", "40000", "50000", "60000",
                                      "80000", "99999"});
    // The colour boxes are filled once here; fillPages then only selects values in them.
    for (QComboBox *box : {ui->keywors_ColorBox, ui->Comments_ColorBox, ui->String_ColorBox, ui->Identifier_ColorBox,
                           ui->consoleError_ColorBox, ui->consoleWarning_ColorBox, ui->BackG_ColorBox,
                           ui->Gutter_ColorBox, ui->GutterNumbers_ColorBox})
        FillColorBox(box);
    // The console's error and warning colours are always bold, never italic.
    for (QCheckBox *b : {ui->errbold_CheckBox, ui->warnbold_CheckBox}) {
        b->setChecked(true);
        b->setEnabled(false);
    }
    // The italic boxes are disabled, and their checked state is left as the form defines it.
    ui->errital_CheckBox->setEnabled(false);
    ui->warnital_CheckBox->setEnabled(false);

    connect(ui->UseCustomStartUpOptionCheckbox, &QCheckBox::toggled, this, &Tpreferencesform::updateEnabling);
    connect(ui->CheckBox_usehistory, &QCheckBox::toggled, this, &Tpreferencesform::updateEnabling);
    connect(ui->CheckBox_customtempfolder, &QCheckBox::toggled, this, &Tpreferencesform::updateEnabling);
    // Changing the prompt choice re-runs updateEnabling, so USERPROMPT is editable only while
    // "User defined" is chosen.
    connect(ui->Combo_prompt, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Tpreferencesform::updateEnabling);
    connect(ui->pref_userpaths, &QTreeWidget::itemSelectionChanged, this, &Tpreferencesform::updateEnabling);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] { browseFolder(ui->edit_vexmirascriptsfolder); });
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &Tpreferencesform::browseOctave);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, [this] {
        browseFolder(ui->edit_startup);
        // A space in the chosen start-up folder only brings up a warning; the text is kept.
        if (ui->edit_startup->text().contains(QLatin1Char(' ')))
            MessageDlg(rswarning, rsuncwarn, mtWarning, mbOK);
    });
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &Tpreferencesform::searchOctave);
    connect(ui->SpeedButton7, &QToolButton::clicked, this, &Tpreferencesform::browseHistory);
    connect(ui->SpeedButton9, &QToolButton::clicked, this, [this] { browseFolder(ui->Edit_customtempfolder); });
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &Tpreferencesform::AddUserPathFromDialog);
    connect(ui->SpeedButton_deluserpaths, &QToolButton::clicked, this, &Tpreferencesform::DeleteSelectedUserPaths);
    connect(ui->SpeedButton6, &QToolButton::clicked, this, &Tpreferencesform::SaveConfigFileText);
    connect(ui->SpeedButton_editorfont, &QPushButton::clicked, this, &Tpreferencesform::SelectEditorFont);
    connect(ui->helpbtn, &QPushButton::clicked, this, &Tpreferencesform::HelpButtonClick);
    connect(ui->okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tpreferencesform::~Tpreferencesform() = default;

QString Tpreferencesform::iniFile() const
{
    // Without a session the path is empty, so any isFile test on it fails.
    return AppSession ? AppSession->iniLoc() : QString();
}

void Tpreferencesform::ResetPageButtons()
{
    for (QToolButton *b : std::as_const(m_pageButtons))
        b->setChecked(false);
}

void Tpreferencesform::ShowPage(int page)
{
    ResetPageButtons();
    // All buttons are unchecked first, so only the shown page's button stays checked.
    m_pageButtons.value(page)->setChecked(true);
    ui->PageControl1->setCurrentIndex(page);
}

void Tpreferencesform::updateEnabling()
{
    ui->customstartupoptiontext->setEnabled(ui->UseCustomStartUpOptionCheckbox->isChecked());
    ui->edit_history->setEnabled(ui->CheckBox_usehistory->isChecked());
    ui->SpeedButton7->setEnabled(ui->CheckBox_usehistory->isChecked());
    ui->Edit_customtempfolder->setEnabled(ui->CheckBox_customtempfolder->isChecked());
    ui->SpeedButton9->setEnabled(ui->CheckBox_customtempfolder->isChecked());
    ui->USERPROMPT->setEnabled(ui->Combo_prompt->currentIndex() == kPrompts.size() - 1);
    ui->SpeedButton_deluserpaths->setEnabled(!ui->pref_userpaths->selectedItems().isEmpty());
}

void Tpreferencesform::Fill() { fillPages(false); }

void Tpreferencesform::fillPages(bool keepConfigText)
{
    // The executable path is shown without surrounding blanks. Changed compares both sides trimmed
    // in the same way.
    ui->edit_whereisoctave->setText(TrimBlanks(Octave_executible));
    ui->edit_startup->setText(Startup_directory);
    ui->edit_vexmirascriptsfolder->setText(Scriptsfolder);
    ui->edit_history->setText(HistoryFile);
    ui->edit_newscriptname->setText(Newscriptfilename);

    SelectListText(ui->updateperiodspin, QString::number(Octave_output_reading_interval_msec));
    SelectListText(ui->hiderspin, QString::number(Octave_executible_hider_interval_msec));
    SelectListText(ui->Combo_maxconsolelines, QString::number(Maximum_console_lines));
    SelectListText(ui->checkfreqspin, QString::number(Connectioncheckfreq));
    SelectListText(ui->Combo_maxhistlines, QString::number(Maxlinecount));
    SelectListText(ui->SpinEditmostrecent, QString::number(Previousfilecount));
    // A stored priority outside 0..3 shows as Normal (index 1) without changing the global.
    // Changed then compares, say, 7 with index 1 and reports a change.
    ui->octavepriorityCombo->setCurrentIndex(Octave_priority >= 0 && Octave_priority <= 3 ? Octave_priority : 1);

    // An unknown key is reset in the global itself, and the shown index is recorded for Changed.
    // For example, a stored 99 gives -1, so Interruption_key becomes 66 and the index 0.
    m_filledInterruptIndex = interruptIndex(Interruption_key);
    if (m_filledInterruptIndex < 0) {
        Interruption_key = kDefaultInterruptKey;
        m_filledInterruptIndex = 0;
    }
    ui->interruptionKeyCombo->setCurrentIndex(m_filledInterruptIndex);

    // A prompt found among the fixed entries is selected directly. Anything else, including the
    // literal text "User defined", goes into USERPROMPT under the last entry. For example,
    // "octave>" shows as index 10 with that text.
    const int prompt = kPrompts.indexOf(Octave_prompt);
    if (prompt >= 0 && prompt < kPrompts.size() - 1) {
        ui->Combo_prompt->setCurrentIndex(prompt);
        ui->USERPROMPT->clear();
    } else {
        ui->Combo_prompt->setCurrentIndex(kPrompts.size() - 1);
        ui->USERPROMPT->setText(Octave_prompt);
    }
    // The shown prompt is remembered, so that Changed can compare chosenPrompt against it.
    m_filledPrompt = Octave_prompt;
    ui->lineseperatorCombo->setCurrentIndex(GetLineSeparator());

    ui->checkShowsplash->setChecked(showsplashscreen);
    ui->CheckBox_autoSwitchPages->setChecked(AutoSwitchIDEpages);
    ui->CheckBox_checkdircontent->setChecked(CompareDirContentBeforeFillDirContentList);
    ui->CheckBox_AutoOpenDebugScript->setChecked(AutoOpenDebugScript);
    ui->CheckBox_showrightline->setChecked(EditorShowRightLine);
    ui->UseCustomStartUpOptionCheckbox->setChecked(Use_Custom_StartUp_Option);
    ui->Check_autoconnectatstartup->setChecked(Auto_connect_at_startup);
    ui->cb_noinitfile->setChecked(NoinitialFile);
    ui->CheckBox1->setChecked(Connectioncheck);
    ui->CheckBox_usehistory->setChecked(usehistoryfile);
    ui->CheckBox_deletetmpfiles->setChecked(DeleteTempFileonExit);
    ui->customstartupoptiontext->setText(Custom_StartUp_Option);
    SetColorBoxValue(ui->keywors_ColorBox, KeywordsColor);
    SetColorBoxValue(ui->Comments_ColorBox, CommentColor);
    SetColorBoxValue(ui->String_ColorBox, StringColor);
    SetColorBoxValue(ui->Identifier_ColorBox, IdentifierColor);
    SetColorBoxValue(ui->consoleError_ColorBox, ErrorColor);
    SetColorBoxValue(ui->consoleWarning_ColorBox, WarningColor);
    SetColorBoxValue(ui->BackG_ColorBox, Background_color);
    SetColorBoxValue(ui->Gutter_ColorBox, GutterColor);
    SetColorBoxValue(ui->GutterNumbers_ColorBox, GutterNumberColor);
    ui->keybold_CheckBox->setChecked(KeywordsBold);
    ui->keyital_CheckBox->setChecked(KeywordsItal);
    ui->Combold_CheckBox->setChecked(CommentBold);
    ui->Comital_CheckBox->setChecked(CommentItal);
    ui->StrBold_CheckBox->setChecked(StringBold);
    ui->StrItal_CheckBox->setChecked(StringItal);
    ui->identbold_CheckBox->setChecked(IdentifierBold);
    ui->identItal_CheckBox->setChecked(IdentifierItal);

    ui->pref_userpaths->clear();
    for (const QString &f : std::as_const(UserDirs))
        new QTreeWidgetItem(ui->pref_userpaths, {f});

    // SaveConfigFileText passes true to keep the text it just saved in the editor, together with
    // its saved flag.
    if (!keepConfigText) {
        m_configTextSaved = false;
        m_configmemo->clear();
        if (QFileInfo(iniFile()).isFile()) {
            QFile f(iniFile());
            // As bytes: a folder name that is not UTF-8 must survive a save.
            if (f.open(QIODevice::ReadOnly))
                SetEditorBytes(m_configmemo, f.readAll());
        }
        // The editor is marked unmodified after loading, so isModified reflects only the user's
        // edits since then.
        m_configmemo->setModified(false);
    }

    QString folder;
    // The custom temp folder is read from the file, not from a global, both here and in Changed.
    const bool inUse = ReadCustomTempFolder(iniFile(), folder);
    ui->Edit_customtempfolder->setText(folder);
    ui->CheckBox_customtempfolder->setChecked(inUse);
    updateEnabling();
    // The undo snapshot is taken after filling, so a cancel restores the state the pages were
    // filled from.
    takeUndo();
}

void Tpreferencesform::takeUndo()
{
    // SelectEditorFont writes EditorFont and m_editorFontChanged before OK, so cancelling must
    // restore them from this snapshot.
    m_undo = {Octave_executible, EditorFont, m_editorFontChanged};
}

void Tpreferencesform::undo()
{
    Octave_executible = m_undo.OctaveExecutable;
    EditorFont = m_undo.Font;
    m_editorFontChanged = m_undo.FontChanged;
}

void Tpreferencesform::accept()
{
    // Each field is paired with its caption, which names the field in the error message.
    const QPair<QLineEdit *, QString> texts[] = {
        {ui->edit_whereisoctave, ui->Label_whereis->text()},
        {ui->edit_startup, ui->Label_startup->text()},
        {ui->customstartupoptiontext, ui->UseCustomStartUpOptionCheckbox->text()},
        {ui->USERPROMPT, ui->Label_prompt->text()},
        {ui->edit_history, ui->CheckBox_usehistory->text()},
        {ui->edit_newscriptname, ui->Label_newscript->text()},
        {ui->edit_vexmirascriptsfolder, ui->Label_scripts->text()},
        {ui->Edit_customtempfolder, ui->CheckBox_customtempfolder->text()},
    };
    for (const auto &t : texts) {
        // USERPROMPT is checked only while "User defined" is chosen, since only then is its text
        // stored.
        if (t.first == ui->USERPROMPT && ui->Combo_prompt->currentIndex() != kPrompts.size() - 1)
            continue; // not what is stored
        if (!HasLineBreak(t.first->text()))
            continue;
        // The dialog switches to the page that holds the field, so that the focus set below is
        // visible.
        for (int page = 0; page < ui->PageControl1->count(); ++page)
            if (ui->PageControl1->widget(page)->isAncestorOf(t.first))
                ShowPage(page);
        MessageDlg(rserror, FormatStr1(rsprefslinebreak, t.second), mtError, mbOK);
        t.first->setFocus();
        // Returning without QDialog::accept keeps the dialog open until no checked field holds a
        // line break.
        return;
    }
    QDialog::accept();
}

QString Tpreferencesform::chosenPrompt() const
{
    // The prompt comes from USERPROMPT for the last entry and from the combo's own text for all
    // the others.
    return ui->Combo_prompt->currentIndex() == kPrompts.size() - 1 ? ui->USERPROMPT->text()
                                                                   : ui->Combo_prompt->currentText();
}

bool Tpreferencesform::Changed() const
{
    // Values are compared as text. A stored 2500 that SelectListText added as an item of its own
    // therefore still compares equal.
    const auto num = [](const QComboBox *c, int v) { return c->currentText() == QString::number(v); };
    const QStringList rows = rowTexts(ui->pref_userpaths);
    QString folder;
    const bool inUse = ReadCustomTempFolder(iniFile(), folder);
    // Saved config text counts as a change only after SaveConfigFileText while the editor stays
    // modified; unsaved edits alone do not. The custom folder's text counts only while its box is
    // checked.
    const bool unchanged =
        TrimBlanks(ui->edit_whereisoctave->text()) == TrimBlanks(Octave_executible)
        && ui->edit_startup->text() == Startup_directory && ui->edit_history->text() == HistoryFile
        && ui->edit_vexmirascriptsfolder->text() == Scriptsfolder && ui->edit_newscriptname->text() == Newscriptfilename
        && ui->customstartupoptiontext->text() == Custom_StartUp_Option
        && num(ui->updateperiodspin, Octave_output_reading_interval_msec)
        && num(ui->hiderspin, Octave_executible_hider_interval_msec) && num(ui->Combo_maxconsolelines, Maximum_console_lines)
        && num(ui->checkfreqspin, Connectioncheckfreq) && num(ui->Combo_maxhistlines, Maxlinecount)
        && num(ui->SpinEditmostrecent, Previousfilecount) && ui->octavepriorityCombo->currentIndex() == Octave_priority
        && ui->lineseperatorCombo->currentIndex() == GetLineSeparator()
        && ui->interruptionKeyCombo->currentIndex() == m_filledInterruptIndex && chosenPrompt() == m_filledPrompt
        && ui->checkShowsplash->isChecked() == showsplashscreen && ui->CheckBox_autoSwitchPages->isChecked() == AutoSwitchIDEpages
        && ui->CheckBox_checkdircontent->isChecked() == CompareDirContentBeforeFillDirContentList
        && ui->CheckBox_AutoOpenDebugScript->isChecked() == AutoOpenDebugScript
        && ui->CheckBox_showrightline->isChecked() == EditorShowRightLine
        && ui->UseCustomStartUpOptionCheckbox->isChecked() == Use_Custom_StartUp_Option
        && ui->Check_autoconnectatstartup->isChecked() == Auto_connect_at_startup
        && ui->cb_noinitfile->isChecked() == NoinitialFile && ui->CheckBox1->isChecked() == Connectioncheck
        && ui->CheckBox_usehistory->isChecked() == usehistoryfile
        && ui->CheckBox_deletetmpfiles->isChecked() == DeleteTempFileonExit
        && ColorBoxValue(ui->keywors_ColorBox) == KeywordsColor && ColorBoxValue(ui->Comments_ColorBox) == CommentColor
        && ColorBoxValue(ui->String_ColorBox) == StringColor && ColorBoxValue(ui->Identifier_ColorBox) == IdentifierColor
        && ColorBoxValue(ui->consoleError_ColorBox) == ErrorColor
        && ColorBoxValue(ui->consoleWarning_ColorBox) == WarningColor
        && ColorBoxValue(ui->BackG_ColorBox) == Background_color && ColorBoxValue(ui->Gutter_ColorBox) == GutterColor
        && ColorBoxValue(ui->GutterNumbers_ColorBox) == GutterNumberColor
        && ui->keybold_CheckBox->isChecked() == KeywordsBold && ui->keyital_CheckBox->isChecked() == KeywordsItal
        && ui->Combold_CheckBox->isChecked() == CommentBold && ui->Comital_CheckBox->isChecked() == CommentItal
        && ui->StrBold_CheckBox->isChecked() == StringBold && ui->StrItal_CheckBox->isChecked() == StringItal
        && ui->identbold_CheckBox->isChecked() == IdentifierBold && ui->identItal_CheckBox->isChecked() == IdentifierItal
        && !(m_configTextSaved && m_configmemo->isModified()) && sameFolders(rows, UserDirs) && !m_editorFontChanged
        && ui->CheckBox_customtempfolder->isChecked() == inUse
        && (!ui->CheckBox_customtempfolder->isChecked() || ui->Edit_customtempfolder->text() == folder);
    // Changed reports the opposite of the comparison: true when any field differs from what is
    // stored.
    return !unchanged;
}

void Tpreferencesform::Apply()
{
    Octave_executible = ui->edit_whereisoctave->text();
    Startup_directory = ui->edit_startup->text();
    HistoryFile = ui->edit_history->text();
    Scriptsfolder = ui->edit_vexmirascriptsfolder->text();
    Newscriptfilename = ui->edit_newscriptname->text();
    Custom_StartUp_Option = ui->customstartupoptiontext->text();
    // Each combo's text is parsed back to a number. Text that is not a number gives 0, which is
    // why SelectListText keeps stored values as items.
    Octave_output_reading_interval_msec = ui->updateperiodspin->currentText().toInt();
    Octave_executible_hider_interval_msec = ui->hiderspin->currentText().toInt();
    Connectioncheckfreq = ui->checkfreqspin->currentText().toInt();
    Previousfilecount = ui->SpinEditmostrecent->currentText().toInt();
    Maximum_console_lines = ui->Combo_maxconsolelines->currentText().toInt();
    Maxlinecount = ui->Combo_maxhistlines->currentText().toInt();
    Octave_priority = ui->octavepriorityCombo->currentIndex();
    const int key = ui->interruptionKeyCombo->currentIndex();
    // An index outside 0..3, such as -1 with nothing selected, falls back to the default key and
    // resets the combo to 0, so the two agree.
    Interruption_key = key >= 0 && key < 4 ? kInterruptKeys[key] : kDefaultInterruptKey;
    if (key < 0 || key >= 4)
        ui->interruptionKeyCombo->setCurrentIndex(0);
    Octave_prompt = chosenPrompt();
    SetLineSeparator(ui->lineseperatorCombo->currentIndex());
    showsplashscreen = ui->checkShowsplash->isChecked();
    AutoSwitchIDEpages = ui->CheckBox_autoSwitchPages->isChecked();
    CompareDirContentBeforeFillDirContentList = ui->CheckBox_checkdircontent->isChecked();
    AutoOpenDebugScript = ui->CheckBox_AutoOpenDebugScript->isChecked();
    EditorShowRightLine = ui->CheckBox_showrightline->isChecked();
    Use_Custom_StartUp_Option = ui->UseCustomStartUpOptionCheckbox->isChecked();
    Auto_connect_at_startup = ui->Check_autoconnectatstartup->isChecked();
    NoinitialFile = ui->cb_noinitfile->isChecked();
    Connectioncheck = ui->CheckBox1->isChecked();
    usehistoryfile = ui->CheckBox_usehistory->isChecked();
    DeleteTempFileonExit = ui->CheckBox_deletetmpfiles->isChecked();
    KeywordsColor = ColorBoxValue(ui->keywors_ColorBox);
    CommentColor = ColorBoxValue(ui->Comments_ColorBox);
    StringColor = ColorBoxValue(ui->String_ColorBox);
    IdentifierColor = ColorBoxValue(ui->Identifier_ColorBox);
    ErrorColor = ColorBoxValue(ui->consoleError_ColorBox);
    WarningColor = ColorBoxValue(ui->consoleWarning_ColorBox);
    Background_color = ColorBoxValue(ui->BackG_ColorBox);
    GutterColor = ColorBoxValue(ui->Gutter_ColorBox);
    GutterNumberColor = ColorBoxValue(ui->GutterNumbers_ColorBox);
    KeywordsBold = ui->keybold_CheckBox->isChecked();
    KeywordsItal = ui->keyital_CheckBox->isChecked();
    CommentBold = ui->Combold_CheckBox->isChecked();
    CommentItal = ui->Comital_CheckBox->isChecked();
    StringBold = ui->StrBold_CheckBox->isChecked();
    StringItal = ui->StrItal_CheckBox->isChecked();
    IdentifierBold = ui->identbold_CheckBox->isChecked();
    IdentifierItal = ui->identItal_CheckBox->isChecked();
    UserDirs.clear();
    // Only folders that exist on disk are kept; rows naming missing folders are dropped.
    for (const QString &f : rowTexts(ui->pref_userpaths))
        if (IsExistingFolder(f))
            UserDirs << f;
    // On the first run there is no local.ini yet to hold the folder: the
    // settings are saved first, so that the choice is not lost.
    if (!QFileInfo(iniFile()).isFile() && !iniFile().isEmpty())
        SaveSettings();
    const bool use = ui->CheckBox_customtempfolder->isChecked();
    TFileError error;
    // With the box unchecked, an empty folder is written together with use = false.
    if (!WriteCustomTempFolder(iniFile(), use ? ui->Edit_customtempfolder->text() : QString(), use, &error))
        ShowFileIOError(error.ClassName, error.Message);
}

void Tpreferencesform::ShowPreferences()
{
    Fill();
    // Cancel restores the snapshot taken by Fill and applies nothing.
    if (ExecDialog(*this) != mrOk) {
        undo();
        return;
    }
    // The scripts folder check only informs the user; the settings are still applied.
    if (!IsScriptsFolderValid(ui->edit_vexmirascriptsfolder->text()))
        MessageDlg(rswarning, rsscriptfolderinvalid, mtInformation, mbOK);
    // With nothing changed, neither Apply nor the restart question runs.
    if (!Changed())
        return;
    Apply();
    // The one path for changed settings: every panel re-reads them.
    if (MainIDE)
        for (TVexmiraFrame *frame : MainIDE->Frames())
            frame->NoticeSettings();
    // Apply has changed only the values in memory. Declining the restart leaves them unsaved by
    // this call.
    if (MessageDlg(rsquestion, rsrestart, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    SaveSettings();
    TMainIDE::CloseForRestart(parentWidget() ? parentWidget()->window() : nullptr);
}

void Tpreferencesform::AddUserPathFromDialog()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Folder;
    r.caption = QStringLiteral("Select a folder ...");
    r.initialDir = DialogFolder({CurrentOctaveDir});
    const QStringList chosen = FileDialog(r);
    if (chosen.isEmpty())
        return;
    const QString folder = chosen.first();
    // A folder name with a line break is refused, as accept refuses such text in the fields.
    if (HasLineBreak(folder)) {
        MessageDlg(rserror, rsuserpathlinebreak, mtError, mbOK);
        return;
    }
    // The stored folders end in a separator, the dialog's do not.
    if (IndexOfFolder(rowTexts(ui->pref_userpaths), folder) >= 0)
        return;
    // The new row takes its place through the tree's ascending sort.
    new QTreeWidgetItem(ui->pref_userpaths, {folder});
}

void Tpreferencesform::DeleteSelectedUserPaths()
{
    // Rows are visited from last to first, so taking one does not shift the rows still to be
    // checked. With rows 1 and 3 selected, row 3 goes first.
    for (int i = ui->pref_userpaths->topLevelItemCount() - 1; i >= 0; --i)
        if (ui->pref_userpaths->topLevelItem(i)->isSelected())
            delete ui->pref_userpaths->takeTopLevelItem(i);
    // The delete button is disabled again now that the selection is gone.
    updateEnabling();
}

void Tpreferencesform::SaveConfigFileText()
{
    TFileError error;
    // The editor's bytes are written unchanged, with private access.
    if (!WriteFileSafely(iniFile(), EditorBytes(m_configmemo), TFileAccess::Private, &error)) {
        ShowFileIOError(error.ClassName, error.Message);
        return;
    }
    m_configTextSaved = true;
    MessageDlg(rsinfo, rsconfigsave, mtInformation, mbOK);
    // The settings now follow the file, so that no later save of the old
    // values overwrites it; the pages show what it holds.
    LoadSettingsFrom(iniFile(), true);
    // The pages are refilled but the saved text is kept. takeUndo inside snapshots the reloaded
    // values, so a later cancel does not bring back the old ones.
    fillPages(true);
    if (MessageDlg(rsquestion, rsrestart, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // reject makes ShowPreferences take its cancel path. Apply is skipped, and undo restores the
    // values just reloaded.
    reject();
    TMainIDE::CloseForRestartKeepingSettings(parentWidget() ? parentWidget()->window() : nullptr);
}

void Tpreferencesform::SelectEditorFont()
{
    std::unique_ptr<TFontForm> own;
    // The start-up font form is reused; otherwise own holds a form that lives only for this call.
    auto *form = qobject_cast<TFontForm *>(StartupForm(QStringLiteral("FontForm")));
    if (!form) {
        own = std::make_unique<TFontForm>(this);
        form = own.get();
    }
    // The form edits EditorFont through the pointer; a cancel leaves both the font and the flag
    // unchanged.
    form->FontToFontForm(&EditorFont);
    if (ExecDialog(*form) != mrOk)
        return;
    form->FontFormToFont(&EditorFont);
    m_editorFontChanged = true;
}

void Tpreferencesform::HelpButtonClick()
{
    if (AppSession)
        AppSession->ShowHelpPage(QStringLiteral("Preferences.html"));
}

void Tpreferencesform::browseFolder(QWidget *target)
{
    auto *edit = qobject_cast<QLineEdit *>(target);
    FileDialogRequest r;
    r.kind = FileDialogRequest::Folder;
    // The dialog starts in the current text's folder when that is a folder, and in the home folder
    // otherwise.
    r.initialDir = QFileInfo(edit->text()).isDir() ? edit->text() : QDir::homePath();
    const QStringList chosen = FileDialog(r);
    if (!chosen.isEmpty())
        edit->setText(chosen.first());
}

void Tpreferencesform::browseOctave()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    const QFileInfo current(ui->edit_whereisoctave->text());
    if (current.isFile())
        r.initialDir = current.absolutePath();
    r.fileName = QStringLiteral("octave-cli");
    r.filter = QStringLiteral("All Files (*)|*");
    const QStringList chosen = FileDialog(r);
    if (!chosen.isEmpty())
        ui->edit_whereisoctave->setText(chosen.first());
}

void Tpreferencesform::browseHistory()
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    const QFileInfo current(HistoryFile);
    // config + "config" is joined with no separator, so it names a subfolder only when
    // AppTempFolder ends in one.
    const QString config = AppSession ? AppSession->AppTempFolder() : QString();
    if (current.isFile())
        r.initialDir = current.absolutePath();
    else if (QFileInfo(config + QStringLiteral("config")).isDir())
        r.initialDir = config + QStringLiteral("config");
    else
        r.initialDir = config;
    // completeBaseName drops the last suffix, so "/x/h.hst" proposes "h".
    r.fileName = current.isFile() ? current.completeBaseName() : QStringLiteral("history.hst");
    r.filter = rshistext;
    const QStringList chosen = FileDialog(r);
    if (!chosen.isEmpty())
        ui->edit_history->setText(chosen.first());
}

void Tpreferencesform::searchOctave()
{
    // Without a start-up form of that name, nothing happens.
    if (QDialog *finder = StartupForm(QStringLiteral("octavefinderform")))
        ExecDialog(*finder);
}
