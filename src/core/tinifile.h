// INI-file access for local.ini: section and key names match without regard
// to case, values are kept as written, and everything the system does not
// know (other sections, other keys, comments, their order) survives a save.
#pragma once

#include "core/regularfile.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TFileError;

class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile(); // writes pending changes, like the component it stands in for

    QString FileName() const { return m_fileName; }
    // How reading the file went: a file that is not a regular one, or is
    // larger than a configuration can be, is not read (and the session log
    // says so); the object then starts empty, as for a missing file.
    const TRegularFileRead &ReadResult() const { return m_read; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const;   // key names in file order
    QStringList ReadSections() const;
    // The numbers 1..count, ascending, for which the section holds a key made
    // of one of the prefixes and the number: a damaged count then costs
    // nothing for the entries that are not there.
    QList<int> NumberedKeys(const QString &section, const QStringList &prefixes, int count) const;
    // The section is gone for every reader; written again, it comes back in
    // its place in the file, so that a save that erases and rewrites a
    // section writes an unchanged file as it was.
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // Writes the file now, whole (0600) or not at all; false, with the
    // reason in *error, when it cannot be written. A file that was there
    // but not read is never written over.
    bool UpdateFile(TFileError *error = nullptr);

    QString ToText() const;
    // The file's bytes: lines the program did not change keep the bytes they
    // were read with, even when those are not valid UTF-8.
    QByteArray ToBytes() const;

private:
    struct Line {
        QString key;   // empty for comments and blank lines
        QString value; // the raw text of comment lines
        bool isEntry = false;
        QByteArray raw; // the line as read; empty once the line was written
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
        QByteArray rawHeader; // the section line as read
        bool erased = false;  // keeps its place until written again
    };

    // Readers never find an erased section; writers do, and revive it.
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;
    void parse(const QByteArray &data);

    QString m_fileName;
    Section m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    bool m_dirty = false;
    TRegularFileRead m_read;
};
