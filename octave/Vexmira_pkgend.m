## Vexmira_pkgend (WHAT)
##
## Sent after a package installation (WHAT empty) or removal (WHAT "un"):
## makes the changed functions visible and tells the user that it is over.

function Vexmira_pkgend (what)
  unwind_protect
    Vexmira_quiet (true);
    if (nargin < 1 || ~ ischar (what))
      what = "";
    endif
    rehash ();
    if (strcmp (what, "un"))
      disp ("Package removal finished.");
    else
      disp ("Package installation finished.");
    endif
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction
