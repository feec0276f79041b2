// The "Import" dialog.
#include "workspace/importform.h"

#include "ui_importform.h"

#include "core/executeoctavecommands.h"
#include "core/filenames.h"
#include "core/globalvariables.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>

#include <optional>

// Set only when OpenImportFile is given an existing path that is not a folder; a re-read with an
// empty name, Apply and OK all use this one.
QString ImportFileName;

// The preview: the fields of the first lines, the ignored cells marked.
class TImportPreviewModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Inside a model reset, so the view drops every index into the old rows. The column count
    // comes separately because rows can be shorter than the widest one.
    void SetRows(const QVector<QStringList> &rows, int columns)
    {
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
    }
    // Only the colouring changes, so one dataChanged over the whole table does instead of a reset;
    // it is skipped on an empty table, where index(rowCount() - 1, ...) would be invalid.
    void SetIgnore(const TImportIgnore &ignore)
    {
        m_ignore = ignore;
        if (rowCount() && columnCount())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
            return QVariant();
        // Positions go in 1-based, so the top-left cell asks about column 1, row 1; the column and
        // row counts passed are the preview's plus one.
        const bool ignored =
            IsImportCellIgnored(index.column() + 1, index.row() + 1, m_columns + 1, int(m_rows.size()) + 1, m_ignore);
        switch (role) {
        // value() gives an empty string where a row has fewer fields than the widest row.
        case Qt::DisplayRole: return m_rows.at(index.row()).value(index.column());
        // Only ignored cells get their own look: pink, red, centred and underlined. For the rest
        // an invalid QVariant leaves the palette set in the constructor.
        case Qt::BackgroundRole: return ignored ? QVariant(QColor(249, 172, 176)) : QVariant();
        case Qt::ForegroundRole: return ignored ? QVariant(QColor(255, 0, 0)) : QVariant();
        case Qt::TextAlignmentRole: return ignored ? QVariant(int(Qt::AlignCenter)) : QVariant();
        case Qt::FontRole: {
            if (!ignored)
                return QVariant();
            QFont f;
            f.setUnderline(true);
            return f;
        }
        default: return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        // Both headers count from 1, as the first and last rows and columns to ignore do.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }

private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
    TImportIgnore m_ignore;
};

namespace {

// Reading a file of a few hundred megabytes, or a line of a million
// fields, takes a moment: the cursor says that the window is at work.
struct TBusyCursor {
    // Used through std::optional so that it can be dropped before a message box and taken again
    // after it.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// The contents page shows each line's start: a text editor takes seconds
// to lay out and paint a line of megabytes, and nobody reads that far in
// it. The preview and the import use the whole lines.
constexpr int kMemoLineChars = 10000;

// A line longer than kMemoLineChars shows its first 10000 characters and an ellipsis, so a line of
// 25000 characters shows as 10001.
QString MemoText(const QStringList &lines)
{
    QStringList shown;
    for (const QString &line : lines)
        shown << (line.size() > kMemoLineChars ? line.left(kMemoLineChars) + QChar(0x2026) : line);
    return shown.join(QLatin1Char('\n'));
}

int whole(const QLineEdit *e)
{
    // " 3 " gives 3, while "3a" and an empty box give 0.
    return e->text().trimmed().toInt(); // not a whole number: 0
}

} // namespace

TimportForm::TimportForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TimportForm>()), m_preview(new TImportPreviewModel(this))
{
    ui->setupUi(this);
    setModal(false);
    // m_preview has this dialog as its parent, which deletes it.
    ui->psg->setModel(m_preview);
    // Rows as high as their text: the style's taller rows left room for
    // two of them.
    ui->psg->verticalHeader()->setDefaultSectionSize(ui->psg->fontMetrics().height() + 6);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->psg, ui->ContentsMemo, ui->varnameedit, ui->Edit1}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, TColorToQColor(Background_color));
        p.setColor(QPalette::Text, TColorToQColor(IdentifierColor));
        w->setPalette(p);
    }
    // Lets eventFilter catch Enter in the separator box.
    ui->Edit1->installEventFilter(this);
    connect(ui->ButtonApply, &QPushButton::clicked, this, &TimportForm::ButtonApplyClick);
    connect(ui->ComboBox_sep, &QComboBox::currentIndexChanged, this, &TimportForm::ComboBox_sepChange);
    connect(ui->okbtn, &QPushButton::clicked, this, &TimportForm::okbtnClick);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &TimportForm::cancelbtnClick);
    connect(ui->helpbtn, &QPushButton::clicked, this, [] {
        if (AppSession)
            AppSession->ShowHelpPage(QStringLiteral("DataImportandExport.html"));
    });
    // Editing any of the four counts recolours the preview at once, without reading the file
    // again.
    for (QLineEdit *e : {ui->first_rows, ui->first_columns, ui->last_rows, ui->last_columns})
        connect(e, &QLineEdit::textChanged, this, [this] { m_preview->SetIgnore(Ignore()); });
}

TimportForm::~TimportForm() = default;

QString TimportForm::ChosenSeparator() const
{
    return ImportSeparatorForIndex(ui->ComboBox_sep->currentIndex(), ui->Edit1->text());
}

TImportIgnore TimportForm::Ignore() const
{
    // Given in the order TImportIgnore's aggregate takes: rows first, rows last, columns first,
    // columns last.
    return {whole(ui->first_rows), whole(ui->last_rows), whole(ui->first_columns), whole(ui->last_columns)};
}

void TimportForm::OpenImportFile(const QString &fileName, bool reread, const QString &separator)
{
    // Held in an optional so it can be released before each message box and put back when the work
    // goes on.
    std::optional<TBusyCursor> busy(std::in_place);
    const QString trimmed = TrimBlanks(fileName);
    // Only a path that exists and is not a folder resets the page and reads its lines; otherwise
    // the lines already held stay and only the preview is rebuilt.
    if (PathExists(trimmed) && !IsExistingFolder(trimmed)) {
        ImportFileName = fileName;
        ui->ContentsMemo->clear();
        m_lines.clear();
        // A new file starts with nothing ignored and a 20 by 20 preview.
        for (QLineEdit *e : {ui->first_rows, ui->first_columns, ui->last_rows, ui->last_columns})
            e->setText(QStringLiteral("0"));
        ui->SpinEdit5->setValue(20);
        ui->SpinEdit6->setValue(20);
        // An unreadable file stops here, before the preview, and the dialog is not shown.
        if (!FileCanBeOpened(fileName)) {
            busy.reset();
            MessageDlg(rserror, rsimportfilenotreadable, mtError, mbOK);
            return;
        }
        TImportStatus s;
        // Reads at most as many lines as the preview's row count, 20 after the reset above.
        m_lines = ReadImportPreviewLines(fileName, ui->SpinEdit5->value(), &s);
        // A read error is reported, but the lines read so far still fill the page and the preview.
        if (!s.Ok) {
            busy.reset();
            ShowFileIOError(s.ErrorClass, s.Message);
            busy.emplace();
        }
        ui->ContentsMemo->setPlainText(MemoText(m_lines));
        setWindowTitle(rsimport + QLatin1Char(' ') + fileName);
        ui->varnameedit->setText(ImportNameFromFileName(QFileInfo(trimmed).completeBaseName()));
        ui->importfileLabel->setText(QFileInfo(trimmed).fileName());
    }
    QString sep = separator;
    // The separator is guessed only for a fresh open. A successful guess selects its menu entry
    // and also enables or disables the Other box; otherwise the caller's separator stays.
    if (!reread) {
        QString guess;
        int index = 0;
        if (GuessSeparator(m_lines.join(QLatin1Char('\n')), &guess, &index)) {
            ui->ComboBox_sep->setCurrentIndex(index);
            ComboBox_sepChange();
            sep = guess;
        }
    }
    TImportStatus s;
    // The whole file's line count, which fillPreview uses to cap the rows; a re-read counts
    // ImportFileName.
    const qint64 lines = CountImportLines(fileName.isEmpty() ? ImportFileName : fileName, &s);
    if (!s.Ok) {
        busy.reset();
        ShowFileIOError(s.ErrorClass, s.Message);
        return;
    }
    // An empty file leaves the dialog unshown; the optional's destructor restores the cursor.
    if (lines == 0)
        return;
    fillPreview(sep, lines);
    busy.reset();
    // The dialog is modeless, so it is also raised and activated to come in front of a window it
    // may be behind.
    show();
    raise();
    activateWindow();
}

void TimportForm::fillPreview(const QString &separator, qint64 lineCount)
{
    // The smallest of the preview's row count, the file's lines and the lines held: 20, 7 and 7
    // give 7 rows.
    const int rows = int(qMin<qint64>(qMin<qint64>(ui->SpinEdit5->value(), lineCount), m_lines.size()));
    const int cols = ui->SpinEdit6->value();
    QVector<QStringList> cells;
    int widest = 0;
    for (int i = 0; i < rows; ++i) {
        // At most cols fields per row; the widest row sets the model's width.
        const QStringList row = LeadingFields(m_lines.at(i), separator, cols);
        widest = qMax(widest, int(row.size()));
        cells << row;
    }
    m_preview->SetRows(cells, widest);
    // Recoloured after SetRows, so the ignore test sees the new sizes.
    m_preview->SetIgnore(Ignore());
    ui->psg->resizeColumnsToContents();
}

void TimportForm::ButtonApplyClick()
{
    ComboBox_sepChange();
    const int index = ui->ComboBox_sep->currentIndex();
    // Entries 0 to 3 are fixed separators, read with no Other text; entry 4 is Other and re-reads
    // only when a text is typed; any other index does nothing.
    if (index >= 0 && index <= 3)
        OpenImportFile(QString(), true, ImportSeparatorForIndex(index, QString()));
    else if (index == 4 && !ui->Edit1->text().isEmpty())
        OpenImportFile(QString(), true, ui->Edit1->text());
}

void TimportForm::ComboBox_sepChange()
{
    // The Other text box can be used only while entry 4 is selected.
    ui->Edit1->setEnabled(ui->ComboBox_sep->currentIndex() == 4);
}

bool TimportForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the separator box re-reads; it must not reach OK.
    if (watched == ui->Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenImportFile(QString(), true, ui->Edit1->text());
            // Returning true consumes the key, so the dialog's default button never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TimportForm::okbtnClick()
{
    const QString separator = ChosenSeparator();
    // No file or no separator: nothing to import, and no message.
    if (!PathExists(ImportFileName) || IsExistingFolder(ImportFileName) || separator.isEmpty())
        return;
    // Nothing would load the file: none is written, and the dialog stays
    // for when Octave runs again.
    if (!IsOctaveRunning()) {
        MessageDlg(rserror, rsimportnooctave, mtError, mbOK);
        return;
    }
    ComboBox_sepChange();
    const QString name = TrimBlanks(ui->varnameedit->text());
    // Each refusal below shows its box and leaves the dialog open, so the user can correct the
    // input and press OK again.
    if (!ImportNameAcceptable(name)) {
        MessageDlg(rserror, rsimportnameconnotblank, mtError, mbOK);
        return;
    }
    if (!ui->isoverwrite->isChecked() && VariableExists(name)) {
        MessageDlg(rserror, FormatStr1(rsimportnamealreadyexist, name), mtError, mbOK);
        return;
    }
    if (!FileCanBeOpened(ImportFileName)) {
        MessageDlg(rserror, rsimporttempnotreadable, mtError, mbOK);
        return;
    }
    if (!AppSession)
        return;
    QString temp;
    std::optional<TBusyCursor> busy(std::in_place);
    const TImportStatus s = WriteImportTempFile(ImportFileName, AppSession->TempScriptsFolder(), separator, Ignore(), &temp);
    busy.reset();
    // BadLine > 0 marks a field that is not a number; the field is shown cut to 40 characters plus
    // "...".
    if (!s.Ok && s.BadLine > 0) {
        // Refused here, so Octave never reports a file the user did not write.
        const QString field = s.BadField.size() > 40 ? s.BadField.left(40) + QStringLiteral("...") : s.BadField;
        MessageDlg(rserror,
                   FormatStr3(rsimportnotanumber, QString::number(s.BadLine), QString::number(s.BadColumn), field),
                   mtError, mbOK);
        return;
    }
    if (!s.Ok) {
        // A half-written matrix must not be loaded: no file, no command.
        ShowFileIOError(s.ErrorClass, s.Message);
        return;
    }
    // The dialog closes only once the command is sent; every earlier return keeps it open.
    SendOctaveCommandFlagged(ImportCommand(name, temp), true);
    close();
}

void TimportForm::cancelbtnClick()
{
    close();
}

void InstallImportHook(TimportForm *dialog)
{
    // Through a QPointer, the hook does nothing once the dialog is destroyed. It passes reread
    // false, so each file opened this way gets its separator guessed.
    QPointer<TimportForm> d(dialog);
    VariableCommandHooks.OpenImportFile = [d](const QString &fileName, const QString &separator) {
        if (d)
            d->OpenImportFile(fileName, false, separator);
    };
}
