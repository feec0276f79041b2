// The file-properties dialog: names, dates, size, type and attributes of
// one file.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class Tfilepropertyform; }
struct TFileProperties;

class Tfilepropertyform : public QDialog
{
    Q_OBJECT
public:
    explicit Tfilepropertyform(QWidget *parent = nullptr);
    ~Tfilepropertyform() override;

    void ShowProperties(const TFileProperties &p);

private:
    std::unique_ptr<Ui::Tfilepropertyform> ui;
};

// Fills a properties dialog for the file and shows it modally; the dialog
// lives for this call only.
void ShowFileProperties(const QString &path, QWidget *parent = nullptr);
