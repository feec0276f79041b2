// The registered plug-ins, their programs and their installation from zip.
#include "environment/pluginmanager.h"

#include "core/commandtable.h"
#include "core/safefile.h"
#include "core/tinifile.h"
#include "core/appsession.h"
#include "core/textrules.h"
#include "core/utilities.h"
#include "environment/envstrings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// Set by unshown code; FreePluginManager deletes it and sets it back to null.
T_pluginManager *PluginManager = nullptr;

namespace {

// The registry in the INI file: the Plugins section holds count, and plug-in k lives in
// plugin_item<k>, with its buttons in plugin_item<k>_buttons.
const QString kPlugins = QStringLiteral("Plugins");
const QString kItem = QStringLiteral("plugin_item");
const QString kButtons = QStringLiteral("_buttons");

// The numbers n below count for which a name of the list is prefix, n and
// suffix (names compared as the INI file does, without regard to case),
// ascending: a damaged count then costs only the names that are there.
QList<int> numberedNames(const QStringList &names, const QString &prefix, const QString &suffix, int count)
{
    QList<int> out;
    for (const QString &name : names) {
        // The name must be longer than prefix plus suffix, so at least one character is left for
        // the number.
        if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix, Qt::CaseInsensitive)
            || !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        bool ok = false;
        const int n = digits.toInt(&ok);
        // Comparing with QString::number(n) rejects other spellings such as "07" or "+7". Example:
        // with count 3, the names plugin_item0, plugin_item2, plugin_item5 and plugin_item02 give
        // 0 and 2.
        if (ok && n >= 0 && n < count && digits == QString::number(n))
            out << n;
    }
    std::sort(out.begin(), out.end());
    // Duplicates are dropped, so each section is read or erased only once.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// How many buttons a section holds: as many as its count says, but none
// after the last one that has a key.
int buttonCount(const TIniFile &ini, const QString &section)
{
    // A negative or missing count is treated as 0.
    const int count = qMax(0, ini.ReadInteger(section, QStringLiteral("count"), 0));
    const QStringList keys = ini.ReadSection(section);
    int last = -1;
    for (const QString &prefix : {QStringLiteral("caption_"), QStringLiteral("image_"), QStringLiteral("function_")}) {
        const QList<int> numbers = numberedNames(keys, prefix, QString(), count);
        if (!numbers.isEmpty())
            last = qMax(last, numbers.last());
    }
    // Example: count 5 with keys caption_0 and image_2 gives numbers 0 and 2, so 3 buttons; button
    // 1, which has no keys, reads as empty strings. Count 5 with no numbered keys gives 0.
    return last + 1;
}
const QString kPlugin = QStringLiteral("plugin");

QString fill(const QString &fmt, const QString &a) { return FormatStr(fmt, {a}); }

void log(const QString &text)
{
    if (AppSession)
        AppSession->LogText(text);
}

// Makes the path absolute and resolves "." and ".." in the text, so two spellings of one folder
// compare equal. Symbolic links are not followed.
QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The entry's name as parts below the target; empty with *why when the
// name could reach outside it.
QStringList entryParts(const QString &name, QString *why)
{
    if (name.startsWith(QLatin1Char('/'))) {
        *why = QStringLiteral("has an absolute name");
        return {};
    }
    QStringList parts;
    // Empty parts are skipped, so "a//b/" gives a and b, and "." parts are dropped. Any ".." is
    // refused, even in "a/../b", which would stay inside.
    for (const QString &p : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))  {
            *why = QStringLiteral("leads out of the plugin folder");
            return {};
        }
        if (p != QLatin1String("."))
            parts << p;
    }
    // A name made only of slashes and dots, such as "./", gives no parts and a reason.
    if (parts.isEmpty())
        *why = QStringLiteral("has no name");
    return parts;
}

bool makeFolders(const QString &target, const QStringList &parts, QString *error)
{
    // Makes each level in turn below target, which must already exist; an empty parts list makes
    // nothing and succeeds.
    QString path = target;
    for (const QString &p : parts) {
        path += QLatin1Char('/') + p;
        const QByteArray native = QFile::encodeName(path);
        // EEXIST is accepted because an earlier entry may have made the folder; the lstat below
        // checks what actually stands there.
        if (::mkdir(native.constData(), 0755) != 0 && errno != EEXIST) {
            *error = FormatStr(serrpluginwrite, {path, QString::fromLocal8Bit(std::strerror(errno))});
            return false;
        }
        struct stat st;
        // Only folders we made stand here; anything else is refused.
        if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            *error = FormatStr(serrpluginentry, {p, QStringLiteral("clashes with a file of the same name")});
            return false;
        }
    }
    return true;
}

// Writes the entry's data, never more than limit bytes (what its header
// declared when the space was counted).
bool writeEntryData(struct archive *a, const QString &name, const QString &path, mode_t mode, la_int64_t limit,
                    QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // A link can never stand here, but a file written through one could
    // land anywhere: O_NOFOLLOW makes sure.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = FormatStr(serrpluginwrite, {path, QString::fromLocal8Bit(std::strerror(errno))});
        return false;
    }
    const void *buf = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    la_int64_t written = 0;
    int r;
    bool ok = true;
    // Each block carries the offset it belongs at, and a block past the bytes already written is
    // reached with lseek.
    while ((r = archive_read_data_block(a, &buf, &size, &offset)) == ARCHIVE_OK) {
        // The reader checks the size only after the last byte: a small zip
        // could fill the disk before that.
        if (la_int64_t(size) > limit - offset) {
            *error = FormatStr(serrpluginentry, {name, QStringLiteral("holds more data than its declared size")});
            ok = false;
            break;
        }
        // A failed seek clears ok, which skips the write loop and reports the error below.
        if (offset > written && ::lseek(fd, offset, SEEK_SET) < 0)
            ok = false;
        const char *p = static_cast<const char *>(buf);
        size_t left = size;
        while (ok && left > 0) {
            const ssize_t n = ::write(fd, p, left);
            // A write cut short by a signal is simply retried.
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes counts as a failure, so the loop cannot spin forever.
            if (n <= 0) {
                ok = false;
                break;
            }
            p += n;
            left -= size_t(n);
        }
        if (!ok) {
            *error = FormatStr(serrpluginwrite, {path, QString::fromLocal8Bit(std::strerror(errno))});
            break;
        }
        // Example: a block of 4096 bytes at offset 0 sets written to 4096; the next block at
        // offset 8192 is then reached by a seek.
        written = offset + la_int64_t(size);
    }
    // Any end other than ARCHIVE_EOF is reported with libarchive's own message.
    if (ok && r != ARCHIVE_EOF) {
        *error = FormatStr(serrpluginzip, {path, QString::fromLocal8Bit(archive_error_string(a))});
        ok = false;
    }
    // The umask must not change the mode we chose, nor may any other bit.
    if (ok && ::fchmod(fd, mode) != 0)
        ok = false;
    // The descriptor is closed on every path. A close error is reported only when nothing failed
    // before, so the first message is kept.
    if (::close(fd) != 0 && ok) {
        *error = FormatStr(serrpluginwrite, {path, QString::fromLocal8Bit(std::strerror(errno))});
        ok = false;
    }
    return ok;
}

struct archive *openZip(const QString &zipFile, QString *error)
{
    struct archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    // Reads in 65536-byte blocks (1 << 16). On success the caller owns the handle and must pass it
    // to archive_read_free.
    if (archive_read_open_filename(a, QFile::encodeName(zipFile).constData(), 1 << 16) == ARCHIVE_OK)
        return a;
    *error = FormatStr(serrpluginzip, {zipFile, QString::fromLocal8Bit(archive_error_string(a))});
    archive_read_free(a);
    return nullptr;
}

QString entryName(struct archive_entry *entry)
{
    const char *utf8 = archive_entry_pathname_utf8(entry);
    // Uses the UTF-8 name when the entry has one, otherwise the raw name in the local encoding.
    return utf8 ? QString::fromUtf8(utf8) : QFile::decodeName(archive_entry_pathname(entry));
}

// The sizes the entries declare, in zip order, and their sum (which stops
// at the largest number rather than wrap).
bool declaredSizes(const QString &zipFile, QVector<la_int64_t> &sizes, la_int64_t &total, QString *error)
{
    struct archive *a = openZip(zipFile, error);
    if (!a)
        return false;
    total = 0;
    struct archive_entry *entry = nullptr;
    int r;
    bool ok = true;
    // Only headers are read here; going to the next header skips each entry's data.
    while ((r = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const la_int64_t size = archive_entry_size(entry);
        // An entry without a declared size stops the count, so such a zip cannot be installed.
        if (!archive_entry_size_is_set(entry) || size < 0) {
            *error = FormatStr(serrpluginentry, {entryName(entry), QStringLiteral("declares no size")});
            ok = false;
            break;
        }
        sizes << size;
        // Example: with total at the maximum minus 10, an entry of 20 gives the maximum; that sum
        // then exceeds any free space.
        total = size > std::numeric_limits<la_int64_t>::max() - total ? std::numeric_limits<la_int64_t>::max()
                                                                        : total + size;
    }
    if (ok && r != ARCHIVE_EOF) {
        *error = FormatStr(serrpluginzip, {zipFile, QString::fromLocal8Bit(archive_error_string(a))});
        ok = false;
    }
    archive_read_free(a);
    return ok;
}

} // namespace

// ---- T_plugin -----------------------------------------------------------------------

void T_plugin::LoadFromIni(const TIniFile &ini, const QString &section)
{
    // Missing keys read as empty strings, and a missing enabled key reads as false.
    Name = ini.ReadString(section, QStringLiteral("name"), QString());
    Path = ini.ReadString(section, QStringLiteral("path"), QString());
    Scriptspath = ini.ReadString(section, QStringLiteral("scriptspath"), QString());
    Enabled = ini.ReadBool(section, QStringLiteral("enabled"), false);
    Author = ini.ReadString(section, QStringLiteral("author"), QString());
    Version = ini.ReadString(section, QStringLiteral("version"), QString());
    Web = ini.ReadString(section, QStringLiteral("web"), QString());
    License = ini.ReadString(section, QStringLiteral("license"), QString());
    Depenson = ini.ReadString(section, QStringLiteral("depenson"), QString());
    Description = ini.ReadString(section, QStringLiteral("description"), QString());
    // Buttons live in a section of their own, for example plugin_item3_buttons.
    const QString b = section + kButtons;
    const int count = buttonCount(ini, b);
    Buttons.clear();
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // Every index below the count gets a button, even when some of its keys are missing.
        Buttons << T_pluginbutton{ini.ReadString(b, QStringLiteral("caption_") + n, QString()),
                                  ini.ReadString(b, QStringLiteral("image_") + n, QString()),
                                  ini.ReadString(b, QStringLiteral("function_") + n, QString())};
    }
}

void T_plugin::SaveToIni(TIniFile &ini, const QString &section) const
{
    ini.WriteString(section, QStringLiteral("name"), Name);
    ini.WriteString(section, QStringLiteral("path"), Path);
    ini.WriteString(section, QStringLiteral("scriptspath"), Scriptspath);
    ini.WriteBool(section, QStringLiteral("enabled"), Enabled);
    ini.WriteString(section, QStringLiteral("author"), Author);
    ini.WriteString(section, QStringLiteral("version"), Version);
    ini.WriteString(section, QStringLiteral("web"), Web);
    ini.WriteString(section, QStringLiteral("license"), License);
    ini.WriteString(section, QStringLiteral("depenson"), Depenson);
    ini.WriteString(section, QStringLiteral("description"), Description);
    const QString b = section + kButtons;
    ini.WriteInteger(b, QStringLiteral("count"), Buttons.size());
    for (int i = 0; i < Buttons.size(); ++i) {
        const QString n = QString::number(i);
        ini.WriteString(b, QStringLiteral("caption_") + n, Buttons.at(i).Caption);
        ini.WriteString(b, QStringLiteral("image_") + n, Buttons.at(i).Image);
        ini.WriteString(b, QStringLiteral("function_") + n, Buttons.at(i).Function);
    }
}

// Accepts only a name that is a single path element: not empty, not "." or "..", with no slash or
// NUL.
bool IsUsablePluginName(const QString &name)
{
    // The name is stored in local.ini, which has no room for a line break.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && !HasLineBreak(name);
}

QString T_plugin::ExecutablePath() const
{
    const QString name = TrimBlanks(Name);
    // The program is the plug-in's trimmed name inside its Path; the result is empty when the name
    // is unusable or the Path is empty.
    if (!IsUsablePluginName(name) || Path.isEmpty())
        return QString();
    return StripTrailingDelimiter(Path, true) + name;
}

// ---- T_pluginManager ----------------------------------------------------------------

T_pluginManager::T_pluginManager(QObject *parent) : QObject(parent) {}

void T_pluginManager::LoadFromIni(const TIniFile &ini)
{
    // Only numbers below the count that exist as sections are read, in ascending order. Example:
    // count 3 with plugin_item0 and plugin_item2 loads two plug-ins.
    Plugins.clear();
    const int count = ini.ReadInteger(kPlugins, QStringLiteral("count"), 0);
    for (int k : numberedNames(ini.ReadSections(), kItem, QString(), count)) {
        const QString section = kItem + QString::number(k);
        T_plugin p;
        p.LoadFromIni(ini, section);
        Plugins << p;
    }
}

void T_pluginManager::SaveToIni(TIniFile &ini) const
{
    // The old count limits which numbered sections are found; each item section and its buttons
    // section are erased.
    const int old = ini.ReadInteger(kPlugins, QStringLiteral("count"), 0);
    const QStringList sections = ini.ReadSections();
    for (const QString &suffix : {QString(), kButtons})
        for (int k : numberedNames(sections, kItem, suffix, old))
            ini.EraseSection(kItem + QString::number(k) + suffix);
    ini.EraseSection(kPlugins);
    int n = 0;
    // Removed plug-ins are neither counted nor written, and the rest are renumbered from 0.
    // Example: A, B (removed), C gives count 2, with A as plugin_item0 and C as plugin_item1.
    for (const T_plugin &p : Plugins)
        n += p.Removed ? 0 : 1;
    ini.WriteInteger(kPlugins, QStringLiteral("count"), n);
    int k = 0;
    for (const T_plugin &p : Plugins)
        if (!p.Removed)
            p.SaveToIni(ini, kItem + QString::number(k++));
}

bool T_pluginManager::Save(const QString &iniFile, TFileError *error) const
{
    TIniFile ini(iniFile);
    SaveToIni(ini);
    // SaveToIni only changes the in-memory TIniFile; UpdateFile writes it, and the result is that
    // write's success.
    return ini.UpdateFile(error);
}

int T_pluginManager::RunPluginExecutables(const QString &serverName, QStringList *skipped) const
{
    int started = 0;
    // Each reason is both logged and, when asked for, returned in skipped.
    const auto skip = [&](const QString &why) {
        log(why);
        if (skipped)
            *skipped << why;
    };
    for (const T_plugin &p : Plugins) {
        if (!p.Enabled)
            continue;
        const QString exe = p.ExecutablePath();
        if (exe.isEmpty()) {
            skip(QStringLiteral("Plugin \"%1\": its name cannot name a program.").arg(p.Name));
            continue;
        }
        const QFileInfo info(exe);
        // A plug-in with no program file is skipped without a message.
        if (!info.exists())
            continue; // a plug-in without a program
        // Only a regular executable that really lies in the plug-in's folder.
        const QString real = info.canonicalFilePath();
        const QString folder = QFileInfo(p.Path).canonicalFilePath();
        // canonicalFilePath resolves links, so a program that is a link pointing out of the folder
        // is refused. The folder path is empty when Path does not exist.
        if (!info.isFile() || folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/'))) {
            skip(QStringLiteral("Plugin \"%1\": %2 is not a program inside its folder.").arg(p.Name, exe));
            continue;
        }
        if (!info.isExecutable()) {
            skip(QStringLiteral("Plugin \"%1\": %2 is not executable.").arg(p.Name, exe));
            continue;
        }
        // The program gets one argument, "-" followed by the server name (for "abc", "-abc"), and
        // is started from its resolved path. The return value counts the programs started.
        if (QProcess::startDetached(real, {QStringLiteral("-") + serverName}))
            ++started;
        else
            skip(QStringLiteral("Plugin \"%1\": %2 could not be started.").arg(p.Name, exe));
    }
    return started;
}

QStringList T_pluginManager::EnabledScriptFolders() const
{
    QStringList folders;
    for (const T_plugin &p : Plugins)
        if (p.Enabled)
            folders << p.Scriptspath;
    return folders;
}

T_plugin *T_pluginManager::FindByName(const QString &name)
{
    // Exact, case-sensitive match, and the first hit wins. The pointer points into Plugins, so it
    // is invalid once that list changes.
    for (T_plugin &p : Plugins)
        if (p.Name == name)
            return &p;
    return nullptr;
}

bool ExtractPluginZip(const QString &zipFile, const QString &target, QString *error)
{
    // Counted before anything is written: the user's disk keeps its free
    // space, whatever the zip holds.
    QVector<la_int64_t> sizes;
    la_int64_t total = 0;
    // First pass: only headers, for the sizes and their sum.
    if (!declaredSizes(zipFile, sizes, total, error))
        return false;
    const QStorageInfo disk(target);
    // The space check runs only when the storage information is valid and ready; otherwise
    // extraction goes ahead unchecked.
    if (disk.isValid() && disk.isReady() && total > disk.bytesAvailable()) {
        const QLocale locale;
        *error = FormatStr(serrpluginspace, {locale.formattedDataSize(total),
                                             locale.formattedDataSize(disk.bytesAvailable()), disk.rootPath()});
        return false;
    }
    // Second pass over a freshly opened zip, this time writing the data.
    struct archive *a = openZip(zipFile, error);
    if (!a)
        return false;
    bool ok = true;
    struct archive_entry *entry = nullptr;
    int r = ARCHIVE_OK;
    int index = 0;
    while (ok && (r = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const QString name = entryName(entry);
        // More entries on this pass than the first one counted means the file changed, and the
        // extraction stops.
        if (index >= sizes.size()) {
            *error = FormatStr(serrpluginzip, {zipFile, QStringLiteral("it changed while it was read")});
            ok = false;
            break;
        }
        // The size declared on the first pass caps what writeEntryData may write for this entry.
        const la_int64_t limit = sizes.at(index++);
        QString why;
        const QStringList parts = entryParts(name, &why);
        const mode_t type = archive_entry_filetype(entry);
        // Hard and symbolic links are refused, and so is any type other than a regular file or
        // folder. The first bad entry stops the whole extraction.
        if (why.isEmpty() && (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || type == AE_IFLNK))
            why = QStringLiteral("is a link");
        else if (why.isEmpty() && type != AE_IFREG && type != AE_IFDIR)
            why = QStringLiteral("is not a regular file or folder");
        if (!why.isEmpty()) {
            *error = FormatStr(serrpluginentry, {name, why});
            ok = false;
            break;
        }
        if (type == AE_IFDIR) {
            ok = makeFolders(target, parts, error);
            // continue goes back to the loop condition, which stops if makeFolders failed.
            continue;
        }
        // Makes the parent folders of a file; for "scripts/run.m" that is just scripts.
        ok = makeFolders(target, parts.mid(0, parts.size() - 1), error);
        // Our modes: read for all, execute only where the entry had it.
        const mode_t mode = (archive_entry_perm(entry) & 0111) ? 0755 : 0644;
        if (ok)
            ok = writeEntryData(a, name, target + QLatin1Char('/') + parts.join(QLatin1Char('/')), mode, limit, error);
    }
    // The loop ended with no error of its own but not at the end of the zip, so the reader failed.
    if (ok && r != ARCHIVE_EOF) {
        *error = FormatStr(serrpluginzip, {zipFile, QString::fromLocal8Bit(archive_error_string(a))});
        ok = false;
    }
    // The handle is freed on every path after a successful open.
    archive_read_free(a);
    return ok;
}

bool T_pluginManager::InstallFromZip(const QString &zipFile, const QString &configFolder, QString *error)
{
    QString message;
    // fail sets *error only when the caller passed a pointer, and always returns false.
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QFileInfo(zipFile).isFile())
        return fail(fill(serrfiledoesnotexist, zipFile));
    const QString pluginsFolder = StripTrailingDelimiter(configFolder, true) + QStringLiteral("plugins");
    // Makes the plugins folder (and its parents) if it is missing.
    if (!QDir().mkpath(pluginsFolder))
        return fail(fill(serrpluginpath, pluginsFolder));
    // completeBaseName drops only the last suffix: "my.tool.zip" gives the folder name "my.tool".
    const QString base = QFileInfo(zipFile).completeBaseName();
    if (!IsUsablePluginName(base))
        return fail(fill(serrpluginbadname, base));
    const QString target = pluginsFolder + QLatin1Char('/') + base;
    // The files of an installed plug-in are never overwritten.
    for (const T_plugin &p : Plugins)
        if (cleanPath(p.Path) == cleanPath(target))
            return fail(FormatStr(serrpluginfolderinuse, {target, p.Name}));

    // Unpacked and checked aside; moved into place only when all is well.
    QTemporaryDir staging(pluginsFolder + QStringLiteral("/.install-XXXXXX"));
    // The QTemporaryDir deletes the staging folder when it goes out of scope, so any failure from
    // here on leaves nothing behind.
    if (!staging.isValid())
        return fail(fill(serrpluginpath, pluginsFolder));
    if (!ExtractPluginZip(zipFile, staging.path(), &message))
        return fail(message);
    const QString info = staging.path() + QStringLiteral("/info.ini");
    // info.ini must be at the top level of the zip.
    if (!QFileInfo(info).isFile())
        return fail(fill(serrfiledoesnotexist, target + QStringLiteral("/info.ini")));
    T_plugin p;
    {
        const TIniFile ini(info);
        if (!ini.SectionExists(kPlugin))
            return fail(kPlugin + serrpluginnosection);
        // The first missing key among these six decides the message; depenson is optional.
        const QPair<const char *, const QString *> required[] = {
            {"name", &serrpluginnoname},       {"author", &serrpluginnoauthor},   {"version", &serrpluginnoversion},
            {"web", &serrpluginnoweb},         {"license", &serrpluginnolicense}, {"description", &serrpluginnodescription}};
        for (const auto &key : required)
            if (!ini.ValueExists(kPlugin, QString::fromLatin1(key.first)))
                return fail(*key.second);
        const auto value = [&](const char *key) { return ini.ReadString(kPlugin, QString::fromLatin1(key), QString()); };
        p.Name = value("name");
        // The name must be usable once trimmed and must not hold a line break; the duplicate check
        // compares the untrimmed name.
        if (!IsUsablePluginName(TrimBlanks(p.Name)) || HasLineBreak(p.Name))
            return fail(fill(serrpluginbadname, p.Name));
        if (FindByName(p.Name))
            return fail(serrpluginexists);
        p.Author = value("author");
        p.Version = value("version");
        p.Web = value("web");
        p.License = value("license");
        p.Description = value("description");
        p.Depenson = value("depenson");
        // Every value goes to local.ini: one that would come back as
        // another (a picture not found, another command) is refused.
        QString broken;
        // Only the first key with a line break is kept, and the failure waits until the buttons
        // have been checked too.
        for (const char *key : {"author", "version", "web", "license", "description", "depenson"})
            if (broken.isEmpty() && HasLineBreak(value(key)))
                broken = QString::fromLatin1(key);
        const QString b = QStringLiteral("buttons");
        const int count = buttonCount(ini, b);
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            const QString caption = ini.ReadString(b, QStringLiteral("caption_") + n, QString());
            const QString image = ini.ReadString(b, QStringLiteral("image_") + n, QString());
            const QString function = ini.ReadString(b, QStringLiteral("function_") + n, QString());
            const QPair<const char *, const QString *> keys[] = {
                {"caption_", &caption}, {"image_", &image}, {"function_", &function}};
            for (const auto &key : keys)
                if (broken.isEmpty() && HasLineBreak(*key.second))
                    broken = QString::fromLatin1(key.first) + n;
            // The image is stored as a path under the plug-in's images folder; "run.png" becomes
            // target/images/run.png.
            p.Buttons << T_pluginbutton{caption, target + QStringLiteral("/images/") + image, function};
        }
        if (!broken.isEmpty())
            return fail(fill(serrpluginlinebreak, broken));
    }
    p.Path = target;
    p.Scriptspath = target + QStringLiteral("/scripts");
    p.Enabled = true;

    // A folder left from an earlier plug-in that is no longer registered
    // gives way to the new one.
    QString old;
    // isSymLink is checked because exists() follows links, so a dangling link is also moved aside.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        // The temporary folder only reserves a unique name. Auto-remove is turned off, and the
        // empty folder is removed so the rename can take its name.
        QTemporaryDir aside(pluginsFolder + QStringLiteral("/.old-XXXXXX"));
        old = aside.path();
        aside.setAutoRemove(false);
        if (!QDir().rmdir(old) || !QDir().rename(target, old))
            return fail(FormatStr(serrpluginwrite, {target, QStringLiteral("the folder is in the way")}));
    }
    // If the move fails, the old folder is renamed back into place.
    if (!QDir().rename(staging.path(), target)) {
        if (!old.isEmpty())
            QDir().rename(old, target);
        return fail(FormatStr(serrpluginwrite, {target, QStringLiteral("the folder cannot be moved into place")}));
    }
    // The staging folder is now the plug-in's folder, so it must not be deleted when the
    // QTemporaryDir is destroyed.
    staging.setAutoRemove(false);
    // The old folder is deleted only after the new one is in place.
    if (!old.isEmpty())
        QDir(old).removeRecursively();

    TIniFile ini(StripTrailingDelimiter(configFolder, true) + QStringLiteral("local.ini"));
    const int n = ini.ReadInteger(kPlugins, QStringLiteral("count"), 0);
    // The new plug-in is appended under the old count. Example: count 2 makes it plugin_item2 and
    // sets count to 3.
    ini.WriteInteger(kPlugins, QStringLiteral("count"), n + 1);
    p.SaveToIni(ini, kItem + QString::number(n));
    TFileError iniError;
    if (!ini.UpdateFile(&iniError)) {
        // If local.ini cannot be written, the unpacked folder is removed again.
        QDir(target).removeRecursively();
        return fail(FormatStr(serrpluginwrite, {ini.FileName(), QStringLiteral("local.ini cannot be written: ")
                                                                    + qt_error_string(iniError.SystemError)}));
    }
    // The plug-in is added to the list only after local.ini was written; listeners then hear of
    // the change.
    Plugins << p;
    emit PluginsChanged();
    return true;
}

void FreePluginManager()
{
    delete PluginManager;
    // Set back to null so later checks of PluginManager find no manager.
    PluginManager = nullptr;
}
