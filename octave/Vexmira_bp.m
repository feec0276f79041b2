## Vexmira_bp (FILE, LINES)
##
## Called as Vexmira_bp(FILE, dbstop(FUNC, LINE)) when a breakpoint is set
## from the editor. dbstop answers with the lines it really set; none means
## the line holds no code, which the user is told in a warning's words
## without raising one, which would stop a user's dbstop if warning here.
## The breakpoint itself shows in the next workspace snapshot.

function Vexmira_bp (file, lines)
  unwind_protect
    Vexmira_quiet (true);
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
