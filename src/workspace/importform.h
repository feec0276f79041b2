// The "Import" dialog: a delimited text file previewed with its separator
// guessed and the ignored rows and columns marked, turned into a matrix
// variable by Octave's load on OK. Modeless.
#pragma once

#include "workspace/textimport.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TimportForm;
}
class TImportPreviewModel;

// The file the dialog shows.
extern QString ImportFileName;

class TimportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TimportForm(QWidget *parent = nullptr);
    ~TimportForm() override;

    // Opens a file (fileName not empty) or re-reads the one shown; without
    // reread the separator is guessed from the file's first lines, falling
    // back to separator.
    void OpenImportFile(const QString &fileName, bool reread, const QString &separator);

    // The separator chosen; empty for "Other" without a text.
    QString ChosenSeparator() const;
    TImportIgnore Ignore() const;

    void ButtonApplyClick();
    void ComboBox_sepChange();
    void okbtnClick();
    void cancelbtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPreview(const QString &separator, qint64 lineCount);
    std::unique_ptr<Ui::TimportForm> ui;
    TImportPreviewModel *m_preview;
    QStringList m_lines;  // the lines on the contents page
};

// Makes the dialog the one that VariableCommandHooks.OpenImportFile opens.
void InstallImportHook(TimportForm *dialog);
