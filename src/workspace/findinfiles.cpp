// The find-in-files engine: files by a name pattern in chosen folders,
// optionally only the text files holding a given text.
#include "workspace/findinfiles.h"

#include "core/utilities.h"
#include "core/filenames.h"
#include "workspace/filescan.h"
#include "workspace/folderwalk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString readErrorText(const QString &file, int err)
{
    QString reason;
    IOErrorText(IOResultOfErrno(err, false), reason);
    return file + QLatin1Char('\n') + reason;
}

} // namespace

TTextSearch FileContainsText(const QString &file, const QString &text, QString *errorText)
{
    const QByteArray needle = text.toUtf8();
    // The needle is compared as UTF-8 bytes. A needle holding CR or LF cannot match within one
    // line, so it is turned away before the file is opened.
    if (needle.contains('\n') || needle.contains('\r'))
        return TTextSearch::NotFound;
    if (!FileExistsAndOpenable(file))
        return TTextSearch::NotFound;
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. fstat then turns away
    // anything that is not a regular file.
    const int fd = ::open(EncodeFileName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errorText)
            *errorText = readErrorText(file, errno);
        return TTextSearch::Error;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TTextSearch::NotFound;
    }
    // The whole file in large blocks; a block keeps the tail of the one
    // before it so that a match across the block border is still seen.
    static thread_local QByteArray buffer;
    const qsizetype block = 1 << 20;
    // keep is the needle length minus one, the longest tail that can still start a match. For
    // "abc", a block ending in "ab" moves those 2 bytes to the front, and the next read lands
    // after them.
    const qsizetype keep = needle.isEmpty() ? 0 : needle.size() - 1;
    if (buffer.size() < block + keep)
        buffer.resize(block + keep);
    qsizetype held = 0;
    for (;;) {
        // The read goes after the held bytes, so held + n never exceeds block + keep, the buffer's
        // size.
        const ssize_t n = ::read(fd, buffer.data() + held, size_t(block));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            if (errorText)
                *errorText = readErrorText(file, err == EAGAIN ? EIO : err);
            return TTextSearch::Error;
        }
        if (n == 0)
            break;
        const qsizetype size = held + n;
        // An empty needle is found as soon as any byte is read, so an empty file still gives
        // NotFound.
        if (needle.isEmpty() || memmem(buffer.constData(), size_t(size), needle.constData(), size_t(needle.size()))) {
            ::close(fd);
            return TTextSearch::Found;
        }
        held = std::min(keep, size);
        memmove(buffer.data(), buffer.constData() + size - held, size_t(held));
    }
    ::close(fd);
    return TTextSearch::NotFound;
}

bool ListFilesByMask(const QString &folder, const QString &pattern, bool textOnly, QStringList &list,
                     const std::function<bool()> &goOn)
{
    const QString base = WithTrailingSlash(folder);
    bool any = false;
    for (const TDirEntry &e : ReadFolderEntries(base)) {
        // Entries reported as folders are skipped before matching. Links are checked only once the
        // name matches.
        if (e.Type != TEntryType::Folder && MaskMatches(pattern, e.Name)) {
            const QString path = base + e.Name;
            // A link to a folder is a folder here, as it is in the list.
            const bool folderLink = e.Type == TEntryType::Link && IsExistingFolder(path);
            if (!folderLink && (!textOnly || IsTextFile(path))) {
                list << path;
                any = true;
            }
        }
        // goOn runs after every entry, matched or not, so Cancel is noticed even in a folder with
        // no matches.
        if (goOn && !goOn())
            break;
    }
    return any;
}

bool ListSubfolders(const QString &folder, QStringList &list, const std::function<bool(int)> &found)
{
    // The breadth-first walk of the panel's subfolder collection, which
    // stops when found says so.
    int count = 0;
    WalkFolderTree(folder, [&](const TWalkEntry &e) {
        if (e.Type != TEntryType::Folder)
            return true;
        list << e.Path;
        ++count;
        // Only folders are counted; found sees the running count, 1 for the first folder.
        return !found || found(count);
    });
    return count > 0;
}

QStringList SearchPathFolders(const QStringList &octavePath, const QString &currentFolder, QStringList &missing)
{
    QStringList folders;
    const QDir current(currentFolder);
    for (const QString &entry : octavePath) {
        // absoluteFilePath keeps absolute entries and resolves others in currentFolder, so "."
        // becomes currentFolder with a trailing "/". An empty entry always goes to missing.
        const QString path = QDir::cleanPath(current.absoluteFilePath(entry));
        if (!entry.isEmpty() && IsExistingFolder(path))
            folders << WithTrailingSlash(path);
        else
            missing << entry;
    }
    return folders;
}

QString ResultCaption(const QString &path, const QString &searchFolder)
{
    const QString base = WithTrailingSlash(searchFolder);
    // With searchFolder "/w/src", "/w/src/a/b.m" becomes ".../a/b.m". ResultPath undoes this by
    // dropping the 4 characters of ".../".
    if (path.startsWith(base))
        return QStringLiteral(".../") + path.mid(base.size());
    return path;
}

QString ResultPath(const QString &caption, const QString &searchFolder)
{
    if (caption.startsWith(QLatin1String(".../")))
        return WithTrailingSlash(searchFolder) + caption.mid(4);
    return caption;
}

QString FindResultText(int found, int foldersSearched, int filesListed)
{
    return QStringLiteral("%1 files found. %2 folders and %3 files are searched.")
        .arg(found)
        .arg(foldersSearched)
        .arg(filesListed);
}

TFindOutcome TFileSearch::Run(const TFindRequest &request)
{
    TFindOutcome out;
    QStringList files;
    // check records a found file or the read error. A false return makes Run stop at once, keeping
    // the files found so far together with ErrorText.
    const auto check = [&](const QString &file) {
        QString error;
        const TTextSearch r = FileContainsText(file, request.Text, &error);
        if (r == TTextSearch::Found)
            out.Files << file;
        if (r == TTextSearch::Error)
            out.ErrorText = error;
        return r != TTextSearch::Error;
    };

    // After each entry listed: the window's events (Cancel), then the check.
    const auto goOn = [this] {
        if (Yield)
            Yield();
        return !cancelled();
    };
    if (request.SingleFolder) {
        // value(0) gives an empty folder name when Folders is empty.
        const QString folder = request.Folders.value(0);
        ListFilesByMask(folder, request.Pattern, request.FindText, files, goOn);
        out.FilesListed = files.size();
        out.FoldersSearched = 1;
        if (cancelled()) {
            out.Cancelled = true;
            // If Cancel comes during listing with the text check on, no file has been checked yet,
            // so there are no results. Without the text check, every listed file is a result.
            out.Files = request.FindText ? QStringList() : files;
            return out;
        }
        if (!request.FindText) {
            out.Files = files;
            return out;
        }
        for (const QString &file : std::as_const(files)) {
            if (!check(file))
                return out;
            if (!goOn()) {
                out.Cancelled = true;
                return out;
            }
        }
        return out;
    }

    QStringList folders;
    for (const QString &start : request.Folders) {
        folders << WithTrailingSlash(start);
        if (request.Subfolders)
            ListSubfolders(start, folders, [&](int n) {
                status(QStringLiteral("%1 directories found.").arg(n));
                return goOn();
            });
        if (cancelled()) {
            out.Cancelled = true;
            // A cancel while gathering reports only the folder count, since no file has been
            // listed yet.
            out.FoldersSearched = folders.size();
            return out;
        }
    }
    out.FoldersSearched = folders.size();
    for (const QString &folder : std::as_const(folders)) {
        ListFilesByMask(folder, request.Pattern, request.FindText, files, goOn);
        if (cancelled()) {
            out.Cancelled = true;
            out.FilesListed = files.size();
            // Without the text check every file listed is a result found.
            if (!request.FindText)
                out.Files = files;
            return out;
        }
        // files gathers the names of all folders, so the count shown is the running total.
        status(QStringLiteral("0 / %1 : files located.").arg(files.size()));
    }
    out.FilesListed = files.size();
    if (!request.FindText) {
        out.Files = files;
        return out;
    }
    for (int i = 0; i < files.size(); ++i) {
        // Progress, events and the Cancel check come before each file is read. After a cancel, the
        // results hold only the files already checked.
        status(QStringLiteral("%1 / %2 : %3").arg(i + 1).arg(files.size()).arg(files[i]));
        if (Yield)
            Yield();
        if (cancelled()) {
            out.Cancelled = true;
            return out;
        }
        if (!check(files[i]))
            return out;
    }
    return out;
}
