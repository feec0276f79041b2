// What OK in the preferences changes reaches every panel of the main window
// at once, the console as well: the one editor font, the background and
// the text colour.
#include "core/globalvariables.h"
#include "core/gui/actionregistry.h"
#include "core/gui/consolepanel.h"
#include "core/gui/dialogseam.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "editor/historypanel.h"
#include "editor/octavefile.h"
#include "editor/scriptspanel.h"
#include "environment/envwidgets.h"
#include "environment/fontform.h"
#include "environment/preferencesform.h"
#include "mainwindow/mainide.h"
#include "widgets/startupforms.h"
#include "workspace/dirfilespanel.h"
#include "workspace/filelistview.h"
#include "workspace/varlistpanel.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

#include "../common/octavepeers.h"
#include "../common/shownwindow.h"
#include "../common/tempsession.h"

namespace {
// Every Scintilla query in this file goes through here, so the result comes back as a long that
// can be compared straight with long(size) and with the int colours; the two message arguments
// default to 0 for messages that take fewer.
long send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}
// Scintilla's colours: red in the low byte, as the settings store them.
int styleColour(QsciScintilla *ed, unsigned int message, int style)
{
    // The style number goes in as the message's first argument, and the returned colour is cut to
    // int. This lets it be compared with the same hex values that were put into the colour boxes,
    // such as 0x00FFFF.
    return int(send(ed, message, unsigned(style)));
}
} // namespace

// Each row of everyPanelAtOnce works in three steps. It triggers the preferences action, the
// dialog handler from init edits the form through work, and then the change is read back from one
// panel's editor styles or list palette.
class TestPreferencesApplied : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempSession> temp;
    // The window and both forms live in unique_ptrs that are reset by hand in cleanup, so each row
    // gets a fresh window with the same starting font and colours.
    std::unique_ptr<TMainIDE> w;
    std::unique_ptr<Tpreferencesform> prefs;
    std::unique_ptr<TFontForm> fontForm;
    RecordingOctave octave;
    // work is set by a row just before the preferences open and cleared right after. While it is
    // empty, the dialog handler installed in init lets every dialog pass untouched.
    std::function<void(QDialog &)> work;

    // It returns nullptr for the list panels and for "script" when no script is active. A nullptr
    // sends everyPanelAtOnce into its list branch.
    QsciScintilla *editorOf(const QString &panel)
    {
        if (panel == "console")
            return w->consoleFrame->console();
        if (panel == "history")
            return w->HistoryFrame->history();
        if (panel == "script")
            return w->scriptsFrame->ActiveScript ? w->scriptsFrame->ActiveScript->TextEditor : nullptr;
        return nullptr;
    }
    QWidget *listOf(const QString &panel)
    {
        if (panel == "files")
            return w->DirFilesFrame->filelist;
        if (panel == "variables")
            return w->VarListFrame->findChild<QTreeWidget *>(QStringLiteral("varlist"));
        return nullptr;
    }

private slots:
    void init()
    {
        temp = std::make_unique<TempSession>();
        temp->defaultAnswer = mrNo; // no restart
        AutoSwitchIDEpages = false;
        Scriptsfolder = QStringLiteral(VEXMIRA_PROGRAM_DIR "/scripts/");
        // The handler is installed before the window and forms are built, so every dialog shown
        // from then on reaches work, including the font form that opens nested inside the
        // preferences dialog.
        SetDialogHandler([this](QDialog &d) {
            if (work)
                work(d);
        });
        w = std::make_unique<TMainIDE>();
        // Both forms are parented to the window and registered as startup forms. cleanup must
        // therefore reset them before the window, so that each one is deleted only once.
        prefs = std::make_unique<Tpreferencesform>(w.get());
        fontForm = std::make_unique<TFontForm>(w.get());
        AddStartupForm(prefs.get());
        AddStartupForm(fontForm.get());
        SetOctaveInput(&octave);
        QVERIFY(ShowMainWindow(*w));
        // The script and the history line give each editor styled text at position 0. Its style is
        // checked beside STYLE_DEFAULT, so a change that reached only the default style would
        // fail.
        w->scriptsFrame->NewFile()->TextEditor->setText("x = 1; % note");
        w->HistoryFrame->AddLine("y = 2");
    }
    void cleanup()
    {
        // work is cleared and the Octave input detached first. Then the forms are reset before the
        // window that parents them, and the temp session goes last.
        work = {};
        SetOctaveInput(nullptr);
        fontForm.reset();
        prefs.reset();
        w.reset();
        temp.reset();
    }

    // Three changes crossed with five panels make 15 rows. Dropping two font rows and two text
    // colour rows leaves 11.
    void everyPanelAtOnce_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("panel");
        for (const char *change : {"font", "background", "text colour"})
            for (const char *panel : {"console", "history", "script", "files", "variables"}) {
                if (QByteArray(change) == "font" && (QByteArray(panel) == "files" || QByteArray(panel) == "variables"))
                    continue; // lists keep the window's font
                if (QByteArray(change) == "text colour" && QByteArray(panel) == "history")
                    continue; // coloured by the script highlighter
                if (QByteArray(change) == "text colour" && QByteArray(panel) == "script")
                    continue;
                QTest::addRow("%s, %s", change, panel) << change << panel;
            }
    }
    void everyPanelAtOnce()
    {
        QFETCH(QString, change);
        QFETCH(QString, panel);
        // Adding 7 to the current editor font size makes a size that cannot match the one already
        // applied, so a size read back can only come from this OK.
        const int size = EditorFont.Size + 7;
        // These colours use the layout Scintilla returns, with red in the low byte. 0x00FFFF is
        // red FF, green FF, blue 00, which is yellow, and 0x808000 is red 00, green 80, blue 80,
        // which is teal.
        const int yellow = 0x00FFFF, teal = 0x808000;
        work = [&](QDialog &d) {
            // This branch runs for the font form, which the editor font button opens from inside
            // the preferences dialog below. It accepts that form before control returns to the
            // preferences form.
            if (d.objectName() == "FontForm") {
                d.findChild<QSpinBox *>("fontsize")->setValue(size);
                d.accept();
                return;
            }
            if (change == "font")
                d.findChild<QPushButton *>("SpeedButton_editorfont")->click();
            else if (change == "background")
                SetColorBoxValue(d.findChild<QComboBox *>("BackG_ColorBox"), yellow);
            else
                SetColorBoxValue(d.findChild<QComboBox *>("Identifier_ColorBox"), teal);
            d.accept();
        };
        // The trigger runs the preferences synchronously, so by the next line the dialog has been
        // accepted and the restart question asked and answered No.
        QAction *show = FindAction("Action_showpreferences");
        QVERIFY(show);
        show->trigger();
        work = {};
        // Exactly one message box appears per row, the restart question, whichever of the three
        // changes the row made.
        QCOMPARE(temp->boxes, QStringList{"Please restart Vexmira in order to apply changes. Would you like to restart?"});

        if (QsciScintilla *ed = editorOf(panel)) {
            // SCI_COLOURISE over 0 to -1 styles the whole document now. Without it, GETSTYLEAT
            // could return the unstyled 0 before the lexer has run.
            send(ed, QsciScintillaBase::SCI_COLOURISE, 0, -1);
            const int style = int(send(ed, QsciScintillaBase::SCI_GETSTYLEAT, 0));
            for (const int s : {int(QsciScintillaBase::STYLE_DEFAULT), style}) {
                if (change == "font")
                    QCOMPARE(send(ed, QsciScintillaBase::SCI_STYLEGETSIZE, unsigned(s)), long(size));
                else if (change == "background")
                    QCOMPARE(styleColour(ed, QsciScintillaBase::SCI_STYLEGETBACK, s), yellow);
                else
                    QCOMPARE(styleColour(ed, QsciScintillaBase::SCI_STYLEGETFORE, s), teal);
            }
        } else {
            // Only background and text colour rows reach this branch, because the data function
            // drops the font rows for the list panels.
            QWidget *list = listOf(panel);
            QVERIFY(list);
            if (change == "background")
                QCOMPARE(list->palette().color(QPalette::Base), TColorToQColor(yellow));
            else
                QCOMPARE(list->palette().color(QPalette::Text), TColorToQColor(teal));
        }
    }
};

QTEST_MAIN(TestPreferencesApplied)
#include "test_preferencesapplied.moc"
