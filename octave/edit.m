## edit (NAME, ...)
## edit ({NAME, ...})
##
## Opens the named files in Vexmira's script editor. A name is looked up as
## Octave's own edit does it: as given, then with ".m" when it has no
## extension, in the current folder and on the load path. Built-in and
## compiled functions and names found nowhere are reported with a warning.
## The files found go, one full path per line, to a reply file whose name is
## posted with the word "edit". Calls that set edit's own state (edit mode
## sync, edit home DIR, ...) are accepted and change nothing.

function retval = edit (varargin)
  ## The warnings below speak for themselves; no "called from" lines.
  warning ("off", "backtrace", "local");
  states = {"editor", "home", "author", "email", "license", "mode", "editinplace", "get"};
  if (nargin == 2 && ischar (varargin{1}) && any (strcmpi (varargin{1}, states)))
    if (strcmpi (varargin{1}, "get"))
      retval = [];
    endif
    return;
  endif
  if (nargin == 0)
    return;
  endif
  if (nargin == 1 && iscellstr (varargin{1}))
    names = varargin{1};
  elseif (iscellstr (varargin))
    names = varargin;
  else
    error ("edit: file NAME must be a string or cell array of strings");
  endif

  files = {};
  for i = 1:numel (names)
    name = names{i};
    ## The reply holds one path per line.
    if (any (name == "\n" | name == "\r"))
      warning ("edit: a name holding a line break cannot be opened");
      continue;
    endif
    name = tilde_expand (name);
    if (any (exist (name) == [3, 5]))
      warning ("edit: unable to edit a built-in or compiled function: %s", name);
      continue;
    endif
    candidates = {name};
    if (~ any (name == "."))
      candidates{end+1} = [name ".m"];
    endif
    found = "";
    for k = 1:numel (candidates)
      f = file_in_loadpath (candidates{k});
      if (~ isempty (f) && ~ isfolder (f))
        found = f;
        break;
      endif
    endfor
    if (isempty (found))
      warning ("edit: file %s not found", name);
      continue;
    endif
    ## The path as Octave reports it elsewhere, links resolved.
    [full, status] = canonicalize_file_name (found);
    if (status == 0)
      found = full;
    endif
    if (any (found == "\n" | found == "\r"))
      warning ("edit: a path holding a line break cannot be opened: %s", name);
      continue;
    endif
    files{end+1} = found;
  endfor
  if (isempty (files))
    return;
  endif

  fname = Vexmira_tmpname ("edit");
  [fid, msg] = fopen (fname, "w");
  if (fid < 0)
    error ("edit: cannot write %s: %s", fname, msg);
  endif
  fprintf (fid, "%s\n", files{:});
  fclose (fid);
  vexmiraserver ("edit", fname);
endfunction
