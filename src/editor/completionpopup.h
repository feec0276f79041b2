// Completion of names and history lines in a pop-up list at the caret, for
// the script editors and the console.
#pragma once

#include <QDialog>
#include <QListView>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>

class QLabel;
class QStringListModel;
class QsciScintilla;
class TconsoleFrame;

// The pop-up's list: the candidates filtered by what has been typed.
class Tmycompletion : public QListView
{
    Q_OBJECT
public:
    explicit Tmycompletion(QWidget *parent = nullptr);

    QString Filter() const { return m_filter; }
    void SetFilter(const QString &filter);
    void SetCandidates(const QStringList &candidates);
    QStringList Candidates() const { return m_candidates; }
    // The names listed now, in order.
    QStringList Items() const;
    QString ChosenText() const { return m_chosenText; }
    int TypedLength() const { return m_typedLength; }
    void SetTypedLength(int length) { m_typedLength = length; }
    void SetOwnerDraw(bool on);

    void ApplyFilter();
    // A typed character joins the filter.
    void ListKeyPress(const QString &text);
    // Backspace and Delete shorten the filter; true when the key was one of them.
    bool ListKeyDown(int key);
    // Takes the selected item, or the only one listed, and closes.
    void ChooseItem();

signals:
    // The filter changed: the window's caption shows it.
    void FilterChanged(const QString &filter);
    // The list is done, with or without a choice.
    void Closed();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void ListResize();

    QString m_filter;
    QStringList m_candidates;
    QString m_chosenText;
    int m_typedLength = 0;
    QStringListModel *m_model;
};

// Draws an item from 15 pixels in, vertically centred, the part that
// matches the filter in bold; the selected item in the highlight colours.
class TCompletionItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TCompletionItemDelegate(Tmycompletion *list);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // DrawItem's name for the painting above.
    void DrawItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        paint(painter, option, index);
    }

private:
    Tmycompletion *m_list;
};

// The pop-up window: its caption (the word, then the filter) in a label,
// the list under it and a grip to resize it.
class TCompletionPopup : public QDialog
{
    Q_OBJECT
public:
    explicit TCompletionPopup(QWidget *parent = nullptr);
    Tmycompletion *List() const { return m_list; }
    QLabel *CaptionLabel() const { return m_caption; }

private:
    QLabel *m_caption;
    Tmycompletion *m_list;
};

// The pop-up size kept from the last resize for the next pop-up; empty
// until the first one.
QSize CompletionKeptSize();
void SetCompletionKeptSize(const QSize &size);

// The word left of the caret and the pop-up's point: the caret's pixel
// position plus 12 right and 12 down, on the screen.
bool GetWordAtCaret(QsciScintilla *editor, QPoint &screenPoint, QString &word);

// Shows the pop-up modally; when a name is chosen, insert is what it adds
// after the word and the result is true.
bool ShowCompletionPopup(const QStringList &candidates, const QString &word, QString &insert,
                         const QPoint &screenPoint);

// Name completion (variables, Octave's names, the snapshot's names) and
// history completion at the editor's caret: the chosen rest is inserted
// and the caret put after it.
bool CompleteWord(QsciScintilla *editor, QString &inserted);
bool CompleteFromHistory(QsciScintilla *editor, const QStringList &historyLines, QString &inserted);

// The key handlers: complete, then consume the key whatever was chosen.
bool CompleteWordKey(QsciScintilla *editor, int &key);
bool CompleteFromHistoryKey(QsciScintilla *editor, int &key, const QStringList &historyLines);

// The console's Tab completes names and Shift+Tab its history's lines.
void InstallConsoleCompletion(TconsoleFrame *console);
