// The texts of the file-properties dialog and the choices of the contents
// viewer, worked out without any window.
#pragma once

#include <QDateTime>
#include <QString>

// Format("%5.2f %s"): "512.00 bytes", " 1.50 kb", "12.00 Mb", " 5.00 Gb",
// from 1 TiB on "Tb".
QString PropertySizeText(qint64 size);
// dd/MM/yyyy hh:mm with the system's date and time separators.
QString ModificationDateText(const QDateTime &time);

struct TFileProperties {
    QString ShortName; // the full path: Linux names have no short form
    QString FullName;
    QString Created;  // "?" when the file system keeps no birth time
    QString Modified; // "?" when unreadable
    QString SizeText;
    QString Description; // the MIME type's comment
    QString IconName;    // theme icon name of the type
    QString GenericIconName;
    bool SymLink = false;
    bool TextFile = false;
    bool ReadOnly = false;
    bool Writable = false;
    bool Executable = false;
};
TFileProperties FilePropertiesOf(const QString &path);

// The contents viewer's highlighter for an extension (any case), by the
// name of its component: "SynPythonSyn1" for ".py"; empty when none.
QString HighlighterForExtension(const QString &extension);

enum class TContentKind { Text, Picture, Other };
// Text files first, then ".jpg", ".jpeg", ".bmp" and ".png" pictures.
TContentKind ContentKindOf(const QString &path);
// A page's caption: the name with its extension, without folder.
QString FileCaption(const QString &path);
