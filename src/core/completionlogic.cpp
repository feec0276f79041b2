// Name and history completion without widgets.
#include "core/completionlogic.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

// Pixels to keep free below the popup. If the popup would come closer than this to the screen's
// bottom, CompletionPopupPosition moves it above the point.
constexpr int kBottomMargin = 20;

// The fixed names offered in every session, whatever the workspace holds. OctaveFunctionNames
// converts them to QStrings only once.
const char *const kOctaveFunctionNames[] = {
    "abs", "acos", "acosh", "add_input_event_hook", "addlistener", "addpath", "addproperty", "all",
    "allow_noninteger_range_as_index", "and", "any", "arg", "argnames", "argv", "asin", "asinh", "assignin",
    "atan", "atan2", "atanh", "atexit", "autoload", "available_graphics_toolkits", "beep_on_error", "bitand",
    "bitmax", "bitor", "bitshift", "bitxor", "builtin", "canonicalize_file_name", "cat", "cbrt", "cd", "ceil",
    "cell", "cell2struct", "cellstr", "char", "class", "clear", "columns", "command_line_path",
    "completion_append_char", "completion_matches", "complex", "confirm_recursive_rmdir", "conj", "cos", "cosh",
    "cputime", "crash_dumps_octave_core", "ctranspose", "cumprod", "cumsum", "dbclear", "dbcont", "dbdown",
    "dbquit", "dbstack", "dbstatus", "dbstep", "dbstop", "dbtype", "dbup", "dbwhere", "debug_on_error",
    "debug_on_interrupt", "debug_on_warning", "default_save_options", "dellistener", "diag", "diary", "diff",
    "disp", "do_braindead_shortcircuit_evaluation", "do_string_escapes", "doc_cache_file", "double", "drawnow",
    "dup2", "e", "echo", "echo_executing_commands", "edit_history", "EDITOR", "eps", "eq", "erf", "erfc",
    "erfcx", "erfinv", "errno", "errno_list", "error", "eval", "evalin", "exec", "EXEC_PATH", "exist", "exp",
    "expm1", "eye", "fclear", "fclose", "fcntl", "fdisp", "feof", "ferror", "feval", "fflush", "fgetl", "fgets",
    "fieldnames", "file_in_loadpath", "file_in_path", "filemarker", "filesep", "find_dir_in_path", "fix",
    "fixed_point_format", "floor", "fnmatch", "fopen", "fork", "format", "formula", "fprintf", "fputs", "fread",
    "freport", "frewind", "fscanf", "fseek", "fskipl", "ftell", "full", "func2str", "functions", "fwrite",
    "gamma", "ge", "genpath", "get", "get_help_text", "get_help_text_from_file", "getegid", "getenv", "geteuid",
    "getgid", "gethostname", "getpgrp", "getpid", "getppid", "getuid", "glob", "gt", "history_control",
    "history_file", "history_size", "history_timestamp_format_string", "horzcat", "hypot", "I",
    "ignore_function_time_stamp", "imag", "IMAGE_PATH", "Inf", "inferiorto", "info_file", "info_program",
    "inline", "input", "int16", "int32", "int64", "int8", "intmax", "intmin", "ipermute",
    "is_absolute_filename", "is_dq_string", "is_function_handle", "is_rooted_relative_filename", "is_sq_string",
    "isalnum", "isalpha", "isargout", "isascii", "iscell", "iscellstr", "ischar", "iscntrl", "iscomplex",
    "isdebugmode", "isdigit", "isempty", "isfield", "isfinite", "isfloat", "isglobal", "isgraph", "ishandle",
    "isieee", "isindex", "isinf", "isinteger", "iskeyword", "islogical", "islower", "ismatrix", "ismethod",
    "isna", "isnan", "isnull", "isnumeric", "isobject", "isprint", "ispunct", "isreal", "issorted", "isspace",
    "issparse", "isstruct", "isupper", "isvarname", "isxdigit", "kbhit", "keyboard", "kill", "lasterr",
    "lasterror", "lastwarn", "ldivide", "le", "length", "lgamma", "link", "linspace", "list_in_columns", "load",
    "loaded_graphics_toolkits", "log", "log10", "log1p", "log2", "lt", "make_absolute_filename",
    "max_recursion_depth", "merge", "methods", "mfilename", "minus", "mislocked", "missing_function_hook",
    "mkdir", "mkfifo", "mkstemp", "mldivide", "mlock", "mod", "more", "mpower", "mrdivide", "mtimes", "munlock",
    "NA", "NaN", "nargin", "nargout", "native_float_format", "ndims", "ne", "nfields", "nnz", "norm", "not",
    "nth_element", "numel", "nzmax", "octave_config_info", "octave_core_file_limit", "octave_core_file_name",
    "octave_core_file_options", "OCTAVE_HOME", "OCTAVE_VERSION", "onCleanup", "ones", "optimize_subsasgn_calls",
    "or", "output_max_field_width", "output_precision", "P_tmpdir", "page_output_immediately",
    "page_screen_output", "PAGER", "PAGER_FLAGS", "path", "pathsep", "pause", "pclose", "permute", "pi", "pipe",
    "plus", "popen", "popen2", "power", "print_empty_dimensions", "print_struct_array_contents", "printf",
    "prod", "Profiling", "program_invocation_name", "program_name", "PS1", "PS2", "PS4", "putenv", "puts",
    "pwd", "quit", "rats", "rdivide", "re_read_readline_init_file", "read_readline_init_file", "readdir",
    "readlink", "real", "realmax", "realmin", "rectangle_lw", "rectangle_sw", "register_graphics_toolkit",
    "rehash", "rem", "remove_input_event_hook", "rename", "repelems", "reset", "reshape", "resize", "rethrow",
    "rmdir", "rmfield", "rmpath", "round", "roundb", "rows", "run_history", "S_ISBLK", "S_ISCHR", "S_ISDIR",
    "S_ISFIFO", "S_ISLNK", "S_ISREG", "S_ISSOCK", "save", "save_precision", "saving_history", "scanf",
    "SEEK_SET", "set", "SIG", "sighup_dumps_octave_core", "sign", "sigterm_dumps_octave_core",
    "silent_functions", "sin", "single", "sinh", "size", "size_equal", "sizemax", "sizeof", "sleep", "sort",
    "source", "spalloc", "sparse", "sparse_auto_mutate", "split_long_rows", "sprintf", "sqrt", "squeeze",
    "sscanf", "stat", "stderr", "stdin", "stdout", "str2func", "strcmp", "strcmpi", "string_fill_char",
    "strncmp", "strncmpi", "struct", "struct_levels_to_print", "struct2cell", "Structures", "strvcat",
    "subsasgn", "subsref", "sum", "sumsq", "superiorto", "suppress_verbose_help_message", "symlink", "system",
    "tan", "tanh", "terminal_size", "Tests", "tic", "tilde_expand", "times", "tmpfile", "tmpnam", "toascii",
    "tolower", "toupper", "transpose", "triangle_lw", "triangle_sw", "typeinfo", "uint16", "uint32", "uint64",
    "uint8", "umask", "uminus", "uname", "undo_string_escapes", "unlink", "uplus", "usage", "usleep", "vec",
    "vectorize", "vertcat", "waitfor", "waitpid", "warning", "warranty", "WCONTINUE", "WCOREDUMP",
    "WEXITSTATUS", "who", "whos", "whos_line_format", "WIFCONTINUED", "WIFEXITED", "WIFSIGNALED", "WIFSTOPPED",
    "WNOHANG", "WSTOPSIG", "WTERMSIG", "WUNTRACED", "yes_or_no", "zeros",
};

} // namespace

const QStringList &OctaveFunctionNames()
{
    // The lambda runs on the first call only, and the language makes that initialization
    // thread-safe. Each later call returns a reference to the same list.
    static const QStringList names = [] {
        QStringList l;
        // The list's final size is known from the array, so reserving it avoids regrowth while
        // appending.
        l.reserve(int(std::size(kOctaveFunctionNames)));
        for (const char *n : kOctaveFunctionNames)
            l << QString::fromLatin1(n);
        return l;
    }();
    return names;
}

QStringList NameCompletionCandidates(const QVector<TVariable> &variables, const QStringList &completionNames)
{
    // The snapshot's names list the variables too, and the fixed table's
    // names may be there again: each is offered once, where it first comes.
    const qsizetype total = variables.size() + OctaveFunctionNames().size() + completionNames.size();
    QStringList out;
    out.reserve(total);
    QSet<QString> seen;
    seen.reserve(total);
    // The set answers "already offered?" quickly, while the list keeps the order of first
    // appearance. For example, a variable named "abs" keeps its place among the variables, and the
    // table's later "abs" is skipped.
    auto add = [&](const QString &name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    };
    // Variables come first, then the fixed table, then the snapshot's names. Each name keeps the
    // position of its first source.
    for (const TVariable &v : variables)
        add(v.Name);
    for (const QString &name : OctaveFunctionNames())
        add(name);
    for (const QString &name : completionNames)
        add(name);
    return out;
}

bool IsCompletionWordChar(QChar c)
{
    const ushort u = c.unicode();
    // ASCII letters, digits and the underscore form a word. Any other character, including '.',
    // '(' and spaces, ends one.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

QString WordBeforeCaret(const QString &textBeforeCaret)
{
    // The scan walks back from the caret while the characters are word characters. For "y =
    // sin(ab" it stops at '(' and yields "ab". When the text ends in a non-word character, the
    // word is empty.
    int start = textBeforeCaret.size();
    while (start > 0 && IsCompletionWordChar(textBeforeCaret.at(start - 1)))
        --start;
    return textBeforeCaret.mid(start);
}

QStringList FilterCompletionCandidates(const QStringList &candidates, const QString &filter)
{
    // An empty filter keeps every candidate, in their given order.
    if (filter.isEmpty())
        return candidates;
    QStringList out;
    for (const QString &c : candidates)
        if (c.startsWith(filter, Qt::CaseInsensitive))
            out << c;
    return out;
}

QString CompletionRemainder(const QString &chosen, int typedLength)
{
    // The result is the part of the chosen name still to insert after what was typed. With chosen
    // "cosh" and typedLength 2 it is "sh". A negative length counts as 0, which gives the whole
    // name, and a length past the end gives an empty text.
    return chosen.mid(std::max(typedLength, 0));
}

QString ShortenedFilter(const QString &filter, int typedLength)
{
    // The filter loses one character at a time but never drops below what was typed. With
    // typedLength 3, "sinh" becomes "sin", and "sin" stays "sin".
    if (filter.size() <= typedLength)
        return filter;
    return filter.left(filter.size() - 1);
}

int ChosenCompletionRow(int listedCount, int selectedRow)
{
    // A selected row inside the list is taken as it is.
    if (selectedRow >= 0 && selectedRow < listedCount)
        return selectedRow;
    // With nothing selected, a single remaining entry is chosen on its own. No selection among 3
    // entries, or a stale row 5 in a list of 4, gives -1.
    if (selectedRow < 0 && listedCount == 1)
        return 0;
    return -1;
}

QPoint CompletionPopupPosition(const QPoint &point, const QSize &size, const QRect &screen)
{
    QPoint p = point;
    // Only the vertical position changes. Take a screen at y 0 with height 1080, a point at y 950
    // and a popup 200 high: 950 + 200 + 20 = 1170 exceeds 1080, so the popup opens above, at y
    // 750.
    if (p.y() + size.height() + kBottomMargin > screen.y() + screen.height())
        p.ry() -= size.height();
    return p;
}
