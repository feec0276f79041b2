// The "Load Selection" dialog.
#include "workspace/loadselectionform.h"

#include <QStyle>

#include "ui_loadselectionform.h"

#include "core/executeoctavecommands.h"
#include "core/globalvariables.h"
#include "core/gui/dialogseam.h"
#include "core/gui/qtcolor.h"
#include "core/uiseam.h"
#include "core/variablecommands.h"
#include "core/vexmirastrings.h"
#include "core/workspacesnapshot.h"
#include "workspace/loadselection.h"

#include <QFileInfo>
#include <QPointer>
#include <QStyle>
#include <QTimer>

// Taken from CheckBox2 on OK; while it is true, ShowForReply loads everything without showing the
// dialog.
bool LoadSelectionDontShow = false;

namespace {

// The tick is kept in this role as well as in the check state, and Marks reads the role.
constexpr int kMarkRole = Qt::UserRole + 1;

// setCheckState fires itemChanged, whose handler writes the same value back into the role.
void showMark(QTreeWidgetItem *item, bool marked)
{
    item->setData(0, kMarkRole, marked);
    item->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TloadselectionFrm::TloadselectionFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TloadselectionFrm>())
{
    ui->setupUi(this);
    ui->varlist->header()->resizeSection(3, 239);
    QPalette p = ui->varlist->palette();
    p.setColor(QPalette::Base, TColorToQColor(Background_color));
    p.setColor(QPalette::Text, TColorToQColor(IdentifierColor));
    ui->varlist->setPalette(p);
    connect(ui->okbtn, &QPushButton::clicked, this, &TloadselectionFrm::okbtnClick);
    connect(ui->cancelbtn, &QPushButton::clicked, this, &TloadselectionFrm::cancelbtnClick);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TloadselectionFrm::CheckBox1Change);
    connect(ui->varlist, &QTreeWidget::itemDoubleClicked, this, &TloadselectionFrm::varlistDblClick);
    // A click on the box ticks as the double-click does.
    connect(ui->varlist, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem *item, int column) {
        if (column == 0)
            item->setData(0, kMarkRole, item->checkState(0) == Qt::Checked);
    });
}

TloadselectionFrm::~TloadselectionFrm() = default;

// The file, option and entries are kept for LoadSelectedVariables. Each row is the larger of the
// font height and the check box height, plus 8 pixels.
void TloadselectionFrm::Fill(const QString &fileName, const QString &option, const QVector<TLoadVarsEntry> &entries)
{
    m_fileName = fileName;
    m_option = option;
    m_entries = entries;
    ui->datafilelabel->setText(QFileInfo(fileName).fileName());
    ui->varlist->clear();
    // Rows with room around their check boxes: rows as high as the text
    // alone made the boxes of neighbours touch.
    const int rowHeight = qMax(ui->varlist->fontMetrics().height(),
                               ui->varlist->style()->pixelMetric(QStyle::PM_IndicatorHeight)) + 8;
    for (const TLoadVarsEntry &e : entries) {
        auto *item = new QTreeWidgetItem(ui->varlist, {e.Name, e.Size, e.Bytes, e.Class});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setSizeHint(0, QSize(0, rowHeight));
        showMark(item, false);
    }
}

// One flag per row in list order, which is also the order of m_entries, since Fill adds one row
// per entry.
QVector<bool> TloadselectionFrm::Marks() const
{
    QVector<bool> marks;
    for (int i = 0; i < ui->varlist->topLevelItemCount(); ++i)
        marks << ui->varlist->topLevelItem(i)->data(0, kMarkRole).toBool();
    return marks;
}

void TloadselectionFrm::SetMark(int row, bool marked)
{
    // A row out of range gives no item and is ignored.
    if (QTreeWidgetItem *item = ui->varlist->topLevelItem(row))
        showMark(item, marked);
}

void TloadselectionFrm::LoadSelectedVariables(bool awaitsPrompt)
{
    const QVector<bool> marks = Marks();
    const QStringList clashes = LoadSelectionClashes(m_entries, marks);
    // Only a Yes goes on; with No nothing is sent. An empty command, when no marked name is an
    // identifier, also sends nothing.
    if (!clashes.isEmpty()
        && MessageDlg(rsquestion, LoadSelectionClashQuestion(clashes), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    const QString command = LoadSelectionCommand(m_fileName, m_option, m_entries, marks);
    if (!command.isEmpty())
        SendOctaveCommandFlagged(command, awaitsPrompt);
}

void TloadselectionFrm::SelectallVariablesAndLoad()
{
    for (int i = 0; i < ui->varlist->topLevelItemCount(); ++i)
        showMark(ui->varlist->topLevelItem(i), true);
    // Passes true, where the OK path uses the default false.
    LoadSelectedVariables(true);
}

void TloadselectionFrm::ShowForReply(const QString &fileName, const QString &option,
                                     const QVector<TLoadVarsEntry> &entries)
{
    Fill(fileName, option, entries);
    if (LoadSelectionDontShow) {
        SelectallVariablesAndLoad();
        return;
    }
    // Shown modally through ExecDialog.
    ExecDialog(*this);
}

void TloadselectionFrm::okbtnClick()
{
    // The box is read even on a load that then sends nothing.
    LoadSelectionDontShow = ui->CheckBox2->isChecked();
    LoadSelectedVariables();
    accept();
    // Called after the dialog is accepted, whether or not a load was sent.
    RequestVariables();
}

void TloadselectionFrm::cancelbtnClick()
{
    reject();
}

void TloadselectionFrm::CheckBox1Change()
{
    // Either toggle of the box inverts every current mark, so ticking it twice gives back the
    // first marks.
    QVector<bool> marks = Marks();
    ToggleLoadSelectionMarks(marks);
    for (int i = 0; i < marks.size(); ++i)
        SetMark(i, marks.at(i));
}

void TloadselectionFrm::varlistDblClick(QTreeWidgetItem *item)
{
    // A double-click flips the row's mark, as a click on its box does.
    if (item)
        showMark(item, !item->data(0, kMarkRole).toBool());
}

void InstallLoadSelectionHandler(TloadselectionFrm *dialog)
{
    QPointer<TloadselectionFrm> d(dialog);
    // The reply's own file and option are used when it named a file; otherwise the last
    // LoadFileName and LoadFileFormat.
    SetLoadVarsHandler([d](const QVector<TLoadVarsEntry> &entries) {
        // The list's own file when its reply named one that was asked for.
        const bool named = !LoadVarsSourceFile.isEmpty();
        const QString file = named ? LoadVarsSourceFile : LoadFileName;
        const QString option = named ? LoadVarsSourceOption : LoadFileFormat;
        // Off the socket's signal: the dialog's loop must not run inside it.
        QTimer::singleShot(0, d, [d, file, option, entries]() {
            if (d)
                d->ShowForReply(file, option, entries);
        });
    });
}
