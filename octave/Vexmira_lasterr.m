## KEPT = Vexmira_lasterr ()
## Vexmira_lasterr (KEPT)
##
## The user's last error and last warning, taken before a request of
## Vexmira's own and put back after it: whatever the request ran into is
## not what lasterr, lasterror and lastwarn tell the user afterwards.

function kept = Vexmira_lasterr (kept)
  if (nargin == 0)
    kept.err = lasterror ();
    [kept.msg, kept.id] = lasterr ();
    [kept.wmsg, kept.wid] = lastwarn ();
  else
    ## lasterr first: lasterror then puts back the stack as well.
    lasterr (kept.msg, kept.id);
    lasterror (kept.err);
    lastwarn (kept.wmsg, kept.wid);
  endif
endfunction
