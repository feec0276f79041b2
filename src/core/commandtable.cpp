/*
 * Hands out the numbered Octave command templates from one fixed array by id, and offers three
 * helpers for the values callers put into a template's %s and %d slots: doubling single quotes for
 * a quoted Octave string, spotting line breaks, and checking a bare variable name. The array's
 * order is the id order, so an entry can only be added at the end of the range together with a new
 * bound.
 */
#include "core/commandtable.h"

#include <array>

namespace {

// The id range of the table. The array is indexed by id minus kMinCommandId, so id -1 lands on
// index 0 and id 46 on index 47.
constexpr int kMinCommandId = -1;
constexpr int kMaxCommandId = 46;

// Indexed by id - kMinCommandId. The two leading blanks of -1, 0, 18 and 19
// belong to the text.
constexpr std::array<const char *, kMaxCommandId - kMinCommandId + 1> kTemplates = {
    /* -1 */ "  Vexmira_GetVars2(whos,dbstatus,dbstack);",
    /*  0 */ "  Vexmira_GetVars(whos,dbstatus,dbstack);",
    /*  1 */ "disp('%s');%s",
    /*  2 */ "Vexmira_PathList;",
    /*  3 */ "addpath('%s');",
    /*  4 */ "rmpath('%s');",
    /*  5 */ "pkg install '%s'",
    /*  6 */ "Vexmira_pkgend('');",
    /*  7 */ "pkg uninstall '%s'",
    /*  8 */ "Vexmira_pkgend('un');",
    /*  9 */ "Vexmira_PckList;",
    /* 10 */ "Vexmira_ipup('%s');",
    /* 11 */ "____VEXMIRA_ipupnotok",
    /* 12 */ "clear(%s);",
    /* 13 */ "save('%s','%s',%s);disp('%s'),disp('%s');",
    /* 14 */ "save('%s','%s.mat',%s);disp('%s'),disp('%s.mat');",
    /* 15 */ "Vexmira_LoadVars(load('%s'),'%s');",
    /* 16 */ "Vexmira_LoadVars(load('%s','%s'),'%s');",
    /* 17 */ "fclose all;",
    /* 18 */ "  Vexmira_gov;",
    /* 19 */ "  Vexmira_ocnf;",
    /* 20 */ "Vexmira_bp('%s',dbstop('%s','%s'));",
    /* 21 */ "dbclear('%s','%s');",
    /* 22 */ "dbstep;",
    /* 23 */ "dbquit;",
    /* 24 */ "dbcont;",
    /* 25 */ "____VEXMIRAP_",
    /* 26 */ "tmp_var_name%d",
    /* 27 */ "=load('-ascii','%s');",
    /* 28 */ "system('%s');",
    /* 29 */ "load('%s'",
    /* 30 */ "load('%s','%s'",
    /* 31 */ "clear(%s);",
    /* 32 */ "Vexmira_gnugetf('%s',0);",
    /* 33 */ "Vexmira_gnugetf('%s',%s);",
    /* 34 */ "Vexmira_Imview('%s',%s);",
    /* 35 */ "Vexmira_indexfunc('%s');",
    // The connection probe. Octave expands the escape in a single-quoted
    // format, so the welcome line ends with a line feed.
    /* 36 */ "Vexmira_cest;fprintf(stdout,'Welcome to Vexmira.\\n');",
    /* 37 */ "PS1('%s');PS2('%s');",
    /* 38 */ "disp(\"\");disp('",
    /* 39 */ "pkg install ",
    // The helper asks for the descriptions itself: pkg('describe') fails in
    // Octave 7.3 when no package is installed.
    /* 40 */ "Vexmira_gpd;",
    /* 41 */ "Vexmira_DataView",
    /* 42 */ "Vexmira_ChView",
    /* 43 */ "Vexmira_StView",
    /* 44 */ "Vexmira_CellView",
    /* 45 */ "Vexmira_LoadVars",
    /* 46 */ "0",
};

} // namespace

QString GetOctaveCommand(int id)
{
    // Ids outside the range return an empty text instead of reading past the array. For example,
    // -2 and 47 both give an empty QString.
    if (id < kMinCommandId || id > kMaxCommandId)
        return QString();
    // The templates are plain ASCII, so converting them as Latin-1 leaves every character as
    // written.
    return QString::fromLatin1(kTemplates[id - kMinCommandId]);
}

QString QuoteOctaveString(const QString &s)
{
    QString quoted = s;
    // Only quotes are doubled: "it's" becomes "it''s". A line break passes through unchanged,
    // which is why HasLineBreak is a separate check.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

bool HasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

bool IsOctaveIdentifier(const QString &name)
{
    // An empty name and any name longer than 63 characters are refused before the characters are
    // examined.
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        // Only ASCII letters and the underscore count as letters here, so a name with any
        // non-ASCII character fails.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        // A digit is accepted anywhere except first: "x1" passes and "1x" fails.
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}
