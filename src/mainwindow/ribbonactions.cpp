#include "mainwindow/ribbon.h"

#include "core/gui/consolepanel.h"
#include "editor/historypanel.h"
#include "editor/scriptspanel.h"
#include "core/gui/actionregistry.h"
#include "mainwindow/currentpathpanel.h"
#include "mainwindow/mainide.h"
#include "workspace/dirfilespanel.h"
#include "workspace/varlistpanel.h"
#include "workspace/viewerpanel.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// The action tables in their order: name, caption, shortcut, picture.
#define A(name, caption, shortcut, icon) {#name, caption, shortcut, icon}

const QVector<TRibbonActionDef> &RibbonActionTable()
{
    static const QVector<TRibbonActionDef> table = {
        // Showing panels and dialogs, and the layout.
        A(Action_showconsole, "Console", "Ctrl+F1", "utilities-terminal"),
        A(Action_ShowScripts, "Scripts", "Ctrl+F2", "accessories-text-editor"),
        A(Action_ShowHistory, "History", "Ctrl+F3", "document-open-recent"),
        A(Action_ShowVariableList, "Variable List", "Ctrl+F4", "x-office-address-book"),
        A(Action_showvariableviewer, "Variable Viewer", "Ctrl+F6", "x-office-spreadsheet"),
        A(Action_Showdirectoryfiles, "Directory files", "Ctrl+F5", "system-file-manager"),
        A(Action_LoadLayout, "Load Layout", "", "preferences-system-windows"),
        A(Action_showpreferences, "Preferences", "", "preferences-system"),
        A(Action_showpaths, "Paths", "Ctrl+F7", "folder-saved-search"),
        A(Action_ShowOctaveConfig, "Octave Configuration", "", "preferences-other"),
        A(Action_ShowPlugins, "Plugins", "Ctrl+F9", "application-x-addon"),
        A(Action_ShowPackages, "Packages", "Ctrl+F8", "package-x-generic"),
        A(Action_showCurrentPath, "Current Path", "", "folder-open"),

        // Workspace variables.
        A(Action_GetvariableList, "Refresh", "", "view-refresh#3584e4"),
        A(Action_SaveALLVariables, "Save all", "", "document-save-as"),
        A(Action_SaveSelectedVar, "Save Selected", "", "document-save"),
        A(Action_quickSAVEvariables, "Quick save all", "", "document-save"),
        A(Action_loadvariables, "Load variable(s)..", "", "document-open"),
        A(Action_CreateaBlankVar, "New variable", "", "list-add"),
        A(Action_clearselectedvar, "Delete selected variable(s)", "", "list-remove"),
        A(Action_deleteSelectedvar, "Delete selected", "", "list-remove"),
        A(Action_deleteallvariables, "Delete all", "", "edit-clear-all"),
        A(VL_sort_name, "Name", "", "view-sort-ascending"),
        A(VL_sort_size, "Size", "", "view-sort-ascending"),
        A(VL_sort_byte, "Byte", "", "view-sort-ascending"),
        A(VL_sort_class, "Class", "", "view-sort-ascending"),
        A(VL_dublicatevar, "Dublicate", "", "edit-copy"),
        A(VL_Rename, "Rename", "", "insert-text"),
        A(VL_showSelectedinVariableViewer, "View", "", "x-office-spreadsheet"),
        A(VL_plot, "Plot", "", "@plot"),
        A(VL_bar, "Bar", "", "@bar"),
        A(VL_stem, "stem", "", "@stem"),
        A(VL_stairs, "stairs", "", "@stairs"),
        A(VL_Area, "area", "", "@area"),
        A(VL_pie, "pie", "", "@pie"),
        A(VL_hist, "hist", "", "@hist"),

        // Variable viewer and its number formats.
        A(VV_refresh, "Refresh", "", "view-refresh#3584e4"),
        A(VV_save_StringGrid, "Save", "", "document-save-as"),
        A(VV_CutfromTable, "Cut", "", "edit-cut"),
        A(VV_Copyfromtable, "Copy", "", "edit-copy"),
        A(VV_PastetoTable, "Paste", "", "edit-paste"),
        A(VV_deleteRow, "Delete row", "", "@deleterow"),
        A(VV_deleteColumn, "Delete selected column", "", "@deletecolumn"),
        A(VLF_none, "None", "", ""),
        A(VLF_Free, "Free", "", ""),
        A(VLF_Rational, "Rational", "", ""),
        A(VLF_short, "Short", "", ""),
        A(VLF_long, "Long", "", ""),
        A(VLF_shorte, "Short e", "", ""),
        A(VLF_longe, "Long e", "", ""),
        A(VLF_shortE_, "Short E", "", ""),
        A(VLF_longE_, "Long E", "", ""),
        A(VLF_shortg, "Short g", "", ""),
        A(VLF_longg, "Long g", "", ""),
        A(VLF_shortG_, "Short G", "", ""),
        A(VLF_longG_, "Long G", "", ""),
        A(VLF_Hex, "Hex", "", ""),
        A(VLF_user, "User Defined", "", ""),
        A(VV_print, "Print", "", "document-print"),
        A(VV_exportXLS, "Excel file (*.xls)", "", "x-office-spreadsheet"),
        A(VV_exportOpenOffice, "Open Office file (*.ods)", "", "x-office-spreadsheet"),
        A(VV_exportCSV, "Comma separated values (CSV) file (*.csv)", "", "text-x-generic"),
        A(VV_exportMAT, "MAT file (*.mat)", "", "application-x-generic"),
        A(VV_exportTAB, "Tab delimited ascii file (*.txt)", "", "text-x-generic"),
        A(VV_exportTEXT, "Ascii File (*.txt)", "", "text-x-generic"),
        A(VV_exportXML, "XML file (*.xml)", "", "text-html"),

        // Current-folder files and current path.
        A(DF_refresh, "Refresh", "", "view-refresh#3584e4"),
        A(DF_goup, "Go Up", "", "go-up#3584e4"),
        A(DF_NavigateToFolder, "Go to folder", "", "folder-open"),
        A(DF_Newfolder, "New folder", "Ctrl+Shift+N", "folder-new"),
        A(DF_createNewScript, "New script", "Ctrl+N", "text-x-script"),
        A(DF_addtoPaths, "Add selected to paths", "", "list-add"),
        A(CD_gotohome, "Go to home folder", "", "go-home"),
        A(CD_goup, "Go up one level", "", "go-up#3584e4"),
        A(DF_SearchinFiles, "Find in files", "Ctrl+Shift+F", "system-search"),
        A(DF_addSelectedTopaths, "Selected folders", "", "folder"),
        A(DF_addselectedwithSubFolders, "Selected folders including subfolders", "", "folder-documents"),
        A(DF_zip, "Create Zip file", "", "package-x-generic"),
        A(DF_delete, "Delete", "", "edit-delete"),
        A(DF_rename, "Rename", "", "insert-text"),
        A(DF_Showfilepropertes, "Properties", "", "document-properties"),
        A(DF_OSrun, "OS Run", "", "system-run"),
        A(df_cut, "Cut", "", "edit-cut"),
        A(df_copy, "Copy", "", "edit-copy"),
        A(df_paste, "Paste", "", "edit-paste"),
        A(Df_showcontents, "Show Contents", "", "text-x-generic"),
        A(DF_tar, "Create Tar file", "", "package-x-generic"),
        A(DF_import, "Import", "", "@import"),
        A(DF_RunScript, "Run Script", "", "media-playback-start#2ec27e"),
        A(DF_ViewHelp, "View Help", "", "help-browser"),
        A(DF_load, "Load", "", "document-open"),

        // Scripts.
        A(S_NewFile, "New", "Ctrl+N", "document-new"),
        A(S_openfile, "Open", "Ctrl+O", "document-open"),
        A(S_Cut, "Cut", "Ctrl+X", "edit-cut"),
        A(S_Copy, "Copy", "Ctrl+C", "edit-copy"),
        A(S_paste, "Paste", "Ctrl+V", "edit-paste"),
        A(S_Undo, "Undo", "Ctrl+Z", "edit-undo"),
        A(S_Redo, "Redo", "Ctrl+Shift+Z", "edit-redo"),
        A(S_Indent, "Indent", "Ctrl+I", "format-indent-more"),
        A(S_unindent, "Unindent", "Ctrl+U", "format-indent-less"),
        A(S_comment, "Comment", "Ctrl+R", "@comment"),
        A(S_uncomment, "Uncomment", "Ctrl+T", "@uncomment"),
        A(S_save, "Save", "Ctrl+S", "document-save"),
        A(S_saveas, "Save as", "", "document-save-as"),
        A(S_saveall, "Save all", "", "@saveall"),
        A(S_print, "Print", "Ctrl+P", "document-print"),
        A(S_find, "Search...", "Ctrl+F", "edit-find"),
        A(s_fold, "Fold", "", "go-top#3584e4"),
        A(s_unfold, "Unfold", "", "go-bottom#3584e4"),
        A(S_evalselection, "Evaluate selection", "", "system-run"),
        A(S_selectedtexttoLowercase, "lowercase", "", ""),
        A(S_selectedtexttoUppercase, "UPPERCASE", "", ""),
        A(S_printerMargin, "Margins", "", "document-page-setup"),
        A(S_CloseActive, "Close", "", "window-close"),
        A(S_closeAll, "Close all", "", "window-close"),
        A(S_closeallexceptActive, "Close all except active", "", "window-close"),
        A(S_selectall, "All", "", "edit-select-all"),
        A(S_selectline, "Line", "", ""),
        A(S_selectparagraf, "Paragraph", "", ""),
        A(S_setfilepath, "Set as current directory", "", "go-jump#3584e4"),
        A(S_addpath, "Add to paths", "", "list-add"),
        A(S_gotoline, "Go to Line", "Ctrl+G", "go-jump#3584e4"),
        A(S_FindandReplace, "Replace", "Ctrl+H", "edit-find-replace"),
        A(S_findnext, "Find next", "F3", "go-next#3584e4"),
        A(S_findprevious, "Find previous", "Shift+F3", "go-previous#3584e4"),

        // Script execution and debugging.
        A(SE_Run, "Run", "F5", "media-playback-start#2ec27e"),
        A(SE_DBContinue, "Continue", "", "media-seek-forward#2ec27e"),
        A(SE_DBstep, "Step", "", "media-skip-forward#3584e4"),
        A(SE_dbdown, "Down", "", "go-down#3584e4"),
        A(SE_dbup, "Up", "", "go-up#3584e4"),
        A(se_dbquit, "Exit", "", "media-playback-stop#e01b24"),

        // Find-in-files results.
        A(SF_ShowContents, "Show Contents", "", "text-x-generic"),
        A(SF_OSExecute, "OS Run", "", "system-run"),
        A(SF_import, "Import", "", "@import"),
        A(SF_loadopen, "Load / open", "", "document-open"),
        A(SF_importFromFile, "Import", "", "@import"),

        // History.
        A(H_evalselection, "Evaluate selection", "", "system-run"),
        A(H_deleteselection, "Delete Selected", "", "edit-delete"),
        A(H_copy, "Copy", "", "edit-copy"),
        A(H_print, "Print", "", "document-print"),
        A(H_exportTXT, "Ascii file (*.txt)", "", "text-x-generic"),
        A(H_exportHTML, "HTML", "", "text-html"),
        A(H_find, "Find", "", "edit-find"),

        // Console and its number formats.
        A(C_clearConsole, "Clear Console", "", "edit-clear-all"),
        A(C_Format, "Format", "", "font-x-generic"),
        A(C_evalselection, "Evaluate Selection", "", "system-run"),
        A(C_print, "Print", "", "document-print"),
        A(C_cut, "Cut", "", "edit-cut"),
        A(c_copy, "Copy", "", "edit-copy"),
        A(C_paste, "Paste", "", "edit-paste"),
        A(cf_none, "None", "", ""),
        A(cf_free, "Free", "", ""),
        A(cf_rational, "Rational", "", ""),
        A(cf_short, "Short", "", ""),
        A(cf_long, "Long", "", ""),
        A(cf_shorte, "Short e", "", ""),
        A(cf_longe, "Long e", "", ""),
        A(cf_short_E, "Short E", "", ""),
        A(cf_Long_E, "Long E", "", ""),
        A(cf_Longg, "Long g", "", ""),
        A(cf_Long_G, "Long G", "", ""),
        A(cf_Shortg, "Short g", "", ""),
        A(cf_Short_G, "Short G", "", ""),
        A(cf_hex, "Hexadecimal", "", ""),
        A(C_find, "Find", "", "edit-find"),
        A(C_Interrupt, "Interrupt", "", "process-stop"),
        A(C_exportTxt, "Ascii file (*.txt)", "", "text-x-generic"),
        A(C_exportHTML, "HTML", "", "text-html"),

        // Preferences dialog buttons.
        A(P_searchoctave, "Search Octave", "", "system-search"),
        A(P_addtouserpaths, "Add", "", "list-add"),
        A(P_deleteuserpaths, "Delete", "", "list-remove"),
        A(P_configmemosave, "Save", "", "document-save"),
        A(P_SelectEditorFont, "Editor font", "", "preferences-desktop-font"),

        // Application and help.
        A(I_exit, "Exit", "", "application-exit"),
        A(I_restart, "Restart", "", "media-playlist-repeat#3584e4"),
        A(I_showScripts, "Scripts", "", ""),
        A(I_showConsole, "Console", "", ""),
        A(I_user, "User", "Ctrl+1", "avatar-default"),
        A(I_showHistory, "History", "", ""),
        A(I_showvarlist, "Variable List", "", ""),
        A(I_showVariableViewer, "Variable Viewer", "", ""),
        A(I_showDirFiles, "Directory Contents", "", ""),
        A(he_About, "About Vexmira", "", "help-about"),
        A(he_help, "Help", "F1", "help-browser"),
    };
    return table;
}

#undef A

// ---- pictures -----------------------------------------------------------------

void PrepareIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons"))) {
        paths << QStringLiteral("/usr/share/icons");
        QIcon::setThemeSearchPaths(paths);
    }
    // hicolor is the bare base theme of a session without a desktop; its
    // failed look-ups are cached, so a fallback set after any icon was
    // looked up (a message box's, say) is never asked. Adwaita becomes the
    // theme itself then.
    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    else
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

namespace {

const QColor Ink(0x2e, 0x34, 0x36);    // the themes' dark grey
const QColor Accent(0x35, 0x84, 0xe4); // and their blue
const QColor Warn(0xc0, 0x1c, 0x28);

// Our own pictures for commands the themes have none for, drawn on a
// 32-pixel grid in the themes' colours.
QPixmap drawn(const QString &name, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    QPen axis(Ink, 2);
    auto axes = [&] {
        p.setPen(axis);
        p.drawLine(QPointF(4, 4), QPointF(4, 28));
        p.drawLine(QPointF(4, 28), QPointF(28, 28));
    };
    auto glyph = [&](const QString &text, QColor colour) {
        QFont f;
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(2, 2, 22, 26), Qt::AlignCenter, text);
    };
    if (name == QLatin1String("plot")) {
        axes();
        p.setPen(QPen(Accent, 2.5));
        QPainterPath path(QPointF(6, 22));
        path.cubicTo(QPointF(11, 2), QPointF(17, 2), QPointF(20, 16));
        path.cubicTo(QPointF(22, 24), QPointF(25, 22), QPointF(28, 10));
        p.drawPath(path);
    } else if (name == QLatin1String("bar") || name == QLatin1String("hist")) {
        axes();
        const int heights[] = {10, 18, 14, 6};
        const bool hist = name == QLatin1String("hist");
        for (int i = 0; i < 4; ++i) {
            const qreal w = hist ? 5.5 : 4;
            const qreal x = hist ? 6 + i * 5.5 : 7 + i * 5.5;
            p.fillRect(QRectF(x, 27 - heights[i], w, heights[i]), Accent);
            if (hist) {
                p.setPen(QPen(Ink, 0.8));
                p.drawRect(QRectF(x, 27 - heights[i], w, heights[i]));
            }
        }
    } else if (name == QLatin1String("stem")) {
        axes();
        const int heights[] = {12, 18, 8, 15};
        for (int i = 0; i < 4; ++i) {
            const qreal x = 9 + i * 5.5;
            p.setPen(QPen(Accent, 2));
            p.drawLine(QPointF(x, 27), QPointF(x, 27 - heights[i]));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x, 27 - heights[i]), 2.2, 2.2);
        }
    } else if (name == QLatin1String("stairs")) {
        axes();
        p.setPen(QPen(Accent, 2.5));
        p.drawPolyline(QPolygonF({QPointF(6, 24), QPointF(11, 24), QPointF(11, 18), QPointF(17, 18),
                                  QPointF(17, 11), QPointF(22, 11), QPointF(22, 6), QPointF(28, 6)}));
    } else if (name == QLatin1String("area")) {
        axes();
        QPainterPath path(QPointF(5, 27));
        path.lineTo(5, 20);
        path.cubicTo(QPointF(12, 6), QPointF(18, 20), QPointF(28, 9));
        path.lineTo(28, 27);
        path.closeSubpath();
        p.fillPath(path, QColor(Accent.red(), Accent.green(), Accent.blue(), 170));
        p.setPen(QPen(Accent, 2));
        p.drawPath(path);
    } else if (name == QLatin1String("pie")) {
        const QRectF r(4, 4, 24, 24);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Accent);
        p.drawPie(r, 90 * 16, 200 * 16);
        p.setBrush(QColor(0x99, 0xc1, 0xf1));
        p.drawPie(r, 290 * 16, 110 * 16);
        p.setBrush(Ink);
        p.drawPie(r.translated(1.5, -1.5), 40 * 16, 50 * 16);
    } else if (name == QLatin1String("comment") || name == QLatin1String("uncomment")) {
        glyph(QStringLiteral("%"), Ink);
        const bool add = name == QLatin1String("comment");
        p.setPen(QPen(add ? Accent : Warn, 3));
        p.drawLine(QPointF(20, 25), QPointF(30, 25));
        if (add)
            p.drawLine(QPointF(25, 20), QPointF(25, 30));
    } else if (name == QLatin1String("deleterow") || name == QLatin1String("deletecolumn")) {
        p.setPen(QPen(Ink, 1.5));
        for (int i = 0; i < 4; ++i) {
            p.drawLine(QPointF(4, 4 + i * 7.5), QPointF(26, 4 + i * 7.5));
            p.drawLine(QPointF(4 + i * 7.3, 4), QPointF(4 + i * 7.3, 26.5));
        }
        const bool row = name == QLatin1String("deleterow");
        p.fillRect(row ? QRectF(4, 11.5, 22, 7.5) : QRectF(11.3, 4, 7.3, 22.5),
                   QColor(Warn.red(), Warn.green(), Warn.blue(), 110));
        p.setPen(QPen(Warn, 3));
        p.drawLine(QPointF(20, 24), QPointF(30, 24));
    } else if (name == QLatin1String("import")) {
        p.setPen(QPen(Ink, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(12, 3, 17, 24), 2, 2);
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(15, 9 + i * 4.5), QPointF(26, 9 + i * 4.5));
        p.setPen(QPen(Accent, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 18), QPointF(14, 18));
        p.drawLine(QPointF(10, 13), QPointF(15, 18));
        p.drawLine(QPointF(10, 23), QPointF(15, 18));
    } else if (name == QLatin1String("saveall")) {
        const QIcon save = QIcon::fromTheme(QStringLiteral("document-save"));
        p.resetTransform();
        const int s = size * 3 / 4;
        p.drawPixmap(size - s, 0, save.pixmap(48).scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        p.drawPixmap(0, size - s, save.pixmap(48).scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return pm;
}

// The picture's light parts take the colour, its shading stays.
QPixmap tinted(const QPixmap &source, const QColor &colour)
{
    QPixmap pm = source;
    QPainter p(&pm);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(pm.rect(), colour);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawPixmap(0, 0, source);
    return pm;
}

} // namespace

QIcon RibbonIcon(const QString &icon)
{
    PrepareIconTheme();
    if (icon.isEmpty())
        return QIcon();
    QIcon out;
    if (icon.startsWith(QLatin1Char('@'))) {
        for (int size : {16, 32})
            out.addPixmap(drawn(icon.mid(1), size));
        return out;
    }
    // "name#rrggbb": the theme's picture in that colour, for pictures that
    // the theme draws so pale that they look disabled on the ribbon.
    const int hash = icon.indexOf(QLatin1Char('#'));
    const QIcon themed = QIcon::fromTheme(hash < 0 ? icon : icon.left(hash));
    if (themed.isNull())
        return QIcon();
    const QColor tint = hash < 0 ? QColor() : QColor(icon.mid(hash));
    auto take = [&](int from, int size) {
        QPixmap pm = themed.pixmap(from);
        if (pm.width() != size)
            pm = pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return tint.isValid() ? tinted(pm, tint) : pm;
    };
    // Themes often have 24 and 48 but no 32: the tool bars want a full 32.
    out.addPixmap(take(16, 16));
    out.addPixmap(take(48, 32));
    return out;
}

// ---- creating the actions ------------------------------------------------------------

void TRibbon::createActions()
{
    for (const TRibbonActionDef &def : RibbonActionTable()) {
        // Owned by the window, which outlives every place that shows them.
        auto *a = new QAction(m_window);
        a->setObjectName(QLatin1String(def.name));
        const QString caption = QString::fromUtf8(def.caption);
        a->setText(caption);
        a->setIconText(caption);
        a->setToolTip(caption);
        a->setStatusTip(caption);
        if (*def.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut), QKeySequence::PortableText));
        a->setIcon(RibbonIcon(QString::fromLatin1(def.icon)));
        RegisterAction(a);
    }
}

void TRibbon::scopeShortcuts()
{
    TMainIDE *w = m_window;
    const QList<QWidget *> frames = {w->scriptsFrame, w->HistoryFrame, w->DirFilesFrame, w->VarListFrame,
                                     w->VarViewFrame, w->CurrentPathFrame, w->consoleFrame};
    auto allBut = [&](QWidget *excluded) {
        QList<QWidget *> out;
        for (QWidget *f : frames)
            if (f && f != excluded)
                out << f;
        return out;
    };
    // Qt reports a key that two actions in context share as ambiguous and
    // runs neither, so each action with a shared or widely used key gets
    // the panels it belongs to as its context.
    const QHash<QString, QList<QWidget *>> scopes = {
        // Ctrl+N is "New script" in the current folder, "New" everywhere else.
        {QStringLiteral("S_NewFile"), allBut(w->DirFilesFrame)},
        {QStringLiteral("DF_createNewScript"), {w->DirFilesFrame}},
        // The console, the variable list and the viewer open their own help
        // pages on F1.
        {QStringLiteral("he_help"), [&] {
             QList<QWidget *> out = allBut(w->consoleFrame);
             out.removeAll(w->VarListFrame);
             out.removeAll(w->VarViewFrame);
             return out;
         }()},
    };
    // Editing keys act on the active script, and only from the scripts
    // panel: elsewhere they belong to the focused editor, grid or list.
    static const char *const scriptKeys[] = {"S_Cut", "S_Copy", "S_paste", "S_Undo", "S_Redo",
                                             "S_Indent", "S_unindent", "S_comment", "S_uncomment",
                                             "S_find", "S_FindandReplace", "S_gotoline", "S_findnext",
                                             "S_findprevious"};
    QHash<QString, QList<QWidget *>> all = scopes;
    for (const char *name : scriptKeys)
        all.insert(QLatin1String(name), {w->scriptsFrame});

    for (const TRibbonActionDef &def : RibbonActionTable()) {
        if (!*def.shortcut)
            continue;
        QAction *a = Action(QLatin1String(def.name));
        const auto it = all.constFind(a->objectName());
        if (it == all.cend()) {
            a->setShortcutContext(Qt::WindowShortcut);
            w->addAction(a);
            continue;
        }
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        for (QWidget *panel : it.value())
            if (panel)
                panel->addAction(a);
    }
}
