// The Preferences and Font dialogs: filling from the settings, telling a
// change from none, applying, the raw configuration text and the custom
// temporary folder.
#include "core/commandtable.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/qtcolor.h"
#include "core/tinifile.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "environment/envwidgets.h"
#include "environment/fontform.h"
#include "environment/octavefinderform.h"
#include "environment/preferencesform.h"
#include "widgets/startupforms.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QGridLayout>
#include <QStackedWidget>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QToolButton>
#include <QtTest>

#include "envsession.h"

class TestPreferences : public QObject
{
    Q_OBJECT

    QTemporaryDir *tmp = nullptr;
    QStringList boxes;
    QList<int> answers; // for Yes/No questions in turn; No when none is left
    std::function<void(QDialog &)> work;

    QString ini() const { return AppSession->iniLoc(); }
    template <class T>
    T *child(QObject *o, const char *name)
    {
        return o->findChild<T *>(QString::fromLatin1(name));
    }
    // Runs the dialog: work(dialog) first, then OK.
    void pressOk(Tpreferencesform &form, std::function<void(QDialog &)> before = {})
    {
        work = [before](QDialog &d) {
            if (before)
                before(d);
            d.accept();
        };
        form.ShowPreferences();
        work = {};
    }

private slots:
    void initTestCase()
    {
        tmp = new QTemporaryDir;
        QVERIFY(tmp->isValid());
        StartTestSession(*tmp);
        SetMessageHandler([this](const MessageRequest &r) {
            boxes << r.text;
            if (!(r.buttons & mbYes))
                return int(mrOk);
            return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
        });
        SetDialogHandler([this](QDialog &d) {
            if (work)
                work(d);
        });
        SetFileDialogHandler([](const FileDialogRequest &) { return QStringList(); });
    }
    void cleanupTestCase()
    {
        SetMessageHandler({});
        SetDialogHandler({});
        SetFileDialogHandler({});
        EndTestSession();
        delete tmp;
    }
    void init()
    {
        QFile::remove(ini());
        SetDefaultSettings();
        Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
        boxes.clear();
        answers.clear();
        RestartRequested = false;
    }

    // Saves settings that no item on the pages shows, then presses OK without touching anything.
    // No question may follow, and those values must survive the apply. A second OK with one real
    // change must still leave them alone.
    void okUntouchedAsksNothing()
    {
        QTemporaryDir dirs;
        // The user folders are created and listed out of alphabetical order, while the form lists
        // them sorted (see userPathsSortedAscending). An untouched OK must still not count the
        // list as a change.
        QDir().mkpath(dirs.filePath("b"));
        QDir().mkpath(dirs.filePath("A"));
        UserDirs = QStringList{dirs.filePath("b"), dirs.filePath("A")};
        Maximum_console_lines = 777;      // no item shows it
        Octave_output_reading_interval_msec = 13;
        Octave_prompt = QStringLiteral("my>");
        SaveSettings();
        // Turns the custom temporary folder on in the file before the form reads it, so the
        // checkbox below is expected ticked.
        WriteCustomTempFolder(ini(), dirs.path(), true);
        Tpreferencesform form;
        pressOk(form);
        QCOMPARE(boxes, QStringList());
        QCOMPARE(Maximum_console_lines, 777);
        QCOMPARE(Octave_output_reading_interval_msec, 13);
        QCOMPARE(child<QComboBox>(&form, "Combo_maxconsolelines")->currentText(), QString("777"));
        QCOMPARE(child<QComboBox>(&form, "Combo_prompt")->currentText(), QString("User defined"));
        QCOMPARE(child<QLineEdit>(&form, "USERPROMPT")->text(), QString("my>"));
        QVERIFY(child<QCheckBox>(&form, "CheckBox_customtempfolder")->isChecked());

        // A value no item showed, applied with another change, stays itself.
        answers = {mrNo};
        // Toggling the splash checkbox is a real change, so the restart question comes. The queued
        // No answers it.
        pressOk(form, [this](QDialog &d) { child<QCheckBox>(&d, "checkShowsplash")->toggle(); });
        QCOMPARE(boxes, QStringList{"Please restart Vexmira in order to apply changes. Would you like to restart?"});
        QCOMPARE(Maximum_console_lines, 777);
        // Answering No to the restart question leaves the flag that init cleared untouched.
        QVERIFY(!RestartRequested);
    }

    void interruptionKeyAndPrompt()
    {
        // A key value the combo does not list: Fill shows CTRL + B and writes the matching value
        // back into the setting.
        Interruption_key = 13;
        Tpreferencesform form;
        form.Fill();
        QCOMPARE(child<QComboBox>(&form, "interruptionKeyCombo")->currentText(), QString("CTRL + B"));
        QCOMPARE(Interruption_key, 66);

        Octave_prompt = QStringLiteral("my>");
        answers = {mrNo};
        // Index 0 of the prompt combo is the default prompt, so the custom text is dropped and its
        // field is disabled.
        pressOk(form, [this](QDialog &d) { child<QComboBox>(&d, "Combo_prompt")->setCurrentIndex(0); });
        QCOMPARE(Octave_prompt, QString(">>"));
        // The one message is the restart question, which the queued No answers.
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!child<QLineEdit>(&form, "USERPROMPT")->isEnabled());

        // Other interruption keys by the table.
        pressOk(form, [this](QDialog &d) { child<QComboBox>(&d, "interruptionKeyCombo")->setCurrentIndex(2); });
        QCOMPARE(Interruption_key, 45);
    }

    // Once SelectEditorFont has changed the editor font, every later OK asks for a restart,
    // because EditorFontChanged stays true across applies.
    void fontChangeAsksAtEveryLaterOk()
    {
        Tpreferencesform form;
        // Only the font dialog is acted on, found by its object name. The strike-out box is ticked
        // and the dialog accepted.
        work = [](QDialog &d) {
            if (d.objectName() == "FontForm") {
                d.findChild<QCheckBox *>("CheckBoxStrike")->setChecked(true);
                d.accept();
            }
        };
        form.SelectEditorFont();
        QVERIFY(EditorFont.StrikeOut);
        QVERIFY(form.EditorFontChanged());
        // Two rounds show that the first OK does not clear the font flag. With answers empty, each
        // question gets No.
        for (int i = 0; i < 2; ++i) {
            boxes.clear();
            pressOk(form);
            QCOMPARE(boxes, QStringList{"Please restart Vexmira in order to apply changes. Would you like to restart?"});
        }
        // Cancelling the font dialog changes nothing.
        Tpreferencesform other;
        // A work that does nothing leaves the font dialog unaccepted, so SelectEditorFont must
        // keep the font and the flag as they were.
        work = [](QDialog &) {};
        other.SelectEditorFont();
        QVERIFY(!other.EditorFontChanged());
    }

    // Cancel puts back what the dialog changed before it was closed: the
    // path the finder accepted (typed, picked or found, with or without
    // Continue) and the font; OK keeps the finder's path.
    void cancelUndoesWhatTheDialogChanged_data()
    {
        // how picks the route (typed, picked, searched or font); ok picks OK instead of Cancel on
        // the preferences dialog.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ok");
        QTest::newRow("typed in the finder, Esc, Cancel") << "typed" << false;
        QTest::newRow("picked in the finder, Continue, Cancel") << "picked" << false;
        QTest::newRow("found by a search, Continue, Cancel") << "searched" << false;
        QTest::newRow("font chosen, Cancel") << "font" << false;
        QTest::newRow("found by a search, Continue, OK keeps it") << "searched" << true;
    }
    // Builds an executable file named octave-cli in a temporary bin folder. The file dialog hands
    // back that folder for folder requests and the file for all others. Each row then changes one
    // thing from inside the preferences dialog and closes it.
    void cancelUndoesWhatTheDialogChanged()
    {
        QFETCH(QString, how);
        QFETCH(bool, ok);
        QTemporaryDir dirs;
        const QString found = dirs.filePath("bin/octave-cli");
        QVERIFY(QDir().mkpath(dirs.filePath("bin")));
        {
            QFile f(found);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Owner read, write and execute, as an Octave program file would have.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString before = QStringLiteral("/usr/bin/octave-cli");
        Octave_executible = before;
        SaveSettings();
        Tpreferencesform form;
        Toctavefinderform finder(&form);
        // Both forms are registered with AddStartupForm; the finder is parented to the preferences
        // form.
        AddStartupForm(&form);
        AddStartupForm(&finder);
        SetFileDialogHandler([&](const FileDialogRequest &r) {
            return QStringList{r.kind == FileDialogRequest::Folder ? dirs.path() : found};
        });
        answers = {mrYes}; // the search's hit; then No to restarting
        // One work serves all three dialogs, told apart by object name: the font form, the finder,
        // and the preferences dialog itself.
        work = [&](QDialog &d) {
            if (d.objectName() == "FontForm") {
                child<QCheckBox>(&d, "CheckBoxStrike")->setChecked(true);
                d.accept();
                return;
            }
            if (d.objectName() == "octavefinderform") {
                if (how == "typed") {
                    child<QLineEdit>(&d, "Edit1")->setText(found);
                    // Return confirms the typed path in Edit1; Escape then closes the finder.
                    QTest::keyClick(child<QLineEdit>(&d, "Edit1"), Qt::Key_Return);
                    QTest::keyClick(&d, Qt::Key_Escape);
                    return;
                }
                // Picked uses SpeedButton1, which gets the file from the file dialog. Searched
                // uses SpeedButton2, which gets the folder, and the search's hit is confirmed by
                // the queued Yes. Both must then show Continue.
                child<QToolButton>(&d, how == "picked" ? "SpeedButton1" : "SpeedButton2")->click();
                QVERIFY(child<QPushButton>(&d, "continueButton")->isVisibleTo(&d));
                child<QPushButton>(&d, "continueButton")->click();
                return;
            }
            // Anything else is the preferences dialog. It opens either the font dialog or, through
            // SpeedButton4, the finder, which re-enters this work.
            if (how == "font")
                child<QPushButton>(&d, "SpeedButton_editorfont")->click();
            else
                child<QToolButton>(&d, "SpeedButton4")->click();
            // While the preferences dialog is still open, the change must already be in effect:
            // the font struck out, or the executable set to the found file.
            QCOMPARE(how == "font" ? QString(EditorFont.StrikeOut ? "struck" : "plain") : Octave_executible,
                     how == "font" ? QString("struck") : found);
            if (ok)
                d.accept();
            else
                d.reject();
        };
        form.ShowPreferences();
        work = {};
        SetFileDialogHandler([](const FileDialogRequest &) { return QStringList(); });
        // After closing, only OK keeps the finder's path; Cancel restores /usr/bin/octave-cli. No
        // row leaves the font struck, since only the font row strikes it and that row cancels.
        QCOMPARE(Octave_executible, ok ? found : before);
        QVERIFY(!EditorFont.StrikeOut);
        QVERIFY(!form.EditorFontChanged());
        // The saved file must agree with the setting, so a cancelled path never reaches local.ini.
        SaveSettings(); // as the exit does
        QCOMPARE(TIniFile(ini()).ReadString("Connection", "Octave_executible", "?"), ok ? found : before);
    }

    // OK with a text that holds a line break is refused, the field named and
    // its page shown: local.ini would give back another name. Cancel then keeps
    // the setting as it was.
    void okRefusesLineBreaks_data()
    {
        // field is the object name of the line edit; caption is the name quoted in the refusal
        // message.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Octave's program") << "edit_whereisoctave" << "Where is Octave executable";
        QTest::newRow("start-up folder") << "edit_startup" << "Startup directory";
        QTest::newRow("start-up option") << "customstartupoptiontext" << "Custom Startup Option";
        QTest::newRow("user-defined prompt") << "USERPROMPT" << "Prompt";
        QTest::newRow("history file") << "edit_history" << "History file";
        QTest::newRow("new script name") << "edit_newscriptname" << "New script name";
        QTest::newRow("helper scripts folder") << "edit_vexmirascriptsfolder" << "Vexmira Scripts Folder";
        QTest::newRow("custom temporary folder") << "Edit_customtempfolder" << "Use Custom Temp. Folder";
        // The same field again, this time fed a carriage return instead of a line feed.
        QTest::newRow("carriage return") << "edit_newscriptname" << "New script name";
    }
    void okRefusesLineBreaks()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        // The data tag picks the carriage-return text for its row; every other row gets a line
        // feed.
        const QString broken = QTest::currentDataTag() == QByteArray("carriage return") ? "a\rb" : "lf\ndir";
        const QString newScriptName = Newscriptfilename;
        Tpreferencesform form;
        bool stayed = false;
        work = [&](QDialog &d) {
            // Starts on page 0, so that staying on the field's page below shows the form switched
            // pages.
            form.ShowPage(0);
            // Selects the last prompt item and force-enables the edit, so fields that are normally
            // disabled, such as USERPROMPT, can take the text.
            child<QComboBox>(&d, "Combo_prompt")->setCurrentIndex(child<QComboBox>(&d, "Combo_prompt")->count() - 1);
            auto *edit = child<QLineEdit>(&d, field.toLatin1().constData());
            edit->setEnabled(true);
            edit->setText(broken);
            // The accept must be refused. The dialog then stays visible with the page holding the
            // edit current, and reject closes it.
            d.accept();
            stayed = d.isVisible() && child<QStackedWidget>(&d, "PageControl1")->currentWidget()->isAncestorOf(edit);
            d.reject();
        };
        form.ShowPreferences();
        work = {};
        QVERIFY(stayed);
        QCOMPARE(boxes, QStringList{"\"" + caption + "\" cannot hold a line break: the configuration file could not keep it."});
        // Cancel after the refusal keeps the new-script name as it was before the dialog.
        QCOMPARE(Newscriptfilename, newScriptName);
        QVERIFY(!HasLineBreak(Octave_prompt) && !HasLineBreak(Startup_directory) && !HasLineBreak(HistoryFile));
    }

    // Saves the raw configuration text twice: first unedited, then with one value changed by hand.
    void rawTextSavedThenNoThenExitKeepsTheEdit()
    {
        SaveSettings();
        Tpreferencesform form;
        form.Fill();
        // Saved unedited: no change.
        answers = {mrNo};
        // An unedited save shows the information message but does not count as a change.
        form.SaveConfigFileText();
        QCOMPARE(boxes.first(), QString("The configuration file has been updated and will be effective at next start."));
        QVERIFY(!form.Changed());

        form.Fill();
        QString text = form.configmemo()->text();
        QVERIFY(text.contains("Maximum_console_lines=5000"));
        // 5000 is the value SetDefaultSettings gives; the text is edited to 10000 as a user would
        // type it.
        form.configmemo()->setText(text.replace("Maximum_console_lines=5000", "Maximum_console_lines=10000"));
        boxes.clear();
        answers = {mrNo};
        form.SaveConfigFileText();
        // This time two messages come, the first being the information message.
        QCOMPARE(boxes.size(), 2);
        // The settings follow the file and the pages show it.
        QCOMPARE(Maximum_console_lines, 10000);
        QCOMPARE(child<QComboBox>(&form, "Combo_maxconsolelines")->currentText(), QString("10000"));
        QVERIFY(form.Changed()); // saved and edited: OK counts as a change
        SaveSettings();          // what the close sequence does at exit
        QCOMPARE(TIniFile(ini()).ReadInteger("Connection", "Maximum_console_lines", 0), 10000);
    }

    // Appends a UserDirs entry holding the lone byte 0xE9, which is not valid UTF-8 by itself. A
    // Fill followed by a save must write the file back byte for byte.
    void rawTextKeepsBytesThatAreNotUtf8()
    {
        SaveSettings();
        QFile f(ini());
        QVERIFY(f.open(QIODevice::Append));
        f.write("[UserDirs]\ncount=1\ndir_1=/tmp/caf\xe9/\n");
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        Tpreferencesform form;
        form.Fill();
        answers = {mrNo};
        form.SaveConfigFileText();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void rawTextWriteFailureIsReported()
    {
        // A folder at the file's path makes the write fail. It is removed at the end so later
        // tests can write the file again.
        QVERIFY(QDir().mkpath(ini())); // a folder where the file should be
        Tpreferencesform form;
        form.configmemo()->setText("[General]\n");
        form.SaveConfigFileText();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith("File I/O error."), qPrintable(boxes.first()));
        QDir().rmdir(ini());
    }

    // init removed local.ini, so the first OK runs with no file present and must still store the
    // folder.
    void customTempFolder()
    {
        QTemporaryDir dirs;
        // First run: no local.ini yet; the choice is kept all the same.
        QVERIFY(!QFileInfo::exists(ini()));
        Tpreferencesform form;
        answers = {mrNo};
        pressOk(form, [&](QDialog &d) {
            child<QCheckBox>(&d, "CheckBox_customtempfolder")->setChecked(true);
            child<QLineEdit>(&d, "Edit_customtempfolder")->setText(dirs.path());
        });
        QString folder;
        // ReadCustomTempFolder returns true and gives back the folder path set above.
        QVERIFY(ReadCustomTempFolder(ini(), folder));
        QCOMPARE(folder, dirs.path());

        // Unticked: written at once, even with the restart refused.
        answers = {mrNo};
        // Unticking is written at once, even though No refuses the restart.
        pressOk(form, [&](QDialog &d) { child<QCheckBox>(&d, "CheckBox_customtempfolder")->setChecked(false); });
        const TIniFile file(ini());
        QCOMPARE(file.ReadString("General", "UseCustomTempFolder", "?"), QString("0"));
        QCOMPARE(file.ReadString("General", "CustomTempFolder", "?"), QString());
    }

    // The list holds an existing folder and a missing one. Adding the existing folder again adds
    // no row, and the form is not counted as changed. Apply then keeps only the folder that exists
    // on disk.
    void userPaths()
    {
        QTemporaryDir dirs;
        const QString kept = dirs.filePath("kept"), gone = dirs.filePath("gone");
        QDir().mkpath(kept);
        UserDirs = QStringList{kept, gone};
        Tpreferencesform form;
        form.Fill();
        SetFileDialogHandler([&](const FileDialogRequest &) { return QStringList{kept}; });
        form.AddUserPathFromDialog();
        QCOMPARE(child<QTreeWidget>(&form, "pref_userpaths")->topLevelItemCount(), 2);
        SetFileDialogHandler([](const FileDialogRequest &) { return QStringList(); });
        QVERIFY(!form.Changed());
        form.Apply();
        QCOMPARE(UserDirs, QStringList{kept});
    }

    // Unsorted user folders must show in ascending order without counting as a change.
    void userPathsSortedAscending()
    {
        QTemporaryDir dirs;
        for (const char *n : {"b", "c", "a"})
            QDir().mkpath(dirs.filePath(n));
        UserDirs = QStringList{dirs.filePath("b"), dirs.filePath("c"), dirs.filePath("a")};
        Tpreferencesform form;
        form.Fill();
        auto *list = child<QTreeWidget>(&form, "pref_userpaths");
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
        QCOMPARE(rows, (QStringList{dirs.filePath("a"), dirs.filePath("b"), dirs.filePath("c")}));
        // The header's sort indicator must show ascending order as well.
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QVERIFY(!form.Changed());
    }

    // A colour box names what it shows: a pretty name where one exists,
    // else the painted colour as #RRGGBB.
    void colourBoxNames_data()
    {
        // color is the stored value; name is the text the box must show for it.
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("name");
        QTest::newRow("named red") << 255 << "Red";
        QTest::newRow("named extended colour") << 0xF0CAA6 << "Sky Blue";
        // Stored values keep red in the low byte: 33023 is 0x0080FF, shown as #FF8000.
        QTest::newRow("the console warning's orange") << 33023 << "#FF8000";
        QTest::newRow("red in the low byte") << 0x102030 << "#302010";
        // clDefault has an item of its own, named Default.
        QTest::newRow("default") << clDefault << "Default";
    }
    void colourBoxNames()
    {
        QFETCH(int, color);
        QFETCH(QString, name);
        QComboBox box;
        FillColorBox(&box);
        SetColorBoxValue(&box, color);
        QCOMPARE(box.currentText(), name);
        QCOMPARE(ColorBoxValue(&box), color);
    }
    // A system colour is named by the colour it paints, in upper-case #RRGGBB. Its icon must be
    // painted in that colour, and the value must read back unchanged.
    void systemColourNamedAsPainted()
    {
        QComboBox box;
        FillColorBox(&box);
        SetColorBoxValue(&box, clBtnFace);
        const QColor painted = TColorToQColor(clBtnFace);
        QCOMPARE(box.currentText(), painted.name().toUpper());
        // A pixel inside the 16 by 12 icon must match the converted colour.
        QCOMPARE(box.itemIcon(box.currentIndex()).pixmap(16, 12).toImage().pixelColor(4, 4), painted);
        QCOMPARE(ColorBoxValue(&box), clBtnFace);
    }

    void fontDialog_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strike");
        QTest::newRow("unknown face kept") << "No Such Face 42" << 2 << false << false;
        // Quality 7 is past the combo's items, so the combo shows Default and the value reads back
        // as 0.
        QTest::newRow("quality 7 shows Default") << "No Such Face 42" << 7 << false << false;
        QTest::newRow("underline alone") << "" << 0 << true << false;
        QTest::newRow("strike-out") << "" << 0 << false << true;
    }
    void fontDialog()
    {
        QFETCH(QString, face);
        QFETCH(int, quality);
        QFETCH(bool, underline);
        QFETCH(bool, strike);
        TFontForm form;
        TEditorFont in;
        in.Name = face;
        in.Quality = quality;
        in.Underline = underline;
        in.StrikeOut = strike;
        in.Size = 14;
        // Charset 204 must show as RUSSIAN_CHARSET and read back as 204.
        in.Charset = 204;
        in.Color = 0x0000FF;
        form.FontToFontForm(&in);
        QCOMPARE(form.findChild<QComboBox *>("quality_software")->currentText(),
                 quality <= 6 ? form.findChild<QComboBox *>("quality_software")->itemText(quality) : QString("Default"));
        QCOMPARE(form.findChild<QComboBox *>("ComboBox_charset")->currentText(), QString("RUSSIAN_CHARSET"));
        TEditorFont out;
        form.FontFormToFont(&out);
        QCOMPARE(out.Name, face);
        QCOMPARE(out.Underline, underline);
        QCOMPARE(out.StrikeOut, strike);
        QCOMPARE(out.Size, 14);
        QCOMPARE(out.Charset, 204);
        QCOMPARE(out.Color, 0x0000FF);
        QCOMPARE(out.Quality, quality <= 6 ? quality : 0);
        form.FontToFontForm(nullptr); // nothing happens
        // Strike-out survives local.ini.
        EditorFont = out;
        {
            // The scope ends the writer before a fresh TIniFile reads the same file.
            TIniFile file(tmp->filePath("font.ini"));
            WriteFontSection(file, "Editor_font");
        }
        TIniFile file(tmp->filePath("font.ini"));
        TEditorFont back;
        ReadFontSection(file, "Editor_font", back);
        QCOMPARE(back.StrikeOut, strike);
    }

    // The page buttons keep the height their picture and caption need: a
    // tall page must not cut the letters below the line ("History").
    void pageButtonsShowWholeCaptions()
    {
        // Shows the form for real so the toolbar has its laid-out sizes.
        Tpreferencesform form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto buttons = form.findChild<QWidget *>("ToolBar1")->findChildren<QToolButton *>();
        // ToolBar1 must hold exactly seven buttons.
        QCOMPARE(buttons.size(), 7);
        for (QToolButton *b : buttons) {
            QVERIFY2(b->height() >= b->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(b->text()).arg(b->height()).arg(b->sizeHint().height())));
            // Each caption must fit in its button's width as well as its height.
            QVERIFY(b->width() >= QFontMetrics(b->font()).horizontalAdvance(b->text()));
        }
    }

    // On every page the fields beside the captions start at one x, and those
    // that reach the right edge end at one x, whether a field stands alone
    // or in a row with its buttons.
    void fieldsLineUp_data()
    {
        // One row per page, by index 0 to 5.
        QTest::addColumn<int>("page");
        const char *names[] = {"General", "Connection", "Console", "History", "Settings", "Colors"};
        for (int i = 0; i < 6; ++i)
            QTest::newRow(names[i]) << i;
    }
    // Collects the left x of every field in column 1, and the right x of those that reach the last
    // column. Then it checks that one value each is found.
    void fieldsLineUp()
    {
        QFETCH(int, page);
        Tpreferencesform form;
        // A fixed window size, so every page is measured under the same geometry.
        form.resize(760, 560);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ShowPage(page);
        QWidget *p = form.findChild<QStackedWidget *>("PageControl1")->widget(page);
        auto *grid = qobject_cast<QGridLayout *>(p->layout());
        QVERIFY(grid);
        // Forces the grid to compute geometry before positions are read.
        grid->activate();
        QMap<int, QString> lefts, rights;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QWidget *field = grid->itemAt(i)->widget();
            // Only widgets placed in column 1 count as fields; captions and other items are
            // skipped.
            if (!field || column != 1)
                continue;
            QWidget *first = field, *last = field;
            bool endsInRoom = false;
            // For a row of widgets, its first and last widgets are measured. If the last item is
            // not a widget, the row ends in empty room and is left out of the right-edge check.
            if (QLayout *l = field->layout()) {
                first = l->itemAt(0)->widget();
                last = l->itemAt(l->count() - 1)->widget();
                endsInRoom = !last;
            }
            // The map is keyed by x, so one key means all fields start at the same x.
            lefts.insert(first->mapTo(p, QPoint(0, 0)).x(), field->objectName());
            // Only fields whose span reaches the grid's last column are checked on the right.
            if (column + columnSpan == grid->columnCount() && !endsInRoom)
                rights.insert(last->mapTo(p, QPoint(last->width(), 0)).x(), field->objectName());
        }
        QVERIFY(!lefts.isEmpty());
        QVERIFY2(lefts.size() == 1, qPrintable(QStringList(lefts.values()).join(", ") + " start apart"));
        QVERIFY2(rights.size() <= 1, qPrintable(QStringList(rights.values()).join(", ") + " end apart"));
    }

    void fontNamesShrinkToFit()
    {
        // With a room of 200, the drawn height is 20; a room of 8 must give less.
        const QString face = QFontDatabase::families().value(0);
        QCOMPARE(FontNameDrawHeight(face, 200), 20);
        const int small = FontNameDrawHeight(face, 8);
        QVERIFY(small < 20);
        QVERIFY(small >= 20 - 21);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, calling init before
// each one.
QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
