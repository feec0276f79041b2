## Vexmira_quiet (true)
## Vexmira_quiet (false)
##
## Around every request of Vexmira's own. With true: takes what the user
## has set that the request could trip (the debugger's stop conditions,
## which hold debug_on_error, debug_on_warning and debug_on_interrupt; the
## state of every warning) or change (the last error with its stack, the
## last warning), then turns it all off and clears the last error and
## warning, so that nothing the request or Octave's own functions run into
## is printed, stops in the debugger or counts as an error. With false:
## puts back what the last true took. Calls nest.
##
## The request's own files are read before any of its code runs: they are
## written, as this one is, so that reading them warns of nothing.

function Vexmira_quiet (enter)
  persistent kept = {};
  ## The fields of dbstatus's answer that hold a condition, and the event
  ## dbclear takes for each.
  persistent events = {"errs", {"error"}; "caught", {"caught", "error"}; "warn", {"warning"};
                       "intr", {"interrupt"}};
  if (enter)
    s = dbstatus ();
    k.conditions = [];
    if (isstruct (s) && isscalar (s) && isfield (s, "bkpt"))
      k.conditions = s;
      k.conditions.bkpt = struct ("name", {}, "file", {}, "line", {}, "cond", {});
    endif
    k.err = lasterror ();
    [k.wmsg, k.wid] = lastwarn ();
    k.warnings = [];
    ## Kept before anything changes, so that an interrupt from here on
    ## leaves all of it to be put back.
    kept{end+1} = k;
    kept{end}.warnings = warning ("off", "all");
    if (isstruct (k.conditions))
      for e = events(isfield (k.conditions, events(:,1)), 2)'
        dbclear ("if", e{1}{:});
      endfor
    endif
    lasterror ("reset");
    lastwarn ("", "");
  elseif (~ isempty (kept))
    k = kept{end};
    kept(end) = [];
    ## The stack too: lasterror (ERR) takes no stack of more than one frame.
    if (isempty (k.err.message) && isempty (k.err.identifier))
      lasterror ("reset");
    else
      try
        rethrow (k.err);
      catch
      end_try_catch
    endif
    lastwarn (k.wmsg, k.wid);
    if (isstruct (k.warnings))
      warning (k.warnings);
    endif
    if (isstruct (k.conditions))
      dbstop (k.conditions);
    endif
  endif
endfunction
