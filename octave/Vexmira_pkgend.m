## Vexmira_pkgend (WHAT)
##
## Sent after a package installation (WHAT empty) or removal (WHAT "un"):
## makes the changed functions visible and tells the user that it is over.

function Vexmira_pkgend (what)
  if (nargin < 1 || ! ischar (what))
    what = "";
  endif
  rehash ();
  if (strcmp (what, "un"))
    disp ("Package removal finished.");
  else
    disp ("Package installation finished.");
  endif
endfunction
