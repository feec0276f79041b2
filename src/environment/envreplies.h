// Readers of the reply files that the Octave helpers write for the
// environment dialogs: the load path, the package list, the package
// descriptions and Octave's configuration. Widget-free.
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// How reading a reply went. A missing or unopenable file is left alone;
// a read file is deleted; after an error the file stays where it is.
enum class TReplyStatus { Missing, Read, Empty, Error };

// What went wrong, as the "File I/O error." box shows it.
struct TReplyError {
    QString ClassName;
    QString Message;
};

// The load path on the reply's first line, split at ":". An entry counts
// only when a ":" follows it; "." and the hidden folders (with or without
// a trailing "/", compared after trimming) are left out.
TReplyStatus ReadPathListFile(const QString &fileName, const QStringList &hiddenFolders, QStringList &folders,
                              TReplyError *error = nullptr);

// The sixteen fields of one package, in reply order (a short last group
// has fewer).
constexpr int PackageFieldCount = 16;
using TPackageFields = QStringList;

// A first line above 0 gives Read with every group of sixteen lines to the
// end of the file; 0 or less gives Empty, and then "lstpck.lst" in
// lstpckFolder, when it exists, is overwritten with "0".
TReplyStatus ReadPackageListFile(const QString &fileName, const QString &lstpckFolder,
                                 QVector<TPackageFields> &packages, TReplyError *error = nullptr);

// The name a package archive (a .tar.gz of one folder) gives in its
// DESCRIPTION, lower-cased as pkg keeps it; empty when it has none.
QString PackageNameOfArchive(const QString &fileName);
// The Autoload field (15) of each package as the program keeps it: "1"
// for the packages it loads at start-up, else "0".
void MarkAutoloadPackages(QVector<TPackageFields> &packages, const QStringList &autoload);

struct T_packagefunctions {
    QString Category;
    QStringList Functions;
};

struct T_packagefunction_main {
    QString Name;
    QString Version;
    QString Description;
    QVector<T_packagefunctions> Categories;
};

// The package descriptions, driven by their counts. On Error what was read
// before the fault is kept.
TReplyStatus ReadPackageDescriptionFile(const QString &fileName, QVector<T_packagefunction_main> &packages,
                                        TReplyError *error = nullptr);

// Octave's configuration: one (name, value) row per triple of lines, both
// trimmed, the middle line ignored; a last incomplete triple still gives
// its name.
TReplyStatus OcnfReply(const QString &fileName, QVector<QPair<QString, QString>> &rows,
                       TReplyError *error = nullptr);

// Shown in the Autoload and Loaded columns: "1" Yes, "0" No, "-1"
// Undefined, anything else as read.
QString PackageFlagText(const QString &value);
