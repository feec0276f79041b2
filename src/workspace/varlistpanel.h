// The Variables panel: the workspace's variables.
#pragma once

#include "core/gui/vexmiraframe.h"

#include <QIcon>
#include <QVector>

class QComboBox;
class QToolBar;
class QTreeWidget;
class QMenu;
class TOctaveSession;

class TVarListFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TVarListFrame(QWidget *parent = nullptr);
    ~TVarListFrame() override;

    void BindActions() override;
    void FillActionState(TActionState &state) const override;
    void NoticeSettings() override;

    // Follows the session's snapshots: the list on every variable step,
    // the buttons when the snapshot was applied.
    void Listen(TOctaveSession *session);

    QTreeWidget *varlist() const { return m_list; }
    QComboBox *vartypeshow() const { return m_view; }

    void FillList();
    void UpdateButtons();
    // The caption of the selected row; empty without one or in the
    // Functions view.
    QString SelectedVariableName() const;
    // The captions of the rows the list shows in its current view (Local,
    // Global or Functions), or of the selected ones, in list order.
    QStringList RowCaptions(bool selectedOnly) const;
    void varlistColumnClick(int column);
    void varlistDblClick();
    void RenameSelected();

signals:
    // A double-click (or the View action) on a variable that can be opened.
    void openVariableRequested(const QString &name, const QString &classText, bool sparse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // F1 anywhere in the panel opens its help page.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void plotSelectedVariable(const QString &prefix, const QString &suffix, bool twice);
    void buildToolBar();
    void buildPopup();
    void stepFontSize(int step);

    QToolBar *m_toolBar = nullptr;
    QComboBox *m_view = nullptr;
    QTreeWidget *m_list = nullptr;
    QMenu *m_popup = nullptr;
    QVector<QIcon> m_icons;
    int m_filledView = -1; // the view of the last fill
};
