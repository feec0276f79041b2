// Raw reads and safe writes of script files.
#include "editor/scriptfile.h"

#include "core/utilities.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

TScriptWriter &scriptWriter()
{
    static TScriptWriter writer;
    return writer;
}

void setError(TFileError *error, QFileDevice &f, const QString &fileName)
{
    if (error)
        *error = {FileErrorClassName(int(f.error())), f.errorString() + QStringLiteral(": ") + fileName};
}

} // namespace

bool ReadScriptFile(const QString &fileName, QByteArray &bytes, TFileError *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f, fileName);
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        setError(error, f, fileName);
        return false;
    }
    return true;
}

bool WriteScriptFile(const QString &fileName, const QByteArray &bytes, TFileError *error)
{
    if (scriptWriter())
        return scriptWriter()(fileName, bytes, error);
    QSaveFile f(fileName);
    // A folder we may write files in but not create them in still gets the
    // file written, in place.
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        setError(error, f, fileName);
        f.cancelWriting();
        return false;
    }
    return true;
}

void SetScriptWriter(TScriptWriter writer)
{
    scriptWriter() = std::move(writer);
}

qint64 ScriptFileTime(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return -1;
    return info.lastModified().toMSecsSinceEpoch();
}

QByteArray FirstLineEnd(const QByteArray &bytes)
{
    const int i = int(bytes.indexOf('\n'));
    const int r = int(bytes.indexOf('\r'));
    if (r >= 0 && (i < 0 || r < i))
        return r + 1 < bytes.size() && bytes[r + 1] == '\n' ? QByteArray("\r\n") : QByteArray("\r");
    return QByteArray("\n");
}
