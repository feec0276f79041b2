## Vexmira_PathList ()
##
## Called by Vexmira as "Vexmira_PathList;" when the Paths dialog wants
## Octave's load path: posts it on one line, every folder followed by
## pathsep, with the word Vexmira_PathList.

function Vexmira_PathList ()
  try
    ## ostrsplit: strsplit fails on a folder name that is not UTF-8.
    folders = ostrsplit (path (), pathsep ());
    folders = folders(! cellfun (@isempty, folders));
    Vexmira_reply ("Vexmira_PathList", "pl", {sprintf(["%s" pathsep()], folders{:})});
  catch err
    fprintf (2, "Vexmira_PathList: %s\n", err.message);
  end_try_catch
endfunction
