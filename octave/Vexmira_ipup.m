## Vexmira_ipup (FOLDER)
##
## Puts FOLDER (the current folder of the file browser) at the front of the
## load path.

function Vexmira_ipup (folder)
  if (nargin < 1 || ! ischar (folder) || ! isfolder (folder))
    if (nargin < 1 || ! ischar (folder))
      folder = "";
    endif
    warning ("Vexmira:path", "%s is not a folder; the path is unchanged", folder);
    return;
  endif
  addpath (folder);
endfunction
