// Installing a plug-in from a 2,000-entry zip (about 67 MB unpacked), next
// to unzip -q of the same zip.
#include "core/appsession.h"
#include "environment/pluginmanager.h"
#include "../tests/environment/zipmaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    AppSession = new TvexmiraSession(QStringLiteral(VEXMIRA_PROGRAM_DIR), tmp.filePath("session"));
    ZipMaker z;
    z.file("info.ini", "[plugin]\nname=vxbig\nauthor=a\nversion=1\nweb=w\nlicense=l\ndescription=d\n");
    QByteArray block(33 * 1024, '\0');
    for (char &c : block)
        c = char(QRandomGenerator::global()->bounded(256));
    for (int i = 0; i < 1999; ++i)
        z.file("scripts/f" + QByteArray::number(i / 100) + "/s" + QByteArray::number(i) + ".m", block);
    const QString zip = tmp.filePath("vxbig.zip");
    z.write(zip);

    double install = 1e18, anchor = 1e18;
    bool ok = true;
    for (int run = 0; run < 5; ++run) {
        const QString cfg = tmp.filePath(QString("cfg%1/").arg(run));
        QDir().mkpath(cfg);
        T_pluginManager m;
        QString error;
        QElapsedTimer t;
        t.start();
        ok &= m.InstallFromZip(zip, cfg, &error);
        install = std::min(install, t.nsecsElapsed() / 1e6);
        if (!error.isEmpty())
            std::printf("error: %s\n", qPrintable(error));

        const QString out = tmp.filePath(QString("unzip%1").arg(run));
        QElapsedTimer u;
        u.start();
        QProcess unzip;
        unzip.start("unzip", {"-q", zip, "-d", out});
        unzip.waitForFinished(-1);
        anchor = std::min(anchor, u.nsecsElapsed() / 1e6);
        QDir(out).removeRecursively();
        QDir(cfg).removeRecursively();
    }
    std::printf("plug-in install of a 2,000-entry zip (%.0f MB unpacked)%s\n", 1999.0 * block.size() / 1e6,
                ok ? "" : " FAILED");
    std::printf("  install %.0f ms, unzip -q %.0f ms: %.2fx (goal: at most 1.5x)\n", install, anchor, install / anchor);
    delete AppSession;
    return 0;
}
