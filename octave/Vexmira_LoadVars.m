## Vexmira_LoadVars (S)
##
## Called as Vexmira_LoadVars(load(FILE), FILE, OPTION) when a data file is
## to be loaded: lists the variables of S, the struct load returns, one per
## line as "name|size|bytes|class", in a reply file and posts it with the
## word Vexmira_LoadVars. With FILE and OPTION the list opens with the line
## ":source|OPTION|FILE", so that each list loads from its own file.

function Vexmira_LoadVars (s, varargin)
  fname = "";
  try
    if (nargin < 1 || ! isstruct (s) || ! isscalar (s))
      ## A plain numeric text file loads as a matrix: it names no variables.
      names = {};
      fprintf (2, "Vexmira_LoadVars: the file holds no named variables\n");
    else
      names = fieldnames (s);
    endif
    lines = cell (numel (names), 1);
    for k = 1:numel (names)
      ## A name that is no identifier could forge rows or run code later.
      if (! isvarname (names{k}))
        lines{k} = "";
        continue;
      endif
      v = s.(names{k});
      sz = sprintf ("%dx", size (v));
      try
        bytes = sizeof (v);
      catch
        bytes = 0;
      end_try_catch
      lines{k} = sprintf ("%s|%s|%d|%s\n", names{k}, sz(1:end-1), bytes, class (v));
    endfor
    if (numel (varargin) >= 2 && ischar (varargin{1}) && ischar (varargin{2})
        && ! any (varargin{1} == "\n" | varargin{1} == "\r")
        && ! any (varargin{2} == "\n" | varargin{2} == "\r" | varargin{2} == "|"))
      lines = [{sprintf(":source|%s|%s\n", varargin{2}, varargin{1})}; lines];
    endif
    fname = Vexmira_tmpname ("lv");
    [fid, msg] = fopen (fname, "w");
    if (fid < 0)
      error ("cannot write %s: %s", fname, msg);
    endif
    fputs (fid, [lines{:}]);
    fclose (fid);
    vexmiraserver ("Vexmira_LoadVars", fname);
  catch err
    if (! isempty (fname) && exist (fname, "file"))
      unlink (fname);
    endif
    fprintf (2, "Vexmira_LoadVars: %s\n", err.message);
  end_try_catch
endfunction
