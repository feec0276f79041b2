## Vexmira_bp (FILE, LINES)
## Vexmira_bp (FILE, NAME)
##
## Called as Vexmira_bp(FILE, dbstop(FUNC, LINE)) when a breakpoint is set
## from the editor. dbstop answers with the lines it really set; none means
## the line holds no code, which the user is told in a warning's words
## without raising one, which would stop a user's dbstop if warning here.
## The breakpoint itself shows in the next workspace snapshot.
##
## Called with the function's NAME just before: dbstop takes the name, so
## the breakpoint goes to the file Octave runs by that name, which may be
## another one than FILE; the user is told which before it is set.

function Vexmira_bp (file, lines)
  unwind_protect
    Vexmira_quiet (true);
    if (nargin == 2 && ischar (file) && ischar (lines))
      where = which (lines);
      if (~ isempty (where) && exist (where, "file") == 2 && ~ is_same_file (where, file))
        printf ("The breakpoint goes to %s, the file Octave runs as %s, not to %s.\n", where, lines, file);
      endif
      return;
    endif
    if (nargin < 2 || isempty (lines))
      if (nargin < 1 || ~ ischar (file))
        file = "";
      endif
      fprintf (stderr, "warning: no breakpoint could be set there in %s\n", file);
    endif
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction
