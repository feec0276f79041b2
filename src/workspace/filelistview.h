// The current folder's file list: rows with icons for one folder, the
// column sorts, and the panel's keys.
#pragma once

#include "workspace/filescan.h"

#include <QIcon>
#include <QTreeWidget>

class TmyFile_list : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TmyFile_list(QWidget *parent = nullptr);

    QString Folder;
    // The folder shown before this one; the panel's Backspace returns to it.
    QString ReturnFolder;
    QVector<QIcon> IconImages;
    QStringList IconKeys; // ".m", "" or "\FOLDER", one per picture
    int EntryKinds = AllEntryKinds;
    TScanOrder ScanOrder = TScanOrder::FoldersFirst;

    // Rescans folder and refills every row with its icon.
    void RefreshFileList(const QString &folder);
    // The scan and fill without icons.
    void FillFileRows(const QString &folder);
    // The picture index for an extension or "\FOLDER", adding it on first
    // use; -1 when no picture exists for it.
    int ShellIconIndex(const QString &key);
    QString ItemFullPath(const QTreeWidgetItem *row) const;
    // Full paths of the selected rows, in list order.
    QStringList SelectedPaths() const;
    // The picture index a row was given, -1 for none.
    static int RowImageIndex(const QTreeWidgetItem *row);

    static const QString FolderKey; // "\FOLDER"
};

class TmyFilelist : public TmyFile_list
{
    Q_OBJECT
public:
    explicit TmyFilelist(QWidget *parent = nullptr);

    // A text column sorts by its text (the direction flips with each click,
    // shared by all text columns); the Size column by the bytes.
    void ColumnClick(int column);
    void SortBySize();
    bool TextSortDescending() const { return m_textDescending; }

signals:
    // Double-click or Enter: the panel's open operation.
    void openRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void reorder(const QVector<int> &order);
    void returnToFolder();
    bool m_textDescending = false;
};
