// The file clipboard's data and the copy, move and naming rules of Paste.
#include "workspace/fileclipboard.h"

#include "core/filenames.h"
#include "workspace/filescan.h"
#include "workspace/folderwalk.h"

#include <QFile>
#include <QMimeData>

#include <cerrno>
#include <functional>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The type under which paths are stored. ParseFileClipboard refuses data that lacks it.
const QString FileClipboardFormat = QStringLiteral("Application/vexmira");

namespace {

// Each message follows a path, and the caller adds a line break after it. CopiedNotRemoved fills
// %1 with the copy's name.
const QString NotFound = QStringLiteral(" is not found on disk.");
const QString CannotCopy = QStringLiteral(" cannot be copied.");
const QString CopiedNotRemoved = QStringLiteral(" was copied to %1 but cannot be removed.");

// The clipboard bytes put one path on each line, so a path containing a break could not be read
// back whole.
bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// "/a/b//" becomes "/a/b", and "/" stays "/".
QString stripSlashes(QString p)
{
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// "/a/b/" gives "b".
QString lastPart(const QString &path)
{
    const QString p = stripSlashes(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// target is folder itself or lies below it.
bool isInside(const QString &target, const QString &folder)
{
    // Both paths are compared in canonical form. The trailing slash keeps "/a/bc" from counting as
    // inside "/a/b".
    const QString t = CanonicalFolder(target), f = CanonicalFolder(folder);
    return t == f || t.startsWith(WithTrailingSlash(f));
}

// The link is made again with the same target text, not resolved. symlink fails when to already
// exists, so nothing is replaced.
bool copyLink(const QByteArray &from, const QByteArray &to)
{
    QByteArray target(PATH_MAX + 1, Qt::Uninitialized);
    const ssize_t n = readlink(from.constData(), target.data(), target.size());
    if (n < 0)
        return false;
    target.truncate(n);
    return symlink(target.constData(), to.constData()) == 0;
}

// Copies one file or link to a name nothing holds; never opens a FIFO or
// device and never replaces anything.
bool copyEntry(const QString &source, const QString &destination, bool keepTime)
{
    // lstat is used so that a link is copied as a link. Any other kind that is not a regular file
    // fails.
    const QByteArray from = EncodeFileName(source), to = EncodeFileName(destination);
    struct stat st;
    if (lstat(from.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return copyLink(from, to);
    if (!S_ISREG(st.st_mode))
        return false;
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat fst;
    // The descriptor is checked again, because the path may have changed since the lstat.
    if (fstat(in, &fst) != 0 || !S_ISREG(fst.st_mode)) {
        ::close(in);
        return false;
    }
    // O_EXCL means the copy never replaces a file. It starts with the source's permission bits,
    // still limited by the umask.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fst.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    static thread_local QByteArray buffer(1 << 18, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write may accept fewer bytes than asked, so the loop carries on from done until the
        // whole chunk is written.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // Access and modification times are copied only when keepTime is set, as moves and folder-tree
    // copies ask.
    if (ok && keepTime) {
        const struct timespec times[2] = {fst.st_atim, fst.st_mtim};
        futimens(out, times);
    }
    // close can report a write error that was delayed, and that also fails the copy.
    if (::close(out) != 0)
        ok = false;
    ::close(in);
    // The destination was created by this call through O_EXCL, so removing the partial copy
    // removes nothing else.
    if (!ok)
        unlink(to.constData());
    return ok;
}

// Copies path to the free copy name in target; false when it could not.
bool copyOne(const QString &path, const QString &target, bool keepTime, QString &copiedTo)
{
    // copiedTo is set to the chosen free name before copying, even when the copy then fails. A
    // folder cannot be copied into itself or below itself, because the copy would land in its own
    // tree.
    const QString p = stripSlashes(path);
    copiedTo = UniqueCopyName(target + lastPart(p));
    if (EntryTypeOf(p) == TEntryType::Folder) {
        if (isInside(target, p))
            return false;
        return CopyFolderTree(p, copiedTo);
    }
    return copyEntry(p, copiedTo, keepTime);
}

// Returns true, and adds a "not found" line, only when the path is missing.
bool refuseMissing(const QString &path, QString &errorText)
{
    if (EntryTypeOf(stripSlashes(path)) != TEntryType::Missing)
        return false;
    errorText += path + NotFound + QLatin1Char('\n');
    return true;
}

} // namespace

// The first path is prefixed with 'c' for copy or 'x' for move, and every path ends with CR LF.
// Copying "/a" and "/b" gives "c/a\r\n/b\r\n". An empty list gives no bytes.
QByteArray FileClipboardBytes(const QStringList &paths, bool copy)
{
    QByteArray out;
    for (int i = 0; i < paths.size(); ++i) {
        if (i == 0)
            out += copy ? 'c' : 'x';
        // The name's own bytes: a name that is not UTF-8 must come back whole.
        out += EncodeFileName(paths[i]);
        out += "\r\n";
    }
    return out;
}

// refused receives every path with a line break, even when the result is null. The caller owns the
// QMimeData that is returned. An empty list or any refused path gives null.
QMimeData *FileClipboardMimeData(const QStringList &paths, bool copy, QString *refused)
{
    QString bad;
    for (const QString &p : paths)
        if (hasLineBreak(p))
            bad += p + CannotCopy + QLatin1Char('\n');
    if (refused)
        *refused = bad;
    if (paths.isEmpty() || !bad.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(FileClipboardFormat, FileClipboardBytes(paths, copy));
    return data;
}

// "c/a\r\n/b\r\n" splits into "c/a\r", "/b\r" and an empty piece, which is dropped. That gives
// Copy with "/a" and "/b". Any bad line makes the whole result invalid, so nothing is returned in
// part.
TFileClipboardContent ParseFileClipboardBytes(const QByteArray &bytes)
{
    TFileClipboardContent c;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return c;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Every line must have come from our writer: ended by CR LF.
        if (!line.endsWith('\r'))
            return TFileClipboardContent();
        line.chop(1);
        if (i == 0) {
            if (line.isEmpty())
                return TFileClipboardContent();
            // Any first byte other than 'c', including 'x', means a move.
            c.Copy = line.at(0) == 'c';
            line.remove(0, 1);
        }
        const QString path = DecodeFileName(line);
        // Only absolute paths are accepted, because they are pasted as full paths.
        if (!path.startsWith(QLatin1Char('/')) || hasLineBreak(path))
            return TFileClipboardContent();
        c.Paths << path;
    }
    c.Valid = true;
    return c;
}

// Null data, or data without the format, gives invalid content.
TFileClipboardContent ParseFileClipboard(const QMimeData *data)
{
    if (!data || !data->hasFormat(FileClipboardFormat))
        return TFileClipboardContent();
    return ParseFileClipboardBytes(data->data(FileClipboardFormat));
}

// A free path is returned unchanged. Otherwise "_copy" goes before a file's extension, so "/d/a.m"
// gives "/d/a_copy.m" and then "/d/a_copy (1).m". For a folder it goes after the whole name, so
// "/d/x.y" gives "/d/x.y_copy".
QString UniqueCopyName(const QString &path)
{
    const QString p = stripSlashes(path);
    if (PathIsFree(p))
        return p;
    QString base = p, ext;
    if (EntryTypeOf(p) != TEntryType::Folder) {
        ext = NameExtension(lastPart(p));
        base = p.left(p.size() - ext.size());
    }
    QString candidate = base + QStringLiteral("_copy") + ext;
    for (int i = 1; !PathIsFree(candidate); ++i)
        candidate = base + QStringLiteral("_copy (") + QString::number(i) + QLatin1Char(')') + ext;
    return candidate;
}

// A missing destination is created with the source's permission bits. An existing folder is
// filled. Anything else at the destination fails.
bool CopyFolderTree(const QString &source, const QString &destination)
{
    const QString src = stripSlashes(source);
    const QString dst = WithTrailingSlash(destination);
    struct stat st;
    if (stat(EncodeFileName(src).constData(), &st) != 0)
        return false;
    if (EntryTypeOf(dst) == TEntryType::Missing && mkdir(EncodeFileName(dst).constData(), st.st_mode & 07777) != 0)
        return false;
    if (EntryTypeOf(dst) != TEntryType::Folder)
        return false;
    bool ok = true;
    // Breadth-first: every folder is made before anything inside it.
    WalkFolderTree(src, [&](const TWalkEntry &e) {
        const QString to = dst + e.Relative;
        if (e.Type == TEntryType::Folder) {
            struct stat fs;
            const mode_t mode = stat(EncodeFileName(e.Path).constData(), &fs) == 0 ? (fs.st_mode & 07777) : 0755;
            // S_IRWXU lets the owner write into a new folder, so its contents can be copied in.
            // EEXIST is accepted because the destination may already be filled.
            if (mkdir(EncodeFileName(to).constData(), mode | S_IRWXU) != 0 && errno != EEXIST)
                ok = false;
        } else if (!copyEntry(e.Path, to, true)) {
            ok = false;
        }
        return true;
    });
    return ok;
}

namespace {

// Handles each path in order; a missing one is reported as not found, one
// the handler fails as not copied. True when every path was handled.
bool eachPath(const QStringList &paths, QString &errorText, const std::function<bool(const QString &)> &handle)
{
    // Every path is tried even after a failure, and errorText gets one line for each failure.
    bool result = true;
    for (const QString &path : paths) {
        if (refuseMissing(path, errorText)) {
            result = false;
        } else if (!handle(path)) {
            errorText += path + CannotCopy + QLatin1Char('\n');
            result = false;
        }
    }
    return result;
}

} // namespace

// Selected files get fresh times. Files inside copied folders keep theirs through CopyFolderTree.
bool CopyFileList(const QStringList &paths, const QString &target, QString &errorText)
{
    const QString t = WithTrailingSlash(target);
    return eachPath(paths, errorText, [&](const QString &path) {
        QString copiedTo;
        return copyOne(path, t, false, copiedTo);
    });
}

// A rename is tried first. Only a move across file systems (EXDEV) falls back to copying and then
// removing the source. moved turns the result false when a source stays behind, because that
// path's handler still returned true.
bool MoveFileList(const QStringList &paths, const QString &target, QString &errorText)
{
    const QString t = WithTrailingSlash(target);
    bool moved = true;
    return eachPath(paths, errorText, [&](const QString &path) {
        const QString p = stripSlashes(path);
        // "/d/a" gives the parent "/d/". A path without a slash gives an empty parent, which is
        // treated as "/".
        const QString parent = p.left(p.lastIndexOf(QLatin1Char('/')) + 1);
        // Already in the target: moving it there changes nothing.
        if (SameFolder(parent.isEmpty() ? QStringLiteral("/") : parent, t))
            return true;
        // A folder cannot be moved into itself or below itself.
        if (EntryTypeOf(p) == TEntryType::Folder && isInside(t, p))
            return false;
        int err = 0;
        if (RenameNoReplace(p, UniqueCopyName(t + lastPart(p)), &err))
            return true;
        // Another file system: copy, then remove exactly what was copied.
        QString copiedTo;
        if (err != EXDEV || !copyOne(p, t, true, copiedTo))
            return false;
        if (!RemoveEntry(p)) {
            // Two copies now: the user is told which, and where the other is.
            errorText += path + CopiedNotRemoved.arg(copiedTo) + QLatin1Char('\n');
            moved = false;
        }
        return true;
    }) && moved;
}

// errorText is cleared first, so it holds only this paste's lines. Invalid content pastes nothing
// and reports success.
bool PasteFileContent(const TFileClipboardContent &content, const QString &target, QString &errorText)
{
    errorText.clear();
    if (!content.Valid)
        return true;
    return content.Copy ? CopyFileList(content.Paths, target, errorText)
                        : MoveFileList(content.Paths, target, errorText);
}
