// The Preferences dialog: every setting on seven pages, the user paths,
// the custom temporary folder, the editor font and local.ini as raw text.
#pragma once

#include "core/globalvariables.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tpreferencesform;
}
class QComboBox;
class QsciScintilla;
class QToolButton;

class Tpreferencesform : public QDialog
{
    Q_OBJECT
public:
    explicit Tpreferencesform(QWidget *parent = nullptr);
    ~Tpreferencesform() override;

    // Fill, show modally, apply; a change asks to restart.
    void ShowPreferences();
    void AddUserPathFromDialog();
    void DeleteSelectedUserPaths();
    void SaveConfigFileText();
    void SelectEditorFont();
    void HelpButtonClick();

    // Page switching (tb_general and the six pref_show actions).
    void ShowPage(int page);
    void tb_generalClick() { ShowPage(0); }
    void pref_showconnectionExecute() { ShowPage(1); }
    void pref_showconsoleExecute() { ShowPage(2); }
    void pref_showhistoryExecute() { ShowPage(3); }
    void pref_showsettingsExecute() { ShowPage(4); }
    void pref_showcolorsExecute() { ShowPage(5); }
    void pref_showadvancedExecute() { ShowPage(6); }

    // The parts of ShowPreferences, for callers that show the dialog their way.
    void Fill();
    // True when the controls differ from the settings.
    bool Changed() const;
    void Apply();

    QsciScintilla *configmemo() const { return m_configmemo; }
    bool EditorFontChanged() const { return m_editorFontChanged; }

    // OK: refused, with the field named, while a text holds what local.ini
    // cannot keep (a line break).
    void accept() override;

private:
    // What the dialog changes at once, before OK (the finder's path, the
    // font), as it was when the pages were filled: Cancel puts it back.
    struct TUndo {
        QString OctaveExecutable;
        TEditorFont Font;
        bool FontChanged = false;
    };
    void takeUndo();
    void undo();
    void fillPages(bool keepConfigText);
    void ResetPageButtons();
    void browseFolder(QWidget *edit);
    void browseOctave();
    void browseHistory();
    void searchOctave();
    void updateEnabling();
    QString chosenPrompt() const;
    QString iniFile() const;

    std::unique_ptr<Ui::Tpreferencesform> ui;
    QsciScintilla *m_configmemo;
    QVector<QToolButton *> m_pageButtons;
    bool m_editorFontChanged = false;
    TUndo m_undo;
    bool m_configTextSaved = false;
    // Remembered when filling: the prompt and the interruption-key index.
    QString m_filledPrompt;
    int m_filledInterruptIndex = 0;
};

// Shows text in a list whose text cannot be typed: the item equal to it,
// or a new item holding it, so that the list reads back the same value.
void SelectListText(QComboBox *list, const QString &text);
