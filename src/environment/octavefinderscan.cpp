// The Octave finder's folder walk.
#include "environment/octavefinderscan.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Kernel and device trees: nothing to find there, and endless to walk.
bool isSystemTree(const QString &path)
{
    for (const char *t : {"/proc", "/sys", "/dev", "/run"})
        if (path == QLatin1String(t))
            return true;
    return false;
}
}

bool IsOctaveProgramName(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^octave(-cli)?(-[0-9][0-9A-Za-z.+~_-]*)?$"));
    return re.match(fileName).hasMatch();
}

TOctaveFinderScan::TOctaveFinderScan(const QString &ownProgram)
    : m_own(ownProgram.isEmpty() ? QString() : QFileInfo(ownProgram).canonicalFilePath())
{
}

void TOctaveFinderScan::push(const QString &path)
{
    const size_t i = m_queue.size();
    Entry e{path, path.contains(QLatin1String("octave"), Qt::CaseInsensitive), path.contains(QLatin1String("bin"))};
    if (e.octave)
        m_octave.insert(i);
    if (e.bin)
        m_bin.insert(i);
    m_queue.push_back(std::move(e));
}

// The last entry takes the place of the one removed.
void TOctaveFinderScan::removeAt(size_t i)
{
    const size_t last = m_queue.size() - 1;
    m_octave.erase(i);
    m_bin.erase(i);
    if (i != last) {
        m_octave.erase(last);
        m_bin.erase(last);
        m_queue[i] = std::move(m_queue[last]);
        if (m_queue[i].octave)
            m_octave.insert(i);
        if (m_queue[i].bin)
            m_bin.insert(i);
    }
    m_queue.pop_back();
}

void TOctaveFinderScan::Start(const QString &root)
{
    m_queue.clear();
    m_octave.clear();
    m_bin.clear();
    m_found.clear();
    m_count = 0;
    m_done = false;
    QString r = root;
    while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
        r.chop(1);
    scanFolder(r, true);
}

void TOctaveFinderScan::scanFolder(const QString &folder, bool root)
{
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return; // unreadable folders yield nothing
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QByteArray nativePrefix = QFile::encodeName(prefix);
    while (struct dirent *d = ::readdir(dir)) {
        const char *name = d->d_name;
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))) {
            unsigned char type = d->d_type;
            QByteArray full;
            if (type == DT_UNKNOWN) {
                full = nativePrefix + name;
                struct stat st;
                if (::lstat(full.constData(), &st) == 0)
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
            }
            const QString path = prefix + QFile::decodeName(name);
            // A folder that is a link is not entered: links can loop.
            if (type == DT_DIR) {
                if (!isSystemTree(path))
                    push(path);
            } else if ((type == DT_REG || type == DT_LNK) && IsOctaveProgramName(QFile::decodeName(name))) {
                const QFileInfo info(path);
                const bool own = !m_own.isEmpty() && info.canonicalFilePath() == m_own;
                if (info.isFile() && info.isExecutable() && !own && AskHit && AskHit(path, root)) {
                    m_found = path;
                    m_done = true;
                }
            }
        }
        if (m_done || (Aborted && Aborted())) {
            m_done = true;
            break;
        }
    }
    ::closedir(dir);
}

// Folders with "octave" in their path first, then those with "bin", else
// the last one waiting.
size_t TOctaveFinderScan::nextIndex() const
{
    return !m_octave.empty() ? *m_octave.begin() : !m_bin.empty() ? *m_bin.begin() : m_queue.size() - 1;
}

bool TOctaveFinderScan::Step()
{
    if (m_done)
        return false;
    if (m_queue.empty()) {
        m_done = true;
        return false;
    }
    ++m_count;
    const size_t i = nextIndex();
    // A copy: the scan appends to the queue, which may move its entries.
    const QString folder = m_queue[i].path;
    scanFolder(folder, false);
    // Removed once scanned: the last entry, maybe one just found, takes
    // its place.
    removeAt(i);
    return !m_done;
}

void TOctaveFinderScan::Run()
{
    while (Step()) {
    }
}
