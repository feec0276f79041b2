## Vexmira_LoadVars (S)
##
## Called as Vexmira_LoadVars(load(FILE), FILE, OPTION) when a data file is
## to be loaded: lists the variables of S, the struct load returns, one per
## line as "name|size|bytes|class", in a reply file and posts it with the
## word Vexmira_LoadVars. With FILE and OPTION the list opens with the line
## ":source|OPTION|FILE", so that each list loads from its own file.

function Vexmira_LoadVars (s, varargin)
  if (nargin < 1)
    s = [];
  endif
  Vexmira_reply ("Vexmira_LoadVars", "lv", @() variable_lines (s, varargin));
endfunction

function lines = variable_lines (s, source)
  if (~ isstruct (s) || ~ isscalar (s))
    ## A plain numeric text file loads as a matrix: it names no variables.
    names = {};
    fprintf (2, "Vexmira_LoadVars: the file holds no named variables\n");
  else
    names = fieldnames (s);
  endif
  lines = cell (numel (names), 1);
  for k = 1:numel (names)
    ## A name that is no identifier could forge rows or run code later; its
    ## line is left blank, which the reader skips.
    if (~ isvarname (names{k}))
      lines{k} = "";
      continue;
    endif
    v = s.(names{k});
    sz = sprintf ("%dx", size (v));
    bytes = 0; # a variable before the try, to a reader of the text too
    try
      bytes = sizeof (v);
    catch
      bytes = 0;
    end_try_catch
    lines{k} = sprintf ("%s|%s|%d|%s", names{k}, sz(1:end-1), bytes, class (v));
  endfor
  if (numel (source) >= 2 && ischar (source{1}) && ischar (source{2}) ...
      && ~ any (source{1} == "\n" | source{1} == "\r") ...
      && ~ any (source{2} == "\n" | source{2} == "\r" | source{2} == "|"))
    lines = [{sprintf(":source|%s|%s", source{2}, source{1})}; lines];
  endif
endfunction
