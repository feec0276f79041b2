## Vexmira_pkgrm (NAME)
##
## Sent by Vexmira to remove a package: uninstalls NAME from the package
## list (local, global) that holds it, passing that scope, since as root an
## unscoped uninstall of a local package deletes its folder but keeps it
## listed. Reports success only when pkg ("list") no longer holds NAME;
## a failure is told on stderr, as Octave tells an error, without raising
## one.

function Vexmira_pkgrm (name)
  unwind_protect
    Vexmira_quiet (true);
    try
      if (nargin < 1 || ~ ischar (name))
        error ("Vexmira_pkgrm: NAME must be a string");
      endif
      [local_list, global_list] = pkg ("list");
      scopes = {};
      if (holds (local_list, name))
        scopes{end+1} = "-local";
      endif
      if (holds (global_list, name))
        scopes{end+1} = "-global";
      endif
      if (isempty (scopes))
        error ("package %s is not installed", name);
      endif
      for k = 1:numel (scopes)
        pkg ("uninstall", scopes{k}, name);
      endfor
      rehash ();
      if (holds (pkg ("list"), name))
        error ("package %s could not be removed", name);
      endif
      disp ("Package removal finished.");
    catch err;
      fprintf (stderr, "error: %s\n", err.message);
    end_try_catch
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction

function tf = holds (list, name)
  tf = any (cellfun (@(p) strcmp (p.name, name), list));
endfunction
