## Vexmira_PathList ()
##
## Called by Vexmira as "Vexmira_PathList;" when the Paths dialog wants
## Octave's load path: posts it on one line, every folder followed by
## pathsep, with the word Vexmira_PathList.

function Vexmira_PathList ()
  Vexmira_reply ("Vexmira_PathList", "pl", @path_lines);
endfunction

function lines = path_lines ()
  ## ostrsplit: strsplit fails on a folder name that is not UTF-8.
  folders = ostrsplit (path (), pathsep ());
  folders = folders(~ cellfun (@isempty, folders));
  lines = {sprintf(["%s" pathsep()], folders{:})};
endfunction
