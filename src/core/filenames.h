// File names as the file system holds them: bytes, not always UTF-8. Qt
// decodes a byte that is not UTF-8 as U+FFFD, and such a name can never be
// found again. These keep every byte: valid UTF-8 reads as its text, each
// other byte b as the lone surrogate U+DC00 + b, which turns back into b.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

QString DecodeFileName(const QByteArray &bytes);
QByteArray EncodeFileName(const QString &name);
// The byte a character of a decoded name stands for, or -1 when it is text.
int RawByteOf(QChar c);

// The length of the well-formed UTF-8 sequence at p (at most n bytes), 0
// when there is none: overlong forms, surrogates and code points past
// U+10FFFF are not UTF-8. *cp, when given, gets its code point.
int Utf8SequenceLength(const unsigned char *p, qsizetype n, char32_t *cp = nullptr);
// Bytes as text: UTF-8 where they form it, every other byte as its Latin-1
// character, so text of an older encoding reads as it was meant.
QString DecodeUtf8OrLatin1(const QByteArray &bytes);

// A file or folder name as a notice or question shows it: on one line,
// every control, format and separator character (line breaks, bidi
// overrides) and every raw byte written out as an escape ("\n", "\x1b",
// "\u202e"), a backslash doubled only where an escape could be read, and
// the middle elided past maxChars characters, so that the name can neither
// pass for the box's own words nor make the box wider than a screen.
QString ShownName(const QString &name, int maxChars = 100);
QStringList ShownNames(const QStringList &names);

// Tests on the name's own bytes; folders and files are followed through links.
bool IsExistingFolder(const QString &path);
bool IsExistingFile(const QString &path); // a regular file
bool PathExists(const QString &path);     // anything at all

// The path with links resolved, or cleaned and absolute when it is gone,
// without a trailing separator (the root stays "/"); folders and files alike.
QString CanonicalFolder(const QString &path);
// The path made absolute against the working folder's own bytes, cleaned.
QString AbsolutePath(const QString &path);
// Two spellings of one folder: "a/b/" and "a/b", or through a link.
bool SameFolder(const QString &a, const QString &b);
// The first entry of list that is the same folder, or -1.
int IndexOfFolder(const QStringList &list, const QString &folder);

// Opens file (not yet open) on the name's bytes; error gets the reason.
bool OpenFileByName(QFile &file, const QString &name, QIODevice::OpenMode mode, QString *error = nullptr);
