## Vexmira_GetVars (VARS, BPS, STACK)
##
## Called by Vexmira after every command as
##   Vexmira_GetVars(whos,dbstatus,dbstack);
## Writes the workspace snapshot (variables, breakpoints, call stack and the
## current folder), the names worth completing and the load path to reply
## files, then an index naming those three, and posts the index to Vexmira.

function Vexmira_GetVars (vars, bps, stack)
  files = {};
  try
    snapfile = Vexmira_tmpname ("gvs");
    files{end+1} = snapfile;
    namesfile = Vexmira_tmpname ("gvn");
    files{end+1} = namesfile;
    pathfile = Vexmira_tmpname ("gvp");
    files{end+1} = pathfile;
    indexfile = Vexmira_tmpname ("gvi");
    files{end+1} = indexfile;

    if (nargin < 1 || ! isstruct (vars))
      vars = struct ("name", {}, "size", {}, "bytes", {}, "class", {}, ...
                     "global", {}, "sparse", {});
    endif
    if (nargin < 2 || ! isstruct (bps))
      bps = struct ("name", {}, "file", {}, "line", {});
    endif
    if (nargin < 3 || ! isstruct (stack))
      stack = struct ("file", {}, "name", {}, "line", {});
    endif

    write_text (snapfile, snapshot_lines (vars, bps, stack));
    write_text (namesfile, completion_names (vars));
    ## One line; a folder holding a line break could not be told apart.
    ## ostrsplit: strsplit fails on a folder name that is not UTF-8.
    folders = ostrsplit (path (), pathsep ());
    folders = folders(! cellfun (@isempty, folders));
    write_text (pathfile, {strjoin(cellfun (@one_line, folders, "UniformOutput", false), pathsep ())});
    ## The index last, so that everything it names is complete.
    write_text (indexfile, {snapfile, namesfile, pathfile});
    vexmiraserver ("Vexmira_GetVars", indexfile);
  catch err
    for k = 1:numel (files)
      if (exist (files{k}, "file"))
        unlink (files{k});
      endif
    endfor
    fprintf (2, "Vexmira_GetVars: %s\n", err.message);
  end_try_catch
endfunction

function lines = snapshot_lines (vars, bps, stack)
  nbp = numel (bps);
  nst = numel (stack);
  nv = numel (vars);
  ## Header: variables, breakpoint groups, stack frames, error blocks.
  lines = cell (1, 2 + 6 * nv + nbp + 3 * nst);
  lines{1} = sprintf ("%d %d %d %d", nv, nbp, nst, 0);
  ## A folder whose name holds a line break is not reported: it would shift
  ## every line after it.
  lines{2} = one_line (pwd ());
  n = 2;
  for k = 1:nv
    v = vars(k);
    sz = sprintf ("%dx", v.size);
    lines(n+1:n+6) = {one_line(v.name), sprintf("%d", v.global), ...
                      sprintf("%d", v.bytes), sprintf("%d", v.sparse), ...
                      sz(1:end-1), one_line(v.class)};
    n += 6;
  endfor
  for k = 1:nbp
    b = bps(k);
    ln = b.line(:).';
    lines{n+1} = sprintf ("%d", numel (ln));
    n += 1;
    for j = 1:numel (ln)
      lines(n+1:n+3) = {one_line(b.file), one_line(b.name), sprintf("%d", ln(j))};
      n += 3;
    endfor
  endfor
  for k = 1:nst
    s = stack(k);
    lines(n+1:n+3) = {one_line(s.file), one_line(s.name), sprintf("%d", s.line)};
    n += 3;
  endfor
  lines = lines(1:n);
endfunction

function names = completion_names (vars)
  ## The workspace's variables, the keywords and every function Octave can
  ## reach: its built-ins and the functions on the load path (the current
  ## folder included).
  names = [{vars.name}(:); iskeyword()(:)];
  try
    names = [names; __builtins__()(:); __list_functions__()(:)];
  catch
  end_try_catch
  names = unique (names);
endfunction

function s = one_line (s)
  if (! ischar (s) || any (s == "\n" | s == "\r"))
    s = "";
  endif
endfunction

function write_text (fname, lines)
  [fid, msg] = fopen (fname, "w");
  if (fid < 0)
    error ("cannot write %s: %s", fname, msg);
  endif
  if (isempty (lines))
    text = "";
  else
    text = [strjoin(lines, "\n") "\n"];
  endif
  fputs (fid, text);
  fclose (fid);
endfunction
