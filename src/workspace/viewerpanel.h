// The Variable Viewer panel: one tab per variable, each a grid over the
// compact model of the variable's kind; edits are sent to Octave and the
// tab reloads from the answer.
#pragma once

#include "core/gui/vexmiraframe.h"
#include "workspace/gridexport.h"
#include "workspace/viewercommands.h"

#include <QPointer>
#include <QTimer>
#include <QVector>

class QMenu;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class TmyPageHeader;
class TOctaveSession;
class TViewerModel;

// One open tab; found by its page or grid, never by its position (the
// user reorders the tabs).
struct TViewerTab {
    QString Name;               // the variable expression, the tab's caption
    int Kind = -1;
    bool Sparse = false;
    QWidget *Page = nullptr;
    QTableView *Grid = nullptr;  // owned by the page
    TViewerModel *Model = nullptr; // owned by the page
    // The grid is greyed: the latest workspace snapshot lists no such
    // variable or element (SnapshotGone; a refresh then asks Octave
    // nothing), or Octave answered that the element is not there or can no
    // longer be shown (Told; a refresh asks again).
    bool Gone = false;
    bool SnapshotGone = false;
    bool Told = false;
    QString ToldText;
    // What the status line says of the tab while it is gone.
    QString GoneText;
};

class TVarViewFrame : public TVexmiraFrame
{
    Q_OBJECT
public:
    explicit TVarViewFrame(QWidget *parent = nullptr);

    void BindActions() override;
    void FillActionState(TActionState &state) const override;
    // The window's Cut, Copy and Paste on the shown grid are the viewer's
    // own, on its cells.
    bool EditCommand(TEditCommand command) override;
    TEditAbility EditAbilityHere(const QWidget *focus) const override;
    // Never narrower than its tool bar with every button shown, as the
    // Scripts panel is never narrower than its status bar.
    QSize minimumSizeHint() const override;
    void NoticeSettings() override;

    // The last request: the next reply is loaded under it.
    QString VariableName;
    bool IsSparse = false;
    int Kind = 0;
    QString NumberFormat = QStringLiteral("1.4f");
    bool ShiftHeld = false;
    int StructElements = 0;
    int GridCounter = 0;

    const QVector<TViewerTab> &ViewerTabs() const { return m_tabs; }
    // The tab's grid is greyed: it takes no clicks and no edits.
    bool IsGreyed(const TViewerTab &tab) const;
    QTabWidget *PageControl1() const { return m_pages; }
    TmyPageHeader *PageHeader() const { return m_header; }
    QStatusBar *varviewStatus() const { return m_status; }
    QMenu *PopupMenu_format() const { return m_formatMenu; }

    // Sends the request for a variable (or an element's expression).
    void OpenVariableInViewer(const QString &name, const QString &classText, bool sparse);
    // A reply: kind is ViewerKindCurrent for the data view. Reads and
    // deletes the file.
    void LoadVariableFile(int kind, const QString &fileName);
    void RefreshActiveTab();
    // Follows the session's workspace snapshots: a tab whose variable is
    // gone is greyed and said to be gone.
    void Listen(TOctaveSession *session);
    void MarkGoneVariables();
    int ActiveTabIndex() const;
    // The caption of the active tab; empty without one.
    QString ActiveTabCaption() const;
    bool HasMultiCellSelection() const;
    bool CloseTab(int pageIndex);
    void PageHeaderClose(QWidget *page);

    // Editing.
    void SetNumberFormat(const QString &name);
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    void DeleteRows();
    void DeleteColumns();
    // True when the key was used.
    bool GridKeyDown(QTableView *grid, int key, Qt::KeyboardModifiers modifiers);
    void GridColRowMoved(QTableView *grid, bool column, int from, int to);
    void GridHeaderClick(QTableView *grid, bool column, int index);
    void GridDblClick(QTableView *grid, int row, int column);

    // Exports of the active tab.
    void Export(TExportKind kind);
    void ExportCSV() { Export(TExportKind::Csv); }
    void ExportXML() { Export(TExportKind::Xml); }
    void ExportXLS() { Export(TExportKind::Xls); }
    void ExportODS() { Export(TExportKind::Ods); }
    void ExportText() { Export(TExportKind::Text); }
    void ExportTab() { Export(TExportKind::Tab); }
    void ExportMAT() { Export(TExportKind::Mat); }
    void PrintActiveTab();

    // The active tab's selection in the variable's coordinates; false
    // without a selection.
    bool ActiveSelection(TViewerSelection *s) const;
    void SetStatus(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // F1 anywhere in the panel opens its help page.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // variableGone: the whole variable, not only the element, is gone.
    void setGone(TViewerTab &tab, bool gone, bool variableGone = false);
    void greyGrid(QTableView *grid, bool greyed) const;
    // A reply that brings no contents: the element is gone or of another
    // kind now. False for a reply with contents.
    bool takeAnswer(const QString &fileName);
    TViewerTab *tabNamed(const QString &name);
    void tellActiveTab();
    TViewerTab *activeTab();
    const TViewerTab *activeTab() const;
    TViewerTab *tabOfGrid(const QObject *grid);
    TViewerTab &createTab(const QString &name, int kind);
    void setRequest(const QString &name, int kind, bool sparse);
    void sendEdit(const QString &command);
    void buildToolBar();
    void applyGridColours(QTableView *grid) const;

    QVector<TViewerTab> m_tabs;
    QToolBar *m_toolBar = nullptr;
    TmyPageHeader *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    QStatusBar *m_status = nullptr;
    QMenu *m_formatMenu = nullptr;
    QMenu *m_saveMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
    QTimer m_tm1;
    // The tab the outstanding request refreshes; when it closes before the
    // reply came, the reply is dropped instead of filling another tab.
    QPointer<QWidget> m_requestPage;
    bool m_dropReply = false;
    // The gone tab's text the status line shows; cleared with it.
    QString m_goneTold;
};
