// The slim find and replace bar, bound to one editor at a time, and the
// search text that F3 repeats.
#pragma once

#include "core/gui/editorutils.h"
#include "core/gui/findbar.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QAction;
class QsciScintilla;
namespace Ui { class TReplacerFrameForm; }

// The text the scripts' find bar searched last; F3 searches it again.
extern QString LastSearchText;
bool HaveLastSearchText();

// Searches and replaces in the editor's text as the bar does: forward from
// the selection's end, backward from its start, within the selection with
// ssoSelectedOnly; a search that reaches the end (or, backward, the start)
// goes on from the other end once. Found text is selected. Replace
// replaces the selected match, or the next one, and puts the caret on the
// start of the match after it; ReplaceAll replaces every match from the
// caret on as one undo step. Returns the number of matches found (replaced,
// for all); with none the selection stays as it was.
int SearchReplace(QsciScintilla *editor, const QString &text, const QString &replacement, int options);

class TReplacerFrame : public TFindBar
{
    Q_OBJECT
public:
    explicit TReplacerFrame(QWidget *parent = nullptr);
    ~TReplacerFrame() override;

    // Binds the bar to the editor and shows it.
    void Attach(QsciScintilla *editor, bool readOnly, bool replace) override;
    // Moves the bar into parent, docked at its top or bottom as "Show on
    // top" says (the parent's layout must be a QVBoxLayout).
    void PlaceIn(QWidget *parent) override;
    // F3: points the bar at the editor and repeats the last search.
    void SearchAgain(QsciScintilla *editor, bool backward);

    void FocusFindBox() override;
    QComboBox *FindCombo() const;
    QLineEdit *ReplaceEdit() const;
    QCheckBox *ReplaceEnabled() const;

    void FindNextButtonClick();
    void FindPreviousButtonClick();
    void ReplaceButtonClick();
    void ReplaceAllButtonClick();
    void FindDoneButtonClick();
    void ReplaceDoneButtonClick();
    int GetSearchOptions(bool backwards, bool matchCase, bool wholeWord, bool selectedOnly);
    void DoFind(bool replace, bool all);
    void ReplaceEnabledChange();
    void PopupMenu_OptionsPopup();
    void MI_ShowTopClick();

    // The scripts' bar records its searches for F3; the others do not.
    void SetRecordsLastSearch(bool on) { FRecordsLastSearch = on; }

    bool ReadOnlyTarget = false;
    int SearchOptions = 0;
    QsciScintilla *TargetEditor = nullptr;

    QMenu *PopupMenu_Options = nullptr;
    QAction *MI_CaseSens = nullptr;
    QAction *MI_WholeWord = nullptr;
    QAction *MI_InselectedText = nullptr;
    QAction *MI_ShowTop = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FindComboKeyDown(QKeyEvent *event);
    std::unique_ptr<Ui::TReplacerFrameForm> ui;
    bool FRecordsLastSearch = false;
};
