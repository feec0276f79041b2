#include "core/tinifile.h"

#include "core/filenames.h"
#include "core/safefile.h"
#include "core/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

namespace {
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    QByteArray data;
    m_read = ReadOwnFile(fileName, MaxIniFileBytes, data);
    if (m_read.Ok())
        parse(data);
}

TIniFile::~TIniFile()
{
    if (m_dirty)
        UpdateFile();
}

void TIniFile::parse(const QByteArray &data)
{
    Section *current = &m_preamble;
    const QList<QByteArray> rows = data.split('\n');
    for (int i = 0; i < rows.size(); ++i) {
        QByteArray rawRow = rows.at(i);
        if (rawRow.endsWith('\r'))
            rawRow.chop(1);
        if (i == rows.size() - 1 && rawRow.isEmpty())
            break; // the final line end
        // Values often name files: their bytes are kept even where they are
        // not UTF-8, so a value read is a value that can be written back.
        const QString row = DecodeFileName(rawRow);
        const QString trimmed = row.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            Section *existing = findSection(name);
            if (existing) {
                current = existing; // a repeated section merges into the first
            } else {
                m_sections.push_back(Section{name, {}, rawRow});
                current = &m_sections.back();
            }
            continue;
        }
        Line line;
        line.raw = rawRow;
        const int eq = row.indexOf(QLatin1Char('='));
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            line.key = row.left(eq).trimmed();
            line.value = row.mid(eq + 1);
            line.isEntry = !line.key.isEmpty();
        } else {
            line.value = row;
        }
        if (line.raw.isEmpty())
            line.raw = QByteArray(""); // a blank line stays a line of its own
        current->lines.push_back(line);
    }
}

const TIniFile::Section *TIniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

TIniFile::Section *TIniFile::findSection(const QString &name)
{
    for (Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

const TIniFile::Line *TIniFile::findLine(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line &l : s->lines)
        if (l.isEntry && sameName(l.key, key))
            return &l;
    return nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    const QString v = l->value.trimmed();
    bool ok = false;
    int result;
    if (v.startsWith(QLatin1Char('$')))
        result = static_cast<int>(v.mid(1).toUInt(&ok, 16));
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        result = static_cast<int>(v.mid(2).toUInt(&ok, 16));
    else
        result = v.toInt(&ok);
    return ok ? result : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const Line *l = findLine(section, key);
    // Blanks around "=" are how people write by hand; the number reader
    // skips them too.
    const QString v = l ? l->value.trimmed() : QString();
    if (v.isEmpty())
        return def;
    return v.at(0) == QLatin1Char('1');
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // A value cannot hold a line end in this format; one would split its
    // line and could add a section of its own. Callers refuse or leave out
    // such values (HasLineBreak); this only keeps the file whole.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_dirty = true;
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{section, {}, QByteArray()});
        s = &m_sections.back();
    }
    for (Line &l : s->lines)
        if (l.isEntry && sameName(l.key, key)) {
            // The same text again keeps the bytes it was read with.
            if (l.value != v) {
                l.value = v;
                l.raw.clear();
            }
            return;
        }
    // Insert after the last entry, so trailing blank lines stay trailing.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && !(pos - 1)->isEntry && (pos - 1)->value.trimmed().isEmpty())
        --pos;
    Line line;
    line.key = key;
    line.value = v;
    line.isEntry = true;
    s->lines.insert(pos, line);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (l.isEntry)
                keys << l.key;
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QList<int> TIniFile::NumberedKeys(const QString &section, const QStringList &prefixes, int count) const
{
    QList<int> numbers;
    const Section *s = findSection(section);
    if (!s)
        return numbers;
    for (const Line &l : s->lines) {
        if (!l.isEntry)
            continue;
        for (const QString &prefix : prefixes) {
            if (!l.key.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QString digits = l.key.mid(prefix.size());
            bool ok = false;
            const int n = digits.toInt(&ok);
            // Only the spelling the readers ask for ("7", not "07" or "+7").
            if (ok && n >= 1 && n <= count && QString::number(n) == digits)
                numbers << n;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void TIniFile::EraseSection(const QString &section)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (sameName(it->name, section)) {
            m_sections.erase(it);
            m_dirty = true;
            return;
        }
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
        if (it->isEntry && sameName(it->key, key)) {
            s->lines.erase(it);
            m_dirty = true;
            return;
        }
}

QString TIniFile::ToText() const
{
    return QString::fromUtf8(ToBytes());
}

QByteArray TIniFile::ToBytes() const
{
    QByteArray out;
    auto emitLines = [&out](const Section &s) {
        for (const Line &l : s.lines) {
            if (!l.raw.isNull())
                out += l.raw;
            else if (l.isEntry)
                out += EncodeFileName(l.key) + '=' + EncodeFileName(l.value);
            else
                out += EncodeFileName(l.value);
            out += '\n';
        }
    };
    emitLines(m_preamble);
    for (const Section &s : m_sections) {
        out += s.rawHeader.isNull() ? '[' + EncodeFileName(s.name) + "]" : s.rawHeader;
        out += '\n';
        emitLines(s);
    }
    return out;
}

bool TIniFile::UpdateFile(TFileError *error)
{
    // Whole or not at all: a full disk must never leave a half-written
    // configuration behind. The settings are this user's alone.
    m_dirty = false; // tried: the destructor does not try again
    // What was there but could not be read would be lost for good under
    // what this object holds (the defaults, at exit).
    if (m_read.Result == TRegularFileRead::Refused || m_read.Result == TRegularFileRead::Failed) {
        if (error)
            *error = {QStringLiteral("EFCreateError"),
                      QStringLiteral("%1 was not read (%2), so it is not replaced").arg(m_fileName, m_read.Reason),
                      EINVAL, true};
        return false;
    }
    return WriteFileSafely(m_fileName, ToBytes(), TFileAccess::Private, error);
}
