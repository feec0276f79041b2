## Vexmira_ipup (FOLDER)
##
## Puts FOLDER (the current folder of the file browser) at the front of the
## load path.

function Vexmira_ipup (folder)
  unwind_protect
    Vexmira_quiet (true);
    if (nargin < 1 || ~ ischar (folder) || ~ isfolder (folder))
      if (nargin < 1 || ~ ischar (folder))
        folder = "";
      endif
      fprintf (stderr, "warning: %s is not a folder; the path is unchanged\n", folder);
      return;
    endif
    addpath (folder);
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction
