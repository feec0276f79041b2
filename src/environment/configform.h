// The Octave Configuration dialog: Octave's build and configuration values.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class Tconfigform;
}
class TTextTableModel;

class Tconfigform : public QDialog
{
    Q_OBJECT
public:
    explicit Tconfigform(QWidget *parent = nullptr);
    ~Tconfigform() override;

    // Reads a Vexmira_ocnf reply and shows the dialog; a missing file does
    // nothing.
    void ShowReply(const QString &fileName);
    TTextTableModel *Model() const { return m_model; }
    void helpbtnClick();

private:
    std::unique_ptr<Ui::Tconfigform> ui;
    TTextTableModel *m_model;
};
