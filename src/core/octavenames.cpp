/*
 * Finds which function names a piece of Octave code defines, which names it calls, and which
 * folders it names in string arguments of given functions. tokenize turns the text into a flat
 * list of identifiers, punctuation, strings, numbers and line ends, with comments, block comments
 * and "..." continuations dropped. ScanOctaveNames walks that list once. For each function scope
 * it records every assignment and every use, together with the stack of control blocks open at it.
 * It then counts as called each use that no earlier assignment in the same or an enclosing block
 * makes a variable. The text of eval calls is scanned recursively, and the code's own function
 * names are removed from the called set at the end.
 */
#include "core/octavenames.h"

#include "core/commandtable.h"
#include "core/debugcommands.h"

#include <QVector>

#include <algorithm>

namespace {

enum class TKind { Ident, Punct, String, Number, Newline };

// spaceBefore is true when blanks or a "..." continuation came right before the token; the global
// and persistent rule reads it.
struct TToken {
    TKind kind;
    QString text;
    bool spaceBefore = false;
};

// Unicode letters count, so identifiers are not limited to ASCII.
bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text as tokens: comments, continuations and blanks dropped, a line
// end kept as a statement's end.
QVector<TToken> tokenize(const QString &code)
{
    QVector<TToken> out;
    const qsizetype n = code.size();
    qsizetype i = 0;
    bool space = false;
    int brackets = 0; // inside [] or {}, where a blank separates values
    // True when only blanks lie between the previous line end, or the start of the text, and the
    // given position.
    auto atLineStart = [&](qsizetype at) {
        for (qsizetype k = at - 1; k >= 0 && code.at(k) != QLatin1Char('\n'); --k)
            if (!code.at(k).isSpace())
                return false;
        return true;
    };
    auto restOfLineBlank = [&](qsizetype at) {
        for (qsizetype k = at; k < n && code.at(k) != QLatin1Char('\n'); ++k)
            if (!code.at(k).isSpace())
                return false;
        return true;
    };
    // Stops on the line end without taking it, so the next pass still emits the Newline token that
    // ends the statement.
    auto skipLine = [&]() {
        while (i < n && code.at(i) != QLatin1Char('\n'))
            ++i;
    };
    // Each token takes the pending blank flag and then clears it.
    auto push = [&](TKind kind, const QString &text) {
        out.push_back({kind, text, space});
        space = false;
    };
    auto statementStartBefore = [&]() {
        // The token before the last one ends a statement (or there is none).
        if (out.size() < 2)
            return true;
        // out.last() is the identifier being tested, so the token before it decides. Example: in
        // "x = 1; disp 'a'" that token is ";".
        const TToken &t = out.at(out.size() - 2);
        return t.kind == TKind::Newline
               || (t.kind == TKind::Punct && (t.text == QLatin1String(";") || t.text == QLatin1String(",")));
    };
    while (i < n) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\n')) {
            push(TKind::Newline, QString());
            ++i;
            continue;
        }
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        // A block comment: "%{" or "#{" alone on its line, to "%}" or "#}".
        if ((c == QLatin1Char('%') || c == QLatin1Char('#')) && i + 1 < n && code.at(i + 1) == QLatin1Char('{')
            && atLineStart(i) && restOfLineBlank(i + 2)) {
            int depth = 0;
            while (i < n) {
                const qsizetype lineStart = i;
                qsizetype lineEnd = code.indexOf(QLatin1Char('\n'), i);
                if (lineEnd < 0)
                    lineEnd = n;
                const QString line = code.mid(lineStart, lineEnd - lineStart).trimmed();
                if (line == QLatin1String("%{") || line == QLatin1String("#{"))
                    ++depth;
                else if (line == QLatin1String("%}") || line == QLatin1String("#}"))
                    --depth;
                // i is left on the closing marker's line end, so a Newline token still follows; an
                // unclosed block runs to the end of the text.
                i = lineEnd;
                if (depth == 0)
                    break;
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('%') || c == QLatin1Char('#')) {
            skipLine();
            continue;
        }
        // A continuation: the rest of the line is a comment, the next line
        // goes on with the statement.
        if (c == QLatin1Char('.') && code.mid(i, 3) == QLatin1String("...")) {
            skipLine();
            if (i < n)
                ++i;
            space = true;
            continue;
        }
        if (identStart(c)) {
            const qsizetype from = i;
            while (i < n && identChar(code.at(i)))
                ++i;
            push(TKind::Ident, code.mid(from, i - from));
            continue;
        }
        // A number starts with a digit, or with a dot followed by a digit as in ".5".
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && code.at(i + 1).isDigit())) {
            const qsizetype from = i;
            // Hex numbers take every following letter or digit.
            if (c == QLatin1Char('0') && i + 1 < n && (code.at(i + 1) == QLatin1Char('x') || code.at(i + 1) == QLatin1Char('X'))) {
                i += 2;
                while (i < n && code.at(i).isLetterOrNumber())
                    ++i;
            } else {
                // "1./x" and "2.^k": the dot belongs to the operator.
                while (i < n && (code.at(i).isDigit()
                                 || (code.at(i) == QLatin1Char('.') && i + 1 < n && code.at(i + 1).isDigit())))
                    ++i;
                // An exponent letter counts only with digits after it, sign allowed: "1e-3" is one
                // number, while in "2e" the "e" becomes an identifier.
                if (i < n && QStringLiteral("eEdD").contains(code.at(i))) {
                    qsizetype k = i + 1;
                    if (k < n && (code.at(k) == QLatin1Char('+') || code.at(k) == QLatin1Char('-')))
                        ++k;
                    if (k < n && code.at(k).isDigit()) {
                        i = k;
                        while (i < n && code.at(i).isDigit())
                            ++i;
                    }
                }
                // An imaginary suffix counts only when no identifier character follows: "2i" is
                // one number, and "2in" is "2" followed by "in".
                if (i < n && QStringLiteral("ijIJ").contains(code.at(i)) && (i + 1 >= n || !identChar(code.at(i + 1))))
                    ++i;
            }
            push(TKind::Number, code.mid(from, i - from));
            continue;
        }
        // The token's text is the content without quotes. A backslash keeps the next character as
        // written, without translating it, and an unterminated string stops at the line end.
        if (c == QLatin1Char('"')) {
            QString s;
            ++i;
            while (i < n && code.at(i) != QLatin1Char('"') && code.at(i) != QLatin1Char('\n')) {
                if (code.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                s += code.at(i);
                ++i;
            }
            if (i < n && code.at(i) == QLatin1Char('"'))
                ++i;
            push(TKind::String, s);
            continue;
        }
        if (c == QLatin1Char('\'')) {
            bool transpose = false;
            if (!out.isEmpty()) {
                const TToken &p = out.last();
                // A value before the quote is an identifier, a number, a closing bracket or an
                // earlier transpose.
                const bool valueBefore = p.kind == TKind::Ident || p.kind == TKind::Number
                                         || (p.kind == TKind::Punct
                                             && (p.text == QLatin1String(")") || p.text == QLatin1String("]")
                                                 || p.text == QLatin1String("}") || p.text == QLatin1String("'")
                                                 || p.text == QLatin1String(".'")));
                // A blank before it separates values inside brackets, and
                // starts the argument of command syntax ("disp 'x'").
                const bool commandWord = p.kind == TKind::Ident && space && statementStartBefore();
                // Example: "a'" and "x(1)'" transpose, while "[a 'b']" and "disp 'x'" start
                // strings, because a blank comes before the quote inside brackets or after a
                // command word.
                transpose = valueBefore && !(space && (brackets > 0 || commandWord));
            }
            if (transpose) {
                push(TKind::Punct, QStringLiteral("'"));
                ++i;
                continue;
            }
            // In single quotes a doubled quote stands for one quote and backslashes are plain
            // text; the string ends at its closing quote or at the line end.
            QString s;
            ++i;
            while (i < n && code.at(i) != QLatin1Char('\n')) {
                if (code.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && code.at(i + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                s += code.at(i);
                ++i;
            }
            if (i < n && code.at(i) == QLatin1Char('\''))
                ++i;
            push(TKind::String, s);
            continue;
        }
        // Operators: the two-character ones that hold "=" matter.
        static const char *const twoChar[] = {"==", "~=", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "^=",
                                              "|=", "&=", "&&", "||", ".*", "./", ".^", ".\\", ".'", "++", "--"};
        QString op(c);
        // The first matching pair wins; anything else is a one-character token, so "@", "=" and
        // "." arrive alone.
        for (const char *t : twoChar)
            if (code.mid(i, 2) == QLatin1String(t)) {
                op = QLatin1String(t);
                break;
            }
        // Only "[" and "{" count here, since only inside them does a blank separate values;
        // parentheses are ignored.
        if (op == QLatin1String("[") || op == QLatin1String("{"))
            ++brackets;
        else if ((op == QLatin1String("]") || op == QLatin1String("}")) && brackets > 0)
            --brackets;
        push(TKind::Punct, op);
        i += op.size();
    }
    return out;
}

bool isPunct(const TToken &t, const char *text) { return t.kind == TKind::Punct && t.text == QLatin1String(text); }

bool endsStatement(const TToken &t)
{
    return t.kind == TKind::Newline || isPunct(t, ";") || isPunct(t, ",");
}

bool isAssignOp(const TToken &t)
{
    static const char *const ops[] = {"=", "+=", "-=", "*=", "/=", "^=", "|=", "&=", "++", "--"};
    if (t.kind != TKind::Punct)
        return false;
    for (const char *o : ops)
        if (t.text == QLatin1String(o))
            return true;
    return false;
}

// The index of the token after the group that opens at `open`.
int skipGroup(const QVector<TToken> &t, int open)
{
    // All three bracket kinds share one counter, without checking that pairs match. Example: at
    // the "(" of "f(a(1), b)" it returns the index just after the last ")"; an unclosed group
    // gives the token count.
    int depth = 0;
    for (int k = open; k < t.size(); ++k) {
        if (isPunct(t[k], "(") || isPunct(t[k], "[") || isPunct(t[k], "{"))
            ++depth;
        else if (isPunct(t[k], ")") || isPunct(t[k], "]") || isPunct(t[k], "}")) {
            if (--depth == 0)
                return k + 1;
        }
    }
    return int(t.size());
}

// Names an automatic variable of every function, never looked up there.
bool automaticVariable(const QString &name)
{
    return name == QLatin1String("varargin") || name == QLatin1String("varargout")
           || name == QLatin1String("nargin") || name == QLatin1String("nargout");
}

// A name becomes a variable from the end of the statement that assigns it,
// and only within the block (and branch) that statement is in: used before
// that, or after a branch that assigned it closed, Octave looks it up as a
// function.
struct TAssignment {
    QString name;
    // at is -1 for function outputs and parameters, which are variables from the start of the
    // body.
    int at;              // token index from which it is a variable
    QVector<int> blocks; // the blocks (branches) open at the assignment
};
struct TUse {
    int at;
    QVector<int> blocks;
};
struct TScope {
    QVector<TAssignment> assignments;
    QVector<TUse> uses;
    QSet<int> targets; // tokens that are assigned, not used
};

bool within(const QVector<int> &inner, const QVector<int> &outer)
{
    // outer must be a prefix of inner, so a use counts in the assignment's block or in any block
    // nested in it. Example: an assignment under [0] reaches uses under [0] and [0, 3] but not
    // uses under [1].
    return inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

// "function" is not here; ScanOctaveNames gives each function its own scope instead.
bool opensBlock(const QString &w)
{
    static const QSet<QString> openers = {
        QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("parfor"),
        QStringLiteral("while"), QStringLiteral("switch"), QStringLiteral("try"),
        QStringLiteral("do"), QStringLiteral("unwind_protect")};
    return openers.contains(w);
}
bool closesBlock(const QString &w)
{
    // Bare "end" is listed, but ScanOctaveNames asks only at bracket depth zero, so "x(end)"
    // closes nothing.
    static const QSet<QString> closers = {
        QStringLiteral("end"), QStringLiteral("endif"), QStringLiteral("endfor"),
        QStringLiteral("endparfor"), QStringLiteral("endwhile"),
        QStringLiteral("endswitch"), QStringLiteral("end_try_catch"),
        QStringLiteral("end_unwind_protect"), QStringLiteral("until")};
    return closers.contains(w);
}
bool startsBranch(const QString &w)
{
    // A branch closes the current block id and opens a new one, so names assigned in one branch
    // are not variables in the next.
    static const QSet<QString> branches = {
        QStringLiteral("else"), QStringLiteral("elseif"), QStringLiteral("case"),
        QStringLiteral("otherwise"), QStringLiteral("catch"),
        QStringLiteral("unwind_protect_cleanup")};
    return branches.contains(w);
}

// The end of the statement that holds token from.
int statementEnd(const QVector<TToken> &t, int from)
{
    // Line ends, ";" and "," end the statement only outside brackets; if none is found, the token
    // count is returned.
    int depth = 0;
    for (int k = from; k < t.size(); ++k) {
        if (isPunct(t[k], "(") || isPunct(t[k], "[") || isPunct(t[k], "{"))
            ++depth;
        else if ((isPunct(t[k], ")") || isPunct(t[k], "]") || isPunct(t[k], "}")) && depth > 0)
            --depth;
        else if (depth == 0 && endsStatement(t[k]))
            return k;
    }
    return int(t.size());
}

} // namespace

TOctaveNames ScanOctaveNames(const QString &code)
{
    const QVector<TToken> t = tokenize(code);
    TOctaveNames names;
    // Scope 0 holds what comes before the first function, which is the script's code.
    QVector<TScope> scopes(1);
    QVector<int> blocks;
    int nextBlock = 0;
    // Each record copies the block stack as it is at that moment.
    const auto assign = [&](const QString &name, int at) { scopes.last().assignments.append({name, at, blocks}); };
    const auto use = [&](int at) { scopes.last().uses.append({at, blocks}); };
    bool statementStart = true;
    int depth = 0;
    for (int k = 0; k < t.size(); ++k) {
        const TToken &tok = t[k];
        // Only a token at top level right after a statement end counts as the start of a
        // statement.
        const bool atStart = statementStart && depth == 0;
        statementStart = false;
        if (endsStatement(tok) && depth == 0) {
            statementStart = true;
            continue;
        }
        if (tok.kind == TKind::Newline) // inside a group a line end goes on with it
            continue;
        if (tok.kind == TKind::Punct) {
            if (tok.text == QLatin1String("(") || tok.text == QLatin1String("[") || tok.text == QLatin1String("{"))
                ++depth;
            else if ((tok.text == QLatin1String(")") || tok.text == QLatin1String("]") || tok.text == QLatin1String("}"))
                     && depth > 0)
                --depth;
            // A function handle names a function; an anonymous function's
            // parameters are its variables.
            if (tok.text == QLatin1String("@") && k + 1 < t.size()) {
                if (isPunct(t[k + 1], "(")) {
                    const int close = skipGroup(t, k + 1);
                    for (int p = k + 2; p < close - 1; ++p)
                        if (t[p].kind == TKind::Ident)
                            assign(t[p].text, k);
                }
            }
            // [a, b] = ...: every name of the list is assigned.
            if (atStart && tok.text == QLatin1String("[")) {
                const int close = skipGroup(t, k);
                // Names are assigned from the end of the statement, so "[a, b] = f(a)" still uses
                // a on the right; names after a "." are fields and are skipped.
                if (close < t.size() && isPunct(t[close], "=")) {
                    const int end = statementEnd(t, close);
                    for (int p = k + 1; p < close - 1; ++p)
                        if (t[p].kind == TKind::Ident && !(p > 0 && isPunct(t[p - 1], "."))) {
                            assign(t[p].text, end);
                            scopes.last().targets.insert(p);
                        }
                }
            }
            continue;
        }
        if (tok.kind != TKind::Ident)
            continue;
        const QString &name = tok.text;
        // A field's name, keywords too ("s.global").
        if (k > 0 && isPunct(t[k - 1], "."))
            continue;
        if (name == QLatin1String("function") && atStart) {
            // function [outs] = name (params), or out = name, or name.
            // Each function's names apart; what comes before the first
            // is a script's.
            scopes.append(TScope());
            // A new function starts with no open blocks; the blocks of the function before are
            // dropped.
            blocks.clear();
            int p = k + 1;
            // The header stops at a line end or ";". A header split with "..." has no line end in
            // the token list, so it is read whole.
            int stop = p;
            while (stop < t.size() && t[stop].kind != TKind::Newline && !isPunct(t[stop], ";"))
                ++stop;
            // Outputs.
            int eq = -1;
            // An "=" before any "(" marks outputs. Example: "function [a, b] = f(x)" assigns a and
            // b, while in "function f(x = 1)" the "(" comes first, so there are no outputs.
            for (int q = p; q < stop; ++q)
                if (isPunct(t[q], "=")) {
                    eq = q;
                    break;
                } else if (isPunct(t[q], "(")) {
                    break;
                }
            if (eq >= 0) {
                for (int q = p; q < eq; ++q)
                    if (t[q].kind == TKind::Ident)
                        assign(t[q].text, -1);
                p = eq + 1;
            }
            // The name, perhaps "get.prop" or "set.prop" in a class.
            QString defined;
            // Names and dots are joined, so "get.prop" is recorded as one defined name.
            while (p < stop && (t[p].kind == TKind::Ident || isPunct(t[p], "."))) {
                defined += t[p].text;
                ++p;
            }
            if (!defined.isEmpty())
                names.Defined.insert(defined);
            // Parameters (with or without a default value).
            if (p < stop && isPunct(t[p], "(")) {
                const int close = skipGroup(t, p);
                // Example: in "(a, b = a + 1)" a and b are assigned, and the a after "=" is
                // recorded as a use; commas inside nested brackets do not start a new parameter.
                bool expectName = true;
                int inner = 0;
                for (int q = p + 1; q < close - 1; ++q) {
                    if (isPunct(t[q], "(") || isPunct(t[q], "[") || isPunct(t[q], "{"))
                        ++inner;
                    else if (isPunct(t[q], ")") || isPunct(t[q], "]") || isPunct(t[q], "}"))
                        --inner;
                    if (inner == 0 && isPunct(t[q], ",")) {
                        expectName = true;
                        continue;
                    }
                    if (expectName && t[q].kind == TKind::Ident) {
                        assign(t[q].text, -1);
                        expectName = false;
                    } else if (inner == 0 && isPunct(t[q], "=")) {
                        expectName = false;
                    } else if (t[q].kind == TKind::Ident) {
                        use(q); // a default value's names
                    }
                }
                p = close;
            }
            // The loop resumes after the header, so the header's names are never recorded as uses.
            k = p - 1;
            statementStart = true;
            continue;
        }
        if (IsOctaveKeyword(name)) {
            // Blocks change only at bracket depth zero. Example: in "if c; x = 1; else; y = x;
            // end" x is assigned under block 0 and used under block 1, so x counts as called.
            if (depth == 0) {
                if (closesBlock(name) || startsBranch(name)) {
                    if (!blocks.isEmpty())
                        blocks.removeLast();
                }
                if (opensBlock(name) || startsBranch(name))
                    blocks.append(nextBlock++);
            }
            if ((name == QLatin1String("for") || name == QLatin1String("parfor")) && k + 1 < t.size()) {
                // "for i = ..." and "for (i = ...)" both assign i from the for keyword on, so the
                // body's uses of i see it; the name itself is a target, not a use.
                int v = k + 1;
                if (isPunct(t[v], "("))
                    ++v;
                if (v < t.size() && t[v].kind == TKind::Ident) {
                    assign(t[v].text, k);
                    scopes.last().targets.insert(v);
                }
            } else if (name == QLatin1String("catch") && k + 2 < t.size() && t[k + 1].kind == TKind::Ident
                       && (t[k + 2].kind == TKind::Newline || isPunct(t[k + 2], ";"))) {
                // "catch err" on its own line names the error's variable.
                assign(t[k + 1].text, k);
                // Skips the name so it is not also recorded as a use.
                ++k;
            } else if (name == QLatin1String("global") || name == QLatin1String("persistent")) {
                // Each declared name is assigned at its own position; names in initial values are
                // uses, except those inside brackets, which are skipped whole.
                int q = k + 1;
                while (q < t.size() && !endsStatement(t[q])) {
                    if (isPunct(t[q], "=")) {
                        // The initial value, up to the next name declared.
                        ++q;
                        while (q < t.size() && !endsStatement(t[q])) {
                            if (isPunct(t[q], "(") || isPunct(t[q], "[") || isPunct(t[q], "{")) {
                                q = skipGroup(t, q);
                                continue;
                            }
                            // Example: in "global a = 1 b" the blank before b ends a's value, so b
                            // is declared as well.
                            if (t[q].kind == TKind::Ident && t[q].spaceBefore && !isPunct(t[q - 1], "="))
                                break;
                            if (t[q].kind == TKind::Ident)
                                use(q);
                            ++q;
                        }
                        continue;
                    }
                    if (t[q].kind == TKind::Ident)
                        assign(t[q].text, q);
                    ++q;
                }
                // Resumes at the token that ends the statement, so that token still sets
                // statementStart.
                k = q - 1;
            }
            continue;
        }
        // name(...)... = value, name{...} = value, name.field = value.
        if (atStart) {
            // Follows indexing and field chains, dynamic fields ".(expr)" included, up to the
            // operator. Example: "s.a(2).b = 1" reaches the "=".
            int q = k + 1;
            while (q < t.size()) {
                if (isPunct(t[q], "(") || isPunct(t[q], "{")) {
                    q = skipGroup(t, q);
                } else if (isPunct(t[q], ".") && q + 1 < t.size()
                           && (t[q + 1].kind == TKind::Ident || isPunct(t[q + 1], "("))) {
                    q = t[q + 1].kind == TKind::Ident ? q + 2 : skipGroup(t, q + 1);
                } else {
                    break;
                }
            }
            if (q < t.size() && isAssignOp(t[q])) {
                // "x += 1" reads x first: a use as well; "x(2) = 1" makes
                // an x that is not there.
                const bool reads = !isPunct(t[q], "=");
                // The name is a variable only from the statement's end, so in "x = x + 1" the
                // right-hand x is a use that counts as called unless x was assigned earlier.
                assign(name, statementEnd(t, q));
                if (!reads)
                    scopes.last().targets.insert(k);
            }
        }
        // cellfun ("name", ...) and the like call a function named by text.
        static const QSet<QString> byText = {QStringLiteral("cellfun"), QStringLiteral("arrayfun"),
                                             QStringLiteral("feval"), QStringLiteral("str2func")};
        // Only a string that is the first argument right after "(" counts, and only if it is a
        // valid identifier. Example: cellfun ("isempty", c) adds isempty.
        if (byText.contains(name) && k + 2 < t.size() && isPunct(t[k + 1], "(") && t[k + 2].kind == TKind::String
            && IsOctaveIdentifier(t[k + 2].text))
            names.Called.insert(t[k + 2].text);
        // eval ("code"), evalc ("code") and evalin (where, "code") run the
        // code of their text.
        const int codeAt = name == QLatin1String("eval") || name == QLatin1String("evalc") ? k + 2
                           : name == QLatin1String("evalin") && k + 3 < t.size() && isPunct(t[k + 3], ",") ? k + 4
                                                                                                             : -1;
        if (codeAt > 0 && codeAt < t.size() && isPunct(t[k + 1], "(") && t[codeAt].kind == TKind::String)
            names.Called += ScanOctaveNames(t[codeAt].text).Called;
        // Assignment targets were marked before this point; keywords and field names returned
        // earlier, so every other identifier is a use.
        if (!scopes.last().targets.contains(k))
            use(k);
    }
    for (int s = 0; s < scopes.size(); ++s) {
        const TScope &scope = scopes[s];
        for (const TUse &u : scope.uses) {
            const QString &name = t[u.at].text;
            // Scope 0 is the script, where varargin and the like are ordinary names.
            if (s > 0 && automaticVariable(name))
                continue;
            const bool variable = std::any_of(scope.assignments.begin(), scope.assignments.end(),
                                              [&](const TAssignment &a) {
                                                  // Assignments at -1 come before every use; a later
                                                  // assignment, or one in a sibling branch, does not
                                                  // make the name a variable.
                                                  return a.name == name && a.at < u.at && within(u.blocks, a.blocks);
                                              });
            if (!variable)
                names.Called.insert(name);
        }
    }
    // A name the code itself defines is never reported as called.
    for (const QString &d : std::as_const(names.Defined))
        names.Called.remove(d);
    return names;
}

QStringList FoldersNamedTo(const QString &code, const QStringList &functions)
{
    const QVector<TToken> t = tokenize(code);
    QStringList folders;
    // Stopping one short keeps the test of the following "(" in range.
    for (int k = 0; k + 1 < t.size(); ++k) {
        // Only direct calls count: a field access such as s.name( or a listed name without "(" is
        // skipped.
        if (t[k].kind != TKind::Ident || !functions.contains(t[k].text) || (k > 0 && isPunct(t[k - 1], "."))
            || !isPunct(t[k + 1], "("))
            continue;
        const int close = skipGroup(t, k + 1);
        // Every string token inside the parentheses counts, nested calls included, and one
        // starting with "-" is skipped. Example: f("a:b", "-end") yields a and b.
        for (int a = k + 2; a < close - 1; ++a)
            if (t[a].kind == TKind::String && !t[a].text.startsWith(QLatin1Char('-')))
                for (const QString &f : t[a].text.split(QLatin1Char(':'), Qt::SkipEmptyParts))
                    folders << f;
    }
    return folders;
}
