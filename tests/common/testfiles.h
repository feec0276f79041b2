// Small file helpers for tests: whole-file read and write, files named by
// raw bytes, and a write limit that makes a file write break off half way, as on a full disk.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <sys/resource.h>

inline QByteArray ReadWholeFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

inline void WriteWholeFile(const QString &file, const QByteArray &data)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// A file named by raw bytes, which need not be UTF-8 (Qt could not name it).
inline bool WriteRawFile(const QByteArray &path, const QByteArray &data)
{
    FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.constData(), 1, size_t(data.size()), f) == size_t(data.size());
    return std::fclose(f) == 0 && ok;
}

// While it lives, this process writes no file past the given size; the
// signal that would end the process is ignored. Works as root too.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit l = old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};

// A temporary folder that is removed by its bytes: QDir goes by decoded
// names and leaves behind the names that are not UTF-8.
class RawTemporaryDir : public QTemporaryDir
{
public:
    ~RawTemporaryDir()
    {
        if (!isValid())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path()).toStdString()), ignored);
    }
};
