## Vexmira_bp (FILE, LINES)
##
## Called as Vexmira_bp(FILE, dbstop(FUNC, LINE)) when a breakpoint is set
## from the editor. dbstop answers with the lines it really set; none means
## the line holds no code, which the user is told. The breakpoint itself
## shows in the next workspace snapshot.

function Vexmira_bp (file, lines)
  if (nargin < 2 || isempty (lines))
    if (nargin < 1 || ! ischar (file))
      file = "";
    endif
    warning ("Vexmira:breakpoint", "no breakpoint could be set there in %s", file);
  endif
endfunction
