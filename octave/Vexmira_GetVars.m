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
  unwind_protect
    Vexmira_quiet (true);
    files = {};
    try
      ## One fresh name for the four files, its six random characters after
      ## each file's prefix: each call of the name maker costs more than
      ## writing a file.
      base = Vexmira_tmpname ("gvx");
      folder = base(1:end-9);
      tail = base(end-5:end);
      snapfile = [folder "gvs" tail];
      namesfile = [folder "gvn" tail];
      pathfile = [folder "gvp" tail];
      indexfile = [folder "gvi" tail];
      files = {snapfile, namesfile, pathfile, indexfile};

      if (nargin < 1 || ~ isstruct (vars))
        vars = struct ("name", {}, "size", {}, "bytes", {}, "class", {}, ...
                       "global", {}, "sparse", {});
      endif
      ## With a condition set (dbstop if error, if warning, if caught error,
      ## if interrupt) dbstatus answers one structure whose field bkpt holds
      ## the breakpoints.
      if (nargin >= 2 && isstruct (bps) && isfield (bps, "bkpt"))
        bps = bps.bkpt;
      endif
      if (nargin < 2 || ~ isstruct (bps) || ~ all (isfield (bps, {"name", "file", "line"})))
        bps = struct ("name", {}, "file", {}, "line", {});
      endif
      if (nargin < 3 || ~ isstruct (stack) || ~ all (isfield (stack, {"file", "name", "line"})))
        stack = struct ("file", {}, "name", {}, "line", {});
      endif
      debugging = isdebugmode ();
      ## The frame whose workspace Octave shows (dbup and dbdown move it),
      ## counted from the innermost as 1, 0 at the top level: asked where the
      ## request was typed, where this function's own frame comes first.
      shown = 0;
      if (numel (stack) > 0)
        ## Octave answers a call made there in the caller's ans: the user's
        ## ans is put back (the variables tell whether there was one).
        had_ans = any (strcmp ({vars.name}, "ans"));
        kept_ans = []; # a variable before the branch, to a reader of the text too
        if (had_ans)
          kept_ans = evalin ("caller", "ans");
        endif
        [~, shown] = evalin ("caller", "dbstack ()");
        if (had_ans)
          assignin ("caller", "ans", kept_ans);
        else
          evalin ("caller", "clear ans");
        endif
        shown = min (max (shown - 1, 0), numel (stack));
      endif

      names = text_column ({vars.name});
      p = path ();
      write_text (snapfile, snapshot_text (vars, names, bps, stack, debugging, shown));
      named = any (names.mask, 2);
      write_text (namesfile, [rows_text({struct("chars", names.chars(named,:), ...
                                               "mask", names.mask(named,:))}) ...
                              function_names(p)]);
      write_text (pathfile, [path_text(p) "\n"]);
      ## The index last, so that everything it names is complete.
      write_text (indexfile, sprintf ("%s\n", snapfile, namesfile, pathfile));
      vexmiraserver ("Vexmira_GetVars", indexfile);
    catch err;
      for k = 1:numel (files)
        if (exist (files{k}, "file"))
          unlink (files{k});
        endif
      endfor
      fprintf (2, "Vexmira_GetVars: %s\n", err.message);
    end_try_catch
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction

## Header (variables, breakpoint groups, stack frames, error blocks, then
## whether the debugger is on and the frame whose workspace is shown), the
## current folder, six lines a variable, the breakpoint groups, three lines
## a frame; every line ends with a line feed. A reader that knows only the
## first four numbers ignores the rest of their line.
function text = snapshot_text (vars, names, bps, stack, debugging, shown)
  nv = numel (vars);
  ## A folder whose name holds a line break is not reported: it would shift
  ## every line after it.
  text = sprintf ("%d %d %d %d %d %d\n%s\n", nv, numel (bps), numel (stack), 0, ...
                  debugging, shown, one_line (pwd ()));
  if (nv > 0)
    text = [text rows_text({names, number_column([vars.global]), ...
                            number_column([vars.bytes]), number_column([vars.sparse]), ...
                            size_column({vars.size}), text_column({vars.class})})];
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

## A column of values, one a row, as a character matrix padded with blanks
## and a mask of the characters that belong to the values. Building whole
## columns costs a few calls however many rows there are; a call a value
## would cost more than everything else the snapshot does.
##
## Texts: one that is not a line of text (a line break, several rows, not
## text at all) is left empty.
function col = text_column (texts)
  texts = texts(:);
  if (~ iscellstr (texts) || any (cellfun ("ndims", texts) > 2) ...
      || any (cellfun ("size", texts, 1) > 1))
    texts = cellfun (@one_line, texts, "UniformOutput", false);
  endif
  col.chars = char (texts);
  col.mask = (1:columns (col.chars)) <= cellfun ("length", texts);
  broken = any ((col.chars == "\n" | col.chars == "\r") & col.mask, 2);
  col.mask(broken,:) = false;
endfunction

## Integers in decimal, right-aligned in the column: digits worked out for
## all values at once, or printed when some are negative or not integers.
function col = number_column (values)
  values = double (values(:));
  if (all (values >= 0 & values == fix (values) & values < flintmax ()))
    width = numel (sprintf ("%d", max (values)));
    powers = 10 .^ (width-1:-1:0);
    col.chars = char ("0" + mod (floor (values ./ powers), 10));
    col.mask = values >= powers;
    col.mask(:,end) = true;
    return;
  endif
  width = numel (sprintf ("%d", max (abs (values)))) + 1;
  t = sprintf (sprintf ("%%%dd", width), values);
  if (numel (t) == width * numel (values))
    col.chars = reshape (t, width, []).';
    col.mask = col.chars ~= " ";
  else
    ## A value that is not an integer has a width of its own.
    col = text_column (arrayfun (@(v) sprintf ("%d", v), values, "UniformOutput", false));
  endif
endfunction

## "3x4x2" for [3 4 2], "" for []: a number column for each dimension, an
## "x" before each but the first, masked where a size has fewer dimensions.
function col = size_column (sizes)
  n = numel (sizes);
  lengths = cellfun ("numel", sizes)(:);
  ## Sizes of one length stacked at once: one call a length, not a size.
  dims = zeros (n, max ([lengths; 0]));
  for len = unique (lengths(lengths > 0)).'
    of_len = lengths == len;
    dims(of_len,1:len) = vertcat (sizes{of_len});
  endfor
  col.chars = char (zeros (n, 0));
  col.mask = false (n, 0);
  for d = 1:columns (dims)
    has = lengths >= d;
    dim = number_column (dims(:,d));
    if (d > 1)
      col.chars = [col.chars "x"(ones (n, 1))];
      col.mask = [col.mask has];
    endif
    col.chars = [col.chars dim.chars];
    col.mask = [col.mask (dim.mask & has)];
  endfor
endfunction

## The rows of the columns, each value followed by a line feed.
function text = rows_text (cols)
  n = rows (cols{1}.chars);
  chars = cell (1, 2 * numel (cols));
  mask = cell (1, 2 * numel (cols));
  for k = 1:numel (cols)
    chars(2*k-1:2*k) = {cols{k}.chars, "\n"(ones (n, 1))};
    mask(2*k-1:2*k) = {cols{k}.mask, true(n, 1)};
  endfor
  chars = [chars{:}].';
  text = chars([mask{:}].').';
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
  stamp = Inf; # a variable before the branches, to a reader of the text too
  if (err == 0)
    stamp = st.mtime;
  else
    stamp = Inf;
  endif
  here = {p, pwd(), stamp};
  ## strcmp and ==, not isequal: isequal alone would cost a tenth of the call.
  if (numel (key) ~= 3 || ~ strcmp (here{1}, key{1}) || ~ strcmp (here{2}, key{2}) ...
      || here{3} ~= key{3} || gathered < stamp + 1)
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
    ## ostrsplit: strsplit fails on a folder name that is not UTF-8.
    folders = cellfun (@one_line, ostrsplit (p, pathsep ()), "UniformOutput", false);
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
  if (~ ischar (s) || rows (s) > 1 || any (s(:) == "\n" | s(:) == "\r"))
    s = "";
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
