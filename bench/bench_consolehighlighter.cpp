// Console highlighter: the token scanner over 100,000 console lines, every
// token's attribute asked for as the editor does, next to splitting the
// same text into its lines, in the same run.
#include "core/consolehighlighter.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLines = 100000;
constexpr int kRounds = 5;

// What an Octave session prints: prompts with commands, values, errors,
// warnings, parse-error echoes, strings, comments and keywords.
QString ConsoleText()
{
    // In each sample every "%1" becomes the line's index. A lone "%" such as "100%" stays as it
    // is.
    static const char *const samples[] = {
        ">> x = linspace(0, 1, %1);",
        "ans = %1",
        "   %1.5000   2.0000   3.1416   4.0000",
        "error: 'undefined_%1' undefined",
        "warning: implicit conversion from numeric to char (%1)",
        "parse error:",
        ">>> for k = 1:%1, if k > 2, disp('big'), end, end",
        ">> s = \"text %1\"; t = 'quoted'; u = x';",
        ">> % comment %1 with 100% of it",
        ">> while true, break; endwhile  # hash comment",
        "  [%1, 2; 3, 4]",
        ">> %{ note %1 %}",
    };
    constexpr int n = int(sizeof samples / sizeof samples[0]);
    QString text;
    // This reserves 4,000,000 characters up front. Longer lines can still make the string grow.
    text.reserve(kLines * 40);
    for (int i = 0; i < kLines; ++i) {
        text += QString::fromLatin1(samples[i % n]).replace(QLatin1String("%1"), QString::number(i));
        text += QLatin1Char('\n');
    }
    return text;
}

// Only the split is timed. Because the text ends in '\n', the result has kLines + 1 entries, the
// last one empty, so 100,001 lines are reported.
double SplitMs(const QString &text, qsizetype &lines)
{
    QElapsedTimer t;
    t.start();
    const QStringList split = text.split(QLatin1Char('\n'));
    const double ms = t.nsecsElapsed() / 1e6;
    lines = split.size();
    return ms;
}

// A fresh highlighter is made for each round and reset before the first line. Each line is scanned
// token by token until GetEol, and only tokens with a non-null attribute are counted. tokens is
// reset, so the last round's count is the one printed.
double ScanMs(const QStringList &lines, qint64 &tokens)
{
    TSynDemoHl hl;
    hl.ResetRange();
    tokens = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lines.size(); ++i) {
        for (hl.SetLine(lines.at(i), i); !hl.GetEol(); hl.Next()) {
            if (hl.GetTokenAttribute())
                ++tokens;
        }
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main()
{
    const QString text = ConsoleText();
    // The text is split once, outside any timing, so the scan time leaves out the split. The
    // trailing empty line is scanned too.
    const QStringList lines = text.split(QLatin1Char('\n'));
    double split = 1e9, scan = 1e9;
    qsizetype splitLines = 0;
    qint64 tokens = 0;
    // Each figure keeps its minimum over the 5 rounds.
    for (int r = 0; r < kRounds; ++r) {
        split = std::min(split, SplitMs(text, splitLines));
        scan = std::min(scan, ScanMs(lines, tokens));
    }
    std::printf("console highlighter, %d console lines (%lld characters, %lld tokens), best of %d\n",
                kLines, static_cast<long long>(text.size()), static_cast<long long>(tokens), kRounds);
    std::printf("  line split of the text (anchor) : %.1f ms (%lld lines)\n", split,
                static_cast<long long>(splitLines));
    std::printf("  scanner, every token's attribute: %.1f ms (goal: under 100 ms)\n", scan);
    std::printf("  ratio to the anchor             : %.1f\n", scan / split);
    return 0;
}
