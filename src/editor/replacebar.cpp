// The find and replace bar and the searches it runs on an editor.
#include "editor/replacebar.h"

#include "ui_replacebar.h"

#include "core/uiseam.h"
#include "core/utilities.h"
#include "core/vexmirastrings.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

// Shared by every bar. DoFind writes it only when FRecordsLastSearch is set, and SearchAgain reads
// it to repeat the search.
QString LastSearchText;

bool HaveLastSearchText()
{
    return !LastSearchText.isEmpty();
}

// ---- Searching -------------------------------------------------------------------

namespace {

long Send(QsciScintilla *ed, unsigned int msg, unsigned long w = 0, long l = 0)
{
    return long(ed->SendScintilla(msg, w, l));
}

// The editor's lines for the bars' one search.
class TEditorLines : public TSearchLines
{
public:
    explicit TEditorLines(QsciScintilla *ed) : m_ed(ed) {}
    // Counts lines the way Scintilla does, so an empty document still has one line.
    long LineCount() const override { return Send(m_ed, QsciScintillaBase::SCI_GETLINECOUNT); }
    QString Line(long line) const override
    {
        // The text runs from the line's start up to its line end, without the end-of-line
        // characters, and is decoded as UTF-8.
        return QString::fromUtf8(bytes(Send(m_ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line),
                                       Send(m_ed, QsciScintillaBase::SCI_GETLINEENDPOSITION, line)));
    }
    TTextPlace PlaceOf(long pos) const
    {
        const long line = Send(m_ed, QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
        // Turns a byte position into a line and a UTF-16 column by decoding the bytes from the
        // line start up to pos. For example, on the line "é=1", byte position 2 (after the
        // two-byte é) gives column 1.
        return {line, QString::fromUtf8(bytes(Send(m_ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line), pos)).size()};
    }
    long PositionOf(long line, qsizetype offset) const
    {
        // The inverse of PlaceOf: the column's characters are encoded back to UTF-8 and their byte
        // count is added to the line start. Column 1 of "é=1" gives line start + 2.
        return Send(m_ed, QsciScintillaBase::SCI_POSITIONFROMLINE, line)
               + long(QStringView(Line(line)).left(offset).toUtf8().size());
    }

private:
    QByteArray bytes(long from, long to) const
    {
        if (to <= from)
            return QByteArray();
        QByteArray b = m_ed->bytes(int(from), int(to));
        // Keeps the result at exactly to - from bytes, whatever length the editor's bytes call
        // returns.
        b.truncate(int(to - from));
        return b;
    }
    QsciScintilla *m_ed;
};

// The first match between from and to (from > to searches backward),
// wherever the editor's target stands: the target is set to it.
bool FindIn(QsciScintilla *ed, const QString &needle, int options, long from, long to, long &start, long &end)
{
    const TEditorLines lines(ed);
    const bool backward = from > to;
    // Both ends become line and column places. The search starts at the high end when going
    // backward and at the low end otherwise, and stays within low..high.
    const TTextPlace low = lines.PlaceOf(std::min(from, to)), high = lines.PlaceOf(std::max(from, to));
    // The direction flag is taken only from the order of from and to, so a caller's ssoBackwards
    // bit has no effect here.
    const TTextMatch m = FindInLines(lines, needle, backward ? (options | ssoBackwards) : (options & ~ssoBackwards),
                                     backward ? high : low, low, high, false);
    if (!m.Found())
        return false;
    start = lines.PositionOf(m.line, m.begin);
    end = lines.PositionOf(m.line, m.end);
    // The target marks the match so that ReplaceTarget overwrites exactly those bytes.
    Send(ed, QsciScintillaBase::SCI_SETTARGETSTART, start);
    Send(ed, QsciScintillaBase::SCI_SETTARGETEND, end);
    return true;
}

void ReplaceTarget(QsciScintilla *ed, const QByteArray &replacement)
{
    // The length is in UTF-8 bytes, which is what Scintilla counts.
    ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(replacement.size()), replacement.constData());
}

void ShowPosition(QsciScintilla *ed, long pos)
{
    // Makes the line visible, unfolding it if it is folded. SCI_SCROLLCARET scrolls to the caret
    // rather than to pos, so each caller moves the caret there first.
    Send(ed, QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, Send(ed, QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
    Send(ed, QsciScintillaBase::SCI_SCROLLCARET);
}

} // namespace

// Returns the number of matches acted on: the replacement count for replace-all, and 1 or 0 for a
// single replace or a find. Returns 0 for empty text or a null editor.
int SearchReplace(QsciScintilla *ed, const QString &text, const QString &replacement, int options)
{
    if (text.isEmpty() || !ed)
        return 0;
    // Only case and whole-word matching reach the search. Direction is chosen by the order of each
    // FindIn call's ends.
    const int how = options & (ssoMatchCase | ssoWholeWord);
    const auto FindIn = [ed, &text, how](long from, long to, long &start, long &end) {
        return ::FindIn(ed, text, how, from, to, start, end);
    };
    const QByteArray with = replacement.toUtf8();

    const long anchor = Send(ed, QsciScintillaBase::SCI_GETANCHOR);
    const long caret = Send(ed, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long selStart = std::min(anchor, caret), selEnd = std::max(anchor, caret);
    // The scope is the whole document unless selected-only is set and the selection is not empty.
    long scopeStart = 0, scopeEnd = Send(ed, QsciScintillaBase::SCI_GETLENGTH);
    if ((options & ssoSelectedOnly) && selStart != selEnd) {
        scopeStart = selStart;
        scopeEnd = selEnd;
    }
    long start = 0, end = 0;

    if (options & ssoReplaceAll) {
        int count = 0;
        // Replace-all starts at the caret, clamped into the scope. ReplaceAllButtonClick moves the
        // caret to 0 first unless it searches only the selection.
        long pos = std::max(scopeStart, std::min(caret, scopeEnd));
        if (options & ssoSelectedOnly)
            pos = scopeStart;
        const auto replaceFrom = [&](long from) {
            // Each pass is one undo step.
            TQuietModifications quiet(ed);
            Send(ed, QsciScintillaBase::SCI_BEGINUNDOACTION);
            long p = from;
            while (p <= scopeEnd && FindIn(p, scopeEnd, start, end)) {
                ReplaceTarget(ed, with);
                ++count;
                const long after = Send(ed, QsciScintillaBase::SCI_GETTARGETEND);
                // The scope end moves by the change in length. For example, replacing "ab" at
                // 10..12 with "xyz" leaves the target end at 13, so scopeEnd grows by 1.
                scopeEnd += after - end;
                // Searching resumes after the inserted text, so a replacement that contains the
                // needle (such as "a" replaced by "aa") is never matched again.
                p = after;
            }
            Send(ed, QsciScintillaBase::SCI_ENDUNDOACTION);
            return p;
        };
        long last = replaceFrom(pos);
        // The second pass from the scope start runs only when the first pass, from the caret,
        // found nothing.
        if (count == 0 && pos > scopeStart)
            last = replaceFrom(scopeStart);
        if (count > 0) {
            Send(ed, QsciScintillaBase::SCI_GOTOPOS, last);
            ShowPosition(ed, last);
        }
        return count;
    }

    if (options & ssoReplace) {
        // The match the user is looking at, else the next one.
        bool matched = selStart != selEnd && FindIn(selStart, selEnd, start, end)
                       && start == selStart && end == selEnd;
        if (!matched)
            matched = FindIn(std::max(caret, scopeStart), scopeEnd, start, end)
                      || FindIn(scopeStart, scopeEnd, start, end);
        if (!matched)
            return 0;
        Send(ed, QsciScintillaBase::SCI_BEGINUNDOACTION);
        ReplaceTarget(ed, with);
        Send(ed, QsciScintillaBase::SCI_ENDUNDOACTION);
        const long after = Send(ed, QsciScintillaBase::SCI_GETTARGETEND);
        // The scope end is shifted by the length change, as in replace-all. The caret then moves
        // to the next match, or stays just after the replacement if there is none.
        scopeEnd += after - end;
        long next = after;
        if (FindIn(after, scopeEnd, start, end))
            next = start;
        Send(ed, QsciScintillaBase::SCI_GOTOPOS, next);
        ShowPosition(ed, next);
        return 1;
    }

    const bool backward = options & ssoBackwards;
    bool found;
    // A backward find goes from the selection start down to the scope start; if nothing is found,
    // it searches the whole scope backward from its end.
    if (backward)
        found = FindIn(std::max(scopeStart, std::min(selStart, scopeEnd)), scopeStart, start, end)
                || FindIn(scopeEnd, scopeStart, start, end);
    else
        found = FindIn(std::max(scopeStart, std::min(selEnd, scopeEnd)), scopeEnd, start, end)
                || FindIn(scopeStart, scopeEnd, start, end);
    if (!found)
        return 0;
    // The caret goes on the side of travel, so the next backward search starts before this match.
    if (backward)
        Send(ed, QsciScintillaBase::SCI_SETSEL, end, start);
    else
        Send(ed, QsciScintillaBase::SCI_SETSEL, start, end);
    ShowPosition(ed, backward ? start : end);
    return 1;
}

// ---- The bar ---------------------------------------------------------------------

TReplacerFrame::TReplacerFrame(QWidget *parent)
    : TFindBar(parent), ui(std::make_unique<Ui::TReplacerFrameForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FindReplaceFrame"));
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    // Key events reach the combo's line edit when the combo is editable, so both the combo and its
    // line edit are filtered, along with the options image.
    ui->Image1->installEventFilter(this);
    ui->FindCombo->installEventFilter(this);
    if (ui->FindCombo->lineEdit())
        ui->FindCombo->lineEdit()->installEventFilter(this);

    PopupMenu_Options = new QMenu(this);
    PopupMenu_Options->setObjectName(QStringLiteral("PopupMenu_Options"));
    const auto option = [this](const char *name, const QString &caption) {
        QAction *a = PopupMenu_Options->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        return a;
    };
    MI_CaseSens = option("MI_CaseSens", QStringLiteral("Case Sensitive"));
    MI_WholeWord = option("MI_WholeWord", QStringLiteral("Whole Word"));
    PopupMenu_Options->addSeparator();
    MI_InselectedText = option("MI_InselectedText", QStringLiteral("In Selected Text"));
    PopupMenu_Options->addSeparator();
    MI_ShowTop = option("MI_ShowTop", QStringLiteral("Show on top"));
    // The bar sits at the top of its parent's layout by default (see PlaceIn).
    MI_ShowTop->setChecked(true);
    connect(PopupMenu_Options, &QMenu::aboutToShow, this, &TReplacerFrame::PopupMenu_OptionsPopup);
    connect(MI_ShowTop, &QAction::triggered, this, &TReplacerFrame::MI_ShowTopClick);

    connect(ui->FindNextButton, &QToolButton::clicked, this, &TReplacerFrame::FindNextButtonClick);
    connect(ui->FindPreviousButton, &QToolButton::clicked, this, &TReplacerFrame::FindPreviousButtonClick);
    connect(ui->ReplaceButton, &QPushButton::clicked, this, &TReplacerFrame::ReplaceButtonClick);
    connect(ui->ReplaceAllButton, &QPushButton::clicked, this, &TReplacerFrame::ReplaceAllButtonClick);
    connect(ui->FindDoneButton, &QPushButton::clicked, this, &TReplacerFrame::FindDoneButtonClick);
    connect(ui->ReplaceDoneButton, &QPushButton::clicked, this, &TReplacerFrame::ReplaceDoneButtonClick);
    connect(ui->ReplaceEnabled, &QCheckBox::toggled, this, &TReplacerFrame::ReplaceEnabledChange);
    // Lays out the rows for the initial unchecked box; the bar stays hidden until Attach shows it.
    ReplaceEnabledChange();
    hide();
}

TReplacerFrame::~TReplacerFrame() = default;

void TReplacerFrame::Attach(QsciScintilla *editor, bool readOnly, bool replace)
{
    TargetEditor = editor;
    ReadOnlyTarget = readOnly;
    ui->ReplaceEnabled->setVisible(!readOnly);
    ui->ReplaceEnabled->setEnabled(!readOnly);
    {
        // Blocked so that setting the check state doesn't run ReplaceEnabledChange. It is called
        // once below in any case, because ReadOnlyTarget may have changed even when the check
        // state has not.
        const QSignalBlocker block(ui->ReplaceEnabled);
        ui->ReplaceEnabled->setChecked(replace && !readOnly);
    }
    ReplaceEnabledChange();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(220, 220, 220));
    setPalette(p);
    setAutoFillBackground(true);
    show();
}

void TReplacerFrame::PlaceIn(QWidget *parent)
{
    if (parentWidget() != parent)
        setParent(parent);
    auto *box = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    if (!box)
        return;
    // The bar is removed and reinserted so that toggling "Show on top" moves it between the first
    // and last place in a box layout. Parents without a box layout are left as they are.
    box->removeWidget(this);
    if (MI_ShowTop->isChecked())
        box->insertWidget(0, this);
    else
        box->addWidget(this);
}

void TReplacerFrame::FocusFindBox()
{
    ui->FindCombo->setFocus();
}

QComboBox *TReplacerFrame::FindCombo() const
{
    return ui->FindCombo;
}

QLineEdit *TReplacerFrame::ReplaceEdit() const
{
    return ui->ReplaceEdit;
}

QCheckBox *TReplacerFrame::ReplaceEnabled() const
{
    return ui->ReplaceEnabled;
}

void TReplacerFrame::SearchAgain(QsciScintilla *editor, bool backward)
{
    TargetEditor = editor;
    // Repeats the shared last search even if this bar's box was edited since.
    if (ui->FindCombo->currentText() != LastSearchText)
        ui->FindCombo->setEditText(LastSearchText);
    if (backward)
        FindPreviousButtonClick();
    else
        FindNextButtonClick();
}

void TReplacerFrame::ReplaceEnabledChange()
{
    // The replace rows show only when the box is checked and the target can be written.
    // FindDoneButton takes the place of ReplaceDoneButton when they are hidden.
    const bool rows = ui->ReplaceEnabled->isChecked() && !ReadOnlyTarget;
    for (QWidget *w : {static_cast<QWidget *>(ui->ReplaceEdit), static_cast<QWidget *>(ui->ReplaceButton),
                       static_cast<QWidget *>(ui->ReplaceAllButton), static_cast<QWidget *>(ui->ReplaceDoneButton)}) {
        w->setVisible(rows);
        w->setEnabled(!ReadOnlyTarget);
    }
    ui->FindDoneButton->setVisible(!rows);
    // The height is fixed to whichever rows are visible.
    setFixedHeight(sizeHint().height());
}

int TReplacerFrame::GetSearchOptions(bool backwards, bool matchCase, bool wholeWord, bool selectedOnly)
{
    // Starts from ssoPrompt on every click, so the replace flags DoFind added for an earlier click
    // don't carry over.
    SearchOptions = ssoPrompt;
    if (backwards)
        SearchOptions |= ssoBackwards;
    if (matchCase)
        SearchOptions |= ssoMatchCase;
    if (wholeWord)
        SearchOptions |= ssoWholeWord;
    if (selectedOnly)
        SearchOptions |= ssoSelectedOnly;
    return SearchOptions;
}

void TReplacerFrame::DoFind(bool replace, bool all)
{
    const QString text = ui->FindCombo->currentText();
    if (text.isEmpty()) {
        ui->FindCombo->setFocus();
        return;
    }
    if (all)
        SearchOptions |= ssoReplaceAll;
    if (replace)
        SearchOptions |= ssoReplace;
    // Each distinct text (matched exactly, including case) is added to the history only once.
    if (ui->FindCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        ui->FindCombo->addItem(text);
        ui->FindCombo->setEditText(text);
    }
    if (FRecordsLastSearch)
        LastSearchText = text;
    if (!TargetEditor)
        return;
    // A Search callback, if one is set, replaces the built-in SearchReplace on the target editor.
    const bool found = Search ? Search(text, SearchOptions)
                              : SearchReplace(TargetEditor, text, ui->ReplaceEdit->text(), SearchOptions) > 0;
    if (!found)
        MessageDlg(rsnotfound, FormatStr1(rssearchfail, text), mtInformation, mbOK);
}

void TReplacerFrame::FindNextButtonClick()
{
    GetSearchOptions(false, MI_CaseSens->isChecked(), MI_WholeWord->isChecked(), MI_InselectedText->isChecked());
    DoFind(false, false);
}

void TReplacerFrame::FindPreviousButtonClick()
{
    GetSearchOptions(true, MI_CaseSens->isChecked(), MI_WholeWord->isChecked(), MI_InselectedText->isChecked());
    DoFind(false, false);
}

void TReplacerFrame::ReplaceButtonClick()
{
    if (ReadOnlyTarget)
        return;
    GetSearchOptions(false, MI_CaseSens->isChecked(), MI_WholeWord->isChecked(), MI_InselectedText->isChecked());
    DoFind(true, false);
}

void TReplacerFrame::ReplaceAllButtonClick()
{
    if (ReadOnlyTarget)
        return;
    GetSearchOptions(false, MI_CaseSens->isChecked(), MI_WholeWord->isChecked(), MI_InselectedText->isChecked());
    // With the caret at 0, the first pass starts at the document start and covers everything, so
    // no second pass is needed.
    if (TargetEditor && !MI_InselectedText->isChecked())
        TargetEditor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    DoFind(false, true);
}

void TReplacerFrame::FindDoneButtonClick()
{
    hide();
}

void TReplacerFrame::ReplaceDoneButtonClick()
{
    hide();
}

void TReplacerFrame::PopupMenu_OptionsPopup()
{
    // "In Selected Text" can be checked only while the editor has a selection, and it is cleared
    // when there is none.
    const bool selection = TargetEditor && TargetEditor->hasSelectedText();
    MI_InselectedText->setEnabled(selection);
    if (!selection)
        MI_InselectedText->setChecked(false);
}

void TReplacerFrame::MI_ShowTopClick()
{
    PlaceIn(parentWidget());
}

bool TReplacerFrame::FindComboKeyDown(QKeyEvent *event)
{
    QLineEdit *edit = ui->FindCombo->lineEdit();
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier && edit) {
        const QString clip = QApplication::clipboard()->text();
        // The clipboard text replaces the whole box when something is selected and is otherwise
        // appended at the end, not inserted at the cursor.
        edit->setText(edit->hasSelectedText() ? clip : edit->text() + clip);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FindNextButtonClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        FindDoneButtonClick();
        return true;
    }
    return false;
}

bool TReplacerFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Strictly inside: a point on the edge lies outside.
        const QPoint p = me->position().toPoint();
        if (p.x() > 0 && p.y() > 0 && p.x() < ui->Image1->width() - 1 && p.y() < ui->Image1->height() - 1)
            PopupMenu_Options->popup(me->globalPosition().toPoint());
        // Every press on the image is consumed, including presses on its edge.
        return true;
    }
    if ((watched == ui->FindCombo || watched == ui->FindCombo->lineEdit())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // The bar's own keys beat window shortcuts while it has the focus.
            const bool ours = (ke->key() == Qt::Key_V && ke->modifiers() == Qt::ControlModifier)
                              || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter
                              || ke->key() == Qt::Key_Escape;
            if (ours)
                event->accept();
            return false;
        }
        // The KeyPress then goes to FindComboKeyDown, which consumes only the keys it handles.
        return FindComboKeyDown(ke);
    }
    return TFindBar::eventFilter(watched, event);
}
