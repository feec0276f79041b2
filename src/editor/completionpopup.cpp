// Completion of names and history lines in a pop-up list at the caret.
#include "editor/completionpopup.h"

#include "core/globalvariables.h"
#include "core/completionlogic.h"
#include "core/gui/dialogseam.h"
#include "core/gui/consolepanel.h"
#include "core/historylines.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QStringListModel>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {

// GetWordAtCaret adds this offset to both x and y. A caret drawn at (40, 18) in the viewport
// therefore puts the pop-up's corner at (52, 30) before mapping to the screen.
constexpr int kCaretOffset = 12;      // pop-up point: right of and below the caret
// Shared by paint and sizeHint, so the width an item asks for includes the indent it is drawn at.
constexpr int kItemIndent = 15;       // items are drawn from here
// Used only while the kept size is invalid or empty, which is the case for the first pop-up.
const QSize kDefaultPopupSize(250, 220);

// A function-local static that is created on first use and shared by every pop-up. This is how a
// user's resize carries over to the next pop-up. It starts as an invalid QSize.
QSize &keptSize()
{
    static QSize size;
    return size;
}

void insertAtCaret(QsciScintilla *editor, const QString &text)
{
    // Empty text sends nothing and leaves the caret where it is.
    if (text.isEmpty())
        return;
    // Scintilla positions are byte offsets, so the text is encoded as the document is. The caret
    // then advances by the encoded length, not the QString length: "é" in a UTF-8 document moves
    // it by 2.
    const QByteArray bytes = editor->isUtf8() ? text.toUtf8() : text.toLatin1();
    const long pos = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(pos), bytes.constData());
    // Inserting at the current position leaves the caret before the new text; this step puts it
    // after.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos + long(bytes.size()));
}

// The shared path of both completions: take the word left of the caret, show the pop-up, and
// insert only what follows that word. When nothing is chosen it returns false and leaves inserted
// untouched.
bool complete(QsciScintilla *editor, const QStringList &candidates, QString &inserted)
{
    QPoint point;
    QString word;
    GetWordAtCaret(editor, point, word);
    QString insert;
    if (!ShowCompletionPopup(candidates, word, insert, point))
        return false;
    insertAtCaret(editor, insert);
    inserted = insert;
    return true;
}

} // namespace

// ---- Tmycompletion -----------------------------------------------------------

Tmycompletion::Tmycompletion(QWidget *parent) : QListView(parent), m_model(new QStringListModel(this))
{
    setObjectName(QStringLiteral("mycompletion"));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // A double click chooses as Return does, through ChooseItem, which emits Closed.
    connect(this, &QListView::doubleClicked, this, [this] { ChooseItem(); });
}

// Filter and candidates are stored apart, and each setter recomputes the model from both. They can
// be set in either order; the last call sees both.
void Tmycompletion::SetFilter(const QString &filter)
{
    m_filter = filter;
    ApplyFilter();
}

void Tmycompletion::SetCandidates(const QStringList &candidates)
{
    m_candidates = candidates;
    ApplyFilter();
}

QStringList Tmycompletion::Items() const
{
    return m_model->stringList();
}

void Tmycompletion::SetOwnerDraw(bool on)
{
    if (on)
        setItemDelegate(new TCompletionItemDelegate(this));
    else
        setItemDelegate(new QStyledItemDelegate(this));
}

// Replaces the model's whole list, so the view shows only the candidates that pass the current
// filter.
void Tmycompletion::ApplyFilter()
{
    m_model->setStringList(FilterCompletionCandidates(m_candidates, m_filter));
}

void Tmycompletion::ListKeyPress(const QString &text)
{
    // Each printable character narrows the list further, and FilterChanged updates the caption.
    m_filter += text;
    ApplyFilter();
    emit FilterChanged(m_filter);
}

bool Tmycompletion::ListKeyDown(int key)
{
    // Any other key returns false, so keyPressEvent handles it.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete)
        return false;
    // Backspace and Delete are treated alike. The word's length, set by ShowCompletionPopup
    // through SetTypedLength, is passed to ShortenedFilter with the filter.
    m_filter = ShortenedFilter(m_filter, m_typedLength);
    emit FilterChanged(m_filter);
    ApplyFilter();
    // The delegate bolds as many characters as the filter has, so rows whose text did not change
    // must still be repainted.
    viewport()->update();
    return true;
}

void Tmycompletion::ChooseItem()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // ChosenCompletionRow gets the row count and the selected row, or -1 when nothing is selected.
    // A negative result clears m_chosenText, so ShowCompletionPopup inserts nothing; Closed is
    // emitted either way.
    const int row = ChosenCompletionRow(m_model->rowCount(), selected.isEmpty() ? -1 : selected.first().row());
    m_chosenText = row < 0 ? QString() : m_model->stringList().at(row);
    emit Closed();
}

bool Tmycompletion::event(QEvent *e)
{
    // Tab would otherwise move the focus before the key reaches the list.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Tab and Shift+Tab close without a choice.
            m_chosenText.clear();
            emit Closed();
            return true;
        }
    }
    return QListView::event(e);
}

void Tmycompletion::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    // Backspace and Delete are taken before the switch, so they always edit the filter and never
    // reach the view.
    if (ListKeyDown(key)) {
        e->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape leaves no chosen text, so the caller inserts nothing.
        m_chosenText.clear();
        emit Closed();
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ChooseItem();
        e->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The view makes the first item current, unselected, when it gets
        // the focus; from there Down would skip it. With nothing selected,
        // a move starts before the first item, so Down and Up select it.
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && !selectionModel()->hasSelection())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        QListView::keyPressEvent(e);
        return;
    default:
        break;
    }
    const QString text = e->text();
    // Printable text without Ctrl or Alt joins the filter; Shift is allowed, so capitals and
    // shifted symbols filter too. Everything else goes to the view.
    if (!text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        ListKeyPress(text);
        e->accept();
        return;
    }
    QListView::keyPressEvent(e);
}

void Tmycompletion::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    // Runs after the base class, so the kept size is read once the new size is in place.
    ListResize();
}

void Tmycompletion::ListResize()
{
    // The window's size is kept, so the caption above the list does not
    // make each new pop-up taller than the last.
    if (window()->isVisible())
        SetCompletionKeptSize(window()->size());
}

// ---- TCompletionItemDelegate --------------------------------------------------

TCompletionItemDelegate::TCompletionItemDelegate(Tmycompletion *list) : QStyledItemDelegate(list), m_list(list) {}

void TCompletionItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    // Saved and restored around the drawing, so the bold font and the pen do not carry over to
    // other items.
    painter->save();
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont normal = option.font;
    QFont bold = normal;
    bold.setBold(true);
    // The filter's length, capped at the item's. With filter "plo" and item "plot", "plo" is bold
    // and "t" is normal; a filter longer than the item makes the whole item bold.
    const int boldCount = std::min<int>(m_list->Filter().size(), text.size());
    QRect r = option.rect.adjusted(kItemIndent, 0, 0, 0);
    if (boldCount > 0) {
        const QString head = text.left(boldCount);
        painter->setFont(bold);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, head);
        // The normal part starts where the bold head ends, measured with the bold font's metrics.
        r.setLeft(r.left() + QFontMetrics(bold).horizontalAdvance(head));
    }
    painter->setFont(normal);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text.mid(boldCount));
    painter->restore();
}

QSize TCompletionItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // Measured entirely in bold, the widest the text can be drawn, plus the indent and 4 pixels;
    // the height is the bold line height plus 2.
    return {kItemIndent + fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4, fm.height() + 2};
}

// ---- TCompletionPopup -----------------------------------------------------------

TCompletionPopup::TCompletionPopup(QWidget *parent)
    : QDialog(parent, Qt::Popup), m_caption(new QLabel(this)), m_list(new Tmycompletion(this))
{
    setObjectName(QStringLiteral("CompletionPopup"));
    // Over the text it is opened in: a frame of its own sets it apart, and
    // the filter row reads as a field of the pop-up, not as a line of text.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    outer->addWidget(frame);
    // The caption and list were created with the dialog as parent; moving them into the frame lets
    // the frame's layout place them.
    m_caption->setParent(frame);
    m_list->setParent(frame);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Base);
    m_caption->setForegroundRole(QPalette::Text);
    m_caption->setMargin(2);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 1);
    layout->setSpacing(2);
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);
    // A pop-up has no frame to drag: the grip lets the user resize it.
    layout->addWidget(new QSizeGrip(frame), 0, Qt::AlignRight | Qt::AlignBottom);
    // The caption follows the filter from the first typed key on; before that it shows the word
    // set by ShowCompletionPopup.
    connect(m_list, &Tmycompletion::FilterChanged, m_caption, &QLabel::setText);
    // Closed always ends the dialog as Accepted. Whether a name was chosen is read from
    // ChosenText, not from the result code.
    connect(m_list, &Tmycompletion::Closed, this, [this] { done(QDialog::Accepted); });
    // The list takes the focus, so typed keys, Escape and Return reach it.
    m_list->setFocus();
}

// ---- Operations ---------------------------------------------------------------

QSize CompletionKeptSize() { return keptSize(); }
void SetCompletionKeptSize(const QSize &size) { keptSize() = size; }

bool GetWordAtCaret(QsciScintilla *editor, QPoint &screenPoint, QString &word)
{
    const long pos = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
    const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // Reads the bytes from the start of the caret's line up to the caret; only this part is
    // searched for the word.
    QByteArray before = editor->bytes(int(lineStart), int(pos));
    // The editor hands the range back with its terminating zero byte.
    before.truncate(int(pos - lineStart));
    // Decoded the same way the document is encoded, matching insertAtCaret.
    word = WordBeforeCaret(editor->isUtf8() ? QString::fromUtf8(before) : QString::fromLatin1(before));
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    // The Scintilla point is relative to the viewport, so it is mapped from there to screen
    // coordinates. The function always returns true.
    screenPoint = editor->viewport()->mapToGlobal(QPoint(x + kCaretOffset, y + kCaretOffset));
    return true;
}

bool ShowCompletionPopup(const QStringList &candidates, const QString &word, QString &insert,
                         const QPoint &screenPoint)
{
    TCompletionPopup popup;
    // The kept size is used only when it is valid and non-empty; otherwise the default is used.
    popup.resize(keptSize().isValid() && !keptSize().isEmpty() ? keptSize() : kDefaultPopupSize);
    QScreen *screen = QGuiApplication::screenAt(screenPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The screen under the point, or else the primary one, bounds the position through
    // CompletionPopupPosition. With no screen at all, the raw point is used.
    popup.move(screen ? CompletionPopupPosition(screenPoint, popup.size(), screen->geometry()) : screenPoint);
    popup.CaptionLabel()->setText(word);
    Tmycompletion *list = popup.List();
    list->SetTypedLength(word.size());
    list->SetOwnerDraw(true);
    // The filter is set before the candidates; only the second ApplyFilter sees both.
    list->SetFilter(word);
    list->SetCandidates(candidates);
    // The pop-up's activation can reach the application after it closed
    // and leave no window active: the window that had the keys gets them back.
    const QPointer<QWidget> window = QApplication::activeWindow();
    // QPointer becomes null if the widget is destroyed during the modal loop, so the checks below
    // never touch a deleted widget.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    ExecDialog(popup);
    if (window && QApplication::activeWindow() != window) {
        window->activateWindow();
        if (focus)
            focus->setFocus(Qt::PopupFocusReason);
    }
    const QString chosen = list->ChosenText();
    // Empty after Escape, Tab, or a choice with no row, and then nothing is inserted.
    if (chosen.isEmpty())
        return false;
    // Only the part after the word's length is returned, so the typed word is not inserted twice.
    insert = CompletionRemainder(chosen, word.size());
    return true;
}

bool CompleteWord(QsciScintilla *editor, QString &inserted)
{
    // The candidates are built on each call from WorkspaceVariables and CompletionNames, so they
    // follow the latest snapshot.
    return complete(editor, NameCompletionCandidates(WorkspaceVariables, CompletionNames), inserted);
}

bool CompleteFromHistory(QsciScintilla *editor, const QStringList &historyLines, QString &inserted)
{
    return complete(editor, historyLines, inserted);
}

bool CompleteWordKey(QsciScintilla *editor, int &key)
{
    QString inserted;
    // The result is ignored and the key zeroed: the key is consumed whether or not anything was
    // inserted, and the handler always reports true.
    CompleteWord(editor, inserted);
    key = 0;
    return true;
}

bool CompleteFromHistoryKey(QsciScintilla *editor, int &key, const QStringList &historyLines)
{
    QString inserted;
    CompleteFromHistory(editor, historyLines, inserted);
    key = 0;
    return true;
}

void InstallConsoleCompletion(TconsoleFrame *console)
{
    // The history is fetched at each key press, so new lines are offered. A console without
    // history gives an empty candidate list.
    console->CompleteKey = [console](QsciScintilla *editor, int &key, bool fromHistory) {
        if (!fromHistory)
            return CompleteWordKey(editor, key);
        const THistoryLines *history = console->History();
        return CompleteFromHistoryKey(editor, key, history ? history->Lines.toStringList() : QStringList());
    };
}
