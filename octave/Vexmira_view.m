## Vexmira_view (NAMES, WORD, EXPR, ...)
##
## Called as Vexmira_view(who, WORD, EXPR, ...). The variable viewer's
## request: shows the element that the text EXPR names (a variable, then any of ".field", "(i)", "(i,j)", "{i}" and
## "{i,j}") with the viewer helper WORD (Vexmira_DataView, Vexmira_ChView,
## Vexmira_CellView or Vexmira_StView), which gets the further arguments.
## Each step is checked before it is taken, so nothing raises an error: an
## element that is not there is posted with WORD as a reply whose one line
## is "gone variable" or "gone element", one no longer of a kind WORD shows
## as "changed CLASS SPARSE". Nothing reaches the console, and lasterr,
## lasterror and lastwarn keep what the user's commands left.

function Vexmira_view (names, word, expr, varargin)
  unwind_protect
    Vexmira_quiet (true);
    views = {"Vexmira_DataView", "Vexmira_ChView", "Vexmira_CellView", "Vexmira_StView"};
    if (~ iscellstr (names) || ~ ischar (word) || ~ any (strcmp (word, views)) || ~ ischar (expr) ...
        || rows (expr) > 1)
      return;
    endif
    [name, steps] = parse_element (expr);
    ## Assigned on every road below, but a reader of the text alone cannot
    ## tell: set first, so no name of the request is looked up as a function.
    x = [];
    answer = "";
    ## The names come from the caller: asking there whether a variable
    ## exists would leave the answer in the user's ans.
    if (isempty (name))
      answer = "gone element";
    elseif (~ any (strcmp (name, names)))
      answer = "gone variable";
    else
      [found, x] = walk (evalin ("caller", name), steps);
      if (~ found)
        answer = "gone element";
      elseif (~ suits (word, x))
        answer = sprintf ("changed %s %d", class (x), issparse (x));
      else
        answer = "";
      endif
    endif
    if (isempty (answer))
      ## Each helper called by its name: what this request can run is all
      ## in its text.
      switch (word)
        case "Vexmira_DataView"
          Vexmira_DataView (x, varargin{:});
        case "Vexmira_ChView"
          Vexmira_ChView (x, varargin{:});
        case "Vexmira_CellView"
          Vexmira_CellView (x, varargin{:});
        otherwise
          Vexmira_StView (x, varargin{:});
      endswitch
    else
      Vexmira_viewpost (word, @(fid) fprintf (fid, "%s\n", answer));
    endif
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction

## The variable's name and the steps after it, each {kind, key}: "." with
## a field name, "()" or "{}" with the indices. An expression of any other
## form gives no name.
function [name, steps] = parse_element (expr)
  name = "";
  steps = cell (0, 2);
  [tok, rest] = regexp (expr, '^\s*([A-Za-z]\w*)', "tokens", "split", "once");
  if (isempty (tok) || ~ isvarname (tok{1}))
    return;
  endif
  variable = tok{1};
  rest = rest{end};
  ## A field that is no identifier comes as a quoted dynamic field: one
  ## quoted text, or pieces of quoted text and char(N) in brackets.
  quoted = "'(?:[^']|'')*'";
  pieces = ["\\[((?:\\s*(?:" quoted "|char\\(\\d+\\)))*)\\s*\\]"];
  forms = {'^\s*\.\s*([A-Za-z]\w*)', "."; ['^\s*\.\s*\(\s*(' quoted ')\s*\)'], ".()";
           ['^\s*\.\s*\(\s*' pieces '\s*\)'], ".[]";
           '^\s*\(([\d\s,]+)\)', "()"; '^\s*\{([\d\s,]+)\}', "{}"};
  while (~ isempty (strtrim (rest)))
    kind = "";
    parts = {};
    for f = 1:rows (forms)
      [tok, parts] = regexp (rest, forms{f,1}, "tokens", "split", "once");
      if (~ isempty (tok))
        kind = forms{f,2};
        break;
      endif
    endfor
    if (isempty (kind))
      return;
    endif
    key = tok{1};
    if (strcmp (kind, ".()"))
      kind = ".";
      key = unquote (key);
    elseif (strcmp (kind, ".[]"))
      kind = ".";
      parts_of = regexp (key, [quoted "|char\\((\\d+)\\)"], "match");
      key = "";
      for k = 1:numel (parts_of)
        if (parts_of{k}(1) == "'")
          key = [key unquote(parts_of{k})];
        else
          key = [key char(str2double (parts_of{k}(6:end-1)))];
        endif
      endfor
    elseif (~ strcmp (kind, "."))
      key = str2double (strsplit (key, ","));
      if (isempty (key) || any (isnan (key) | key < 1 | key ~= fix (key)))
        return;
      endif
    endif
    steps(end+1,:) = {kind, key};
    rest = parts{end};
  endwhile
  name = variable;
endfunction

function t = unquote (q)
  t = strrep (q(2:end-1), "''", "'");
endfunction

## Takes the steps one by one, each only when the value has what it asks
## for.
function [found, x] = walk (x, steps)
  found = false;
  for k = 1:rows (steps)
    [kind, key] = steps{k,:};
    switch (kind)
      case "."
        if (~ isstruct (x) || numel (x) ~= 1 || ~ isfield (x, key))
          return;
        endif
        x = x.(key);
      case "()"
        if (~ within (size (x), key))
          return;
        endif
        key = num2cell (key);
        x = x(key{:});
      case "{}"
        if (~ iscell (x) || ~ within (size (x), key))
          return;
        endif
        key = num2cell (key);
        x = x{key{:}};
    endswitch
  endfor
  found = true;
endfunction

## The indices lie inside an array of size SZ; the last one counts through
## every dimension from its own on, as Octave's indexing does.
function ok = within (sz, index)
  n = numel (index);
  sz(end+1:n) = 1;
  limits = [sz(1:n-1), prod(sz(n:end))];
  ok = all (index <= limits);
endfunction

function ok = suits (word, x)
  switch (word)
    case "Vexmira_DataView"
      ok = isnumeric (x) || islogical (x);
    case "Vexmira_ChView"
      ok = ischar (x);
    case "Vexmira_CellView"
      ok = iscell (x);
    otherwise
      ok = isstruct (x);
  endswitch
endfunction
