## Vexmira_GetVars (VARS, BPS, STACK)
##
## Called by Vexmira after every command as
##   Vexmira_GetVars(whos,dbstatus,dbstack);
## Writes the workspace snapshot (variables, breakpoints, call stack and the
## current folder), the names worth completing and the load path to reply
## files, then an index naming those three, and posts the index to Vexmira.
##
## It runs after every command, so its cost must not grow faster than the
## workspace: each file is built by a few whole-array calls, never a call a
## variable, and the function names are gathered again only when the load
## path or the current folder changed.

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

    names = one_line_all ({vars.name});
    p = path ();
    write_text (snapfile, snapshot_text (vars, names, bps, stack));
    write_text (namesfile, [lines_text("%s\n", names(! cellfun ("isempty", names))) ...
                            function_names(p)]);
    write_text (pathfile, [path_text(p) "\n"]);
    ## The index last, so that everything it names is complete.
    write_text (indexfile, sprintf ("%s\n", snapfile, namesfile, pathfile));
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

## Header (variables, breakpoint groups, stack frames, error blocks), the
## current folder, six lines a variable, the breakpoint groups, three lines
## a frame; every line ends with a line feed.
function text = snapshot_text (vars, names, bps, stack)
  nv = numel (vars);
  ## A folder whose name holds a line break is not reported: it would shift
  ## every line after it.
  text = sprintf ("%d %d %d %d\n%s\n", nv, numel (bps), numel (stack), 0, ...
                  one_line (pwd ()));
  if (nv > 0)
    flags = [double([vars.global]); double([vars.bytes]); double([vars.sparse])];
    if (rows (flags) != 3 || columns (flags) != nv)
      error ("the global, bytes and sparse fields must hold one number each");
    endif
    rows_ = [names; num2cell(flags); size_texts({vars.size}); ...
             one_line_all({vars.class})];
    text = [text lines_text("%s\n%d\n%d\n%d\n%s\n%s\n", rows_)];
  endif
  for k = 1:numel (bps)
    ln = num2cell (bps(k).line(:).');
    place = {one_line(bps(k).file); one_line(bps(k).name)};
    group = [repmat(place, 1, numel (ln)); ln];
    text = [text sprintf("%d\n", numel (ln)) lines_text("%s\n%s\n%d\n", group)];
  endfor
  for k = 1:numel (stack)
    text = [text sprintf("%s\n%s\n%d\n", one_line (stack(k).file), ...
                         one_line (stack(k).name), stack(k).line)];
  endfor
endfunction

## "3x4x2" for [3 4 2]: one sprintf for all the sizes of each length.
function texts = size_texts (sizes)
  texts = cell (1, numel (sizes));
  lengths = cellfun ("numel", sizes);
  for n = unique (lengths)
    idx = find (lengths == n);
    if (n == 0)
      texts(idx) = {""};
      continue;
    endif
    t = sprintf ([repmat("%dx", 1, n-1) "%d\n"], vertcat (sizes{idx}).');
    texts(idx) = ostrsplit (t(1:end-1), "\n");
  endfor
endfunction

## The keywords and every function Octave can reach (its built-ins and the
## functions on the load path, the current folder included), one a line.
## Gathering them costs more than the rest of the snapshot, and they only
## change with the load path or the current folder: they are kept until
## either changes. The folder's time stamp counts whole seconds, so a list
## gathered within the second of the folder's last change is not kept: a
## file added later in that second would not change the stamp.
function text = function_names (p)
  persistent key = {};
  persistent gathered = -Inf;
  persistent kept = "";
  [st, err] = stat (".");
  if (err == 0)
    stamp = st.mtime;
  else
    stamp = Inf;
  endif
  here = {p, pwd(), stamp};
  if (! isequal (here, key) || gathered < stamp + 1)
    gathered = time ();
    names = iskeyword ()(:);
    try
      names = [names; __builtins__()(:); __list_functions__()(:)];
    catch
    end_try_catch
    kept = lines_text ("%s\n", unique (names));
    key = here;
  endif
  text = kept;
endfunction

## One line; a folder holding a line break could not be told apart.
function text = path_text (p)
  if (any (p == "\n" | p == "\r"))
    folders = one_line_all (strsplit (p, pathsep ()));
    text = strjoin (folders, pathsep ());
  else
    text = p;
  endif
endfunction

## The values of C in C's order, FMT taking as many of them at a time as it
## converts; nothing for an empty C (sprintf would still print FMT once).
function text = lines_text (fmt, c)
  if (isempty (c))
    text = "";
  else
    text = sprintf (fmt, c{:});
  endif
endfunction

function s = one_line (s)
  if (! ischar (s) || rows (s) > 1 || any (s(:) == "\n" | s(:) == "\r"))
    s = "";
  endif
endfunction

## one_line for every text of a cell row, looked at one by one only when
## some text is not a plain text or holds a line break.
function c = one_line_all (c)
  c = reshape (c, 1, []);
  if (! iscellstr (c) || any (cellfun ("size", c, 1) > 1) || any (cellfun ("ndims", c) > 2))
    c = cellfun (@one_line, c, "UniformOutput", false);
    return;
  endif
  all_text = [c{:}];
  if (any (all_text(:) == "\n" | all_text(:) == "\r"))
    c = cellfun (@one_line, c, "UniformOutput", false);
  endif
endfunction

function write_text (fname, text)
  [fid, msg] = fopen (fname, "w");
  if (fid < 0)
    error ("cannot write %s: %s", fname, msg);
  endif
  fputs (fid, text);
  fclose (fid);
endfunction
