// Workspace snapshot: parsing a reply of 10,000 variables from its file,
// next to reading the same file's bytes and splitting them into lines, in
// the same run.
#include "core/workspacesnapshot.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kVariables = 10000;
constexpr int kRounds = 20;

// The reply as the helper function writes it: header, folder, six lines a
// variable, one breakpoint group, two stack frames.
QByteArray Reply()
{
    static const char *const classes[] = {"double", "char", "cell", "struct", "logical", "single"};
    QByteArray out = QByteArray::number(kVariables) + " 1 2 0\n/home/user/work\n";
    for (int i = 0; i < kVariables; ++i) {
        out += "variable_" + QByteArray::number(i) + '\n';
        out += (i % 97 == 0 ? "1\n" : "0\n");
        out += QByteArray::number(8 * (i % 1000 + 1)) + '\n';
        out += (i % 53 == 0 ? "1\n" : "0\n");
        out += QByteArray::number(i % 40 + 1) + 'x' + QByteArray::number(i % 7 + 1) + '\n';
        out += QByteArray(classes[i % 6]) + '\n';
    }
    out += "1\n/home/user/work/f.m\nf\n12\n";
    out += "/home/user/work/f.m\nf\n12\n/home/user/work/g.m\ng\n3\n";
    return out;
}

double ReadSplitMs(const QString &path, qsizetype &lines)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QStringList split = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const double ms = t.nsecsElapsed() / 1e6;
    lines = split.size();
    return ms;
}

double ParseMs(const QString &path, TWorkspaceSnapshot &s)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    s = ReadWorkspaceSnapshot(f);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snapshot.txt"));
    const QByteArray reply = Reply();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(reply) != reply.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    double split = 1e9, parse = 1e9;
    qsizetype lines = 0;
    TWorkspaceSnapshot s;
    for (int r = 0; r < kRounds; ++r) {
        split = std::min(split, ReadSplitMs(path, lines));
        parse = std::min(parse, ParseMs(path, s));
    }
    if (s.Malformed || s.Variables.size() != kVariables || s.Stack.size() != 2)
        std::printf("warning: the reply was not read whole (%s)\n", qPrintable(s.Problem));
    std::printf("snapshot parse, a reply of %d variables (%lld bytes), best of %d\n", kVariables,
                static_cast<long long>(reply.size()), kRounds);
    std::printf("  read the file and split its lines (anchor): %.2f ms (%lld lines)\n", split,
                static_cast<long long>(lines));
    std::printf("  parse into the snapshot                   : %.2f ms (goal: under 10 ms)\n", parse);
    std::printf("  ratio to the anchor                       : %.1f\n", parse / split);
    return 0;
}
