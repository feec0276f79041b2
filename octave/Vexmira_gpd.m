## Vexmira_gpd ()
##
## Called by Vexmira as "Vexmira_gpd;" for the Package Functions dialog:
## writes the number of installed packages, then for each its name,
## version, description, number of categories and, per category, its name,
## number of functions and the function names, one value a line, to a
## reply file and posts it with the word Vexmira_gpd. With no package
## installed the file holds "0" (pkg describe would fail then). Arguments
## are accepted and ignored.

function Vexmira_gpd (varargin)
  Vexmira_reply ("Vexmira_gpd", "pd", @description_lines);
endfunction

function lines = description_lines ()
  desc = {}; # a variable before the branches, to a reader of the text too
  if (isempty (pkg ("list")))
    desc = {};
  else
    desc = pkg ("describe");
  endif
  lines = {sprintf("%d", numel (desc))};
  for k = 1:numel (desc)
    d = desc{k};
    lines(end+1:end+3) = {text_of(field (d, "name")), text_of(field (d, "version")), ...
                          text_of(field (d, "description"))};
    provides = field (d, "provides");
    if (~ iscell (provides))
      provides = {};
    endif
    lines{end+1} = sprintf ("%d", numel (provides));
    for c = 1:numel (provides)
      cat = provides{c};
      fns = field (cat, "functions");
      if (~ iscell (fns))
        fns = {};
      endif
      lines{end+1} = text_of (field (cat, "category"));
      lines{end+1} = sprintf ("%d", numel (fns));
      for f = 1:numel (fns)
        lines{end+1} = text_of (fns{f});
      endfor
    endfor
  endfor
endfunction

function v = field (s, name)
  if (isstruct (s) && isfield (s, name))
    v = s.(name);
  else
    v = "";
  endif
endfunction

function t = text_of (v)
  if (ischar (v))
    t = v(:)';
  else
    t = "";
  endif
endfunction
