## Vexmira_StView (S)
## Vexmira_StView (S, '')
##
## Writes the fields of the structure (array) S for the variable viewer and
## posts the file with the word Vexmira_StView. Line 1 holds the number of
## fields; line 2 the number of elements; then one field a line as
## "number name: class", the class being that of the first element's
## field (" (sparse)" added for sparse values; empty without elements). A
## field whose name holds a line break cannot be shown on one line and is
## left out.

function Vexmira_StView (s, varargin)
  if (~ isstruct (s))
    fprintf (2, "Vexmira_StView: a %s is not a structure\n", class (s));
    return;
  endif
  Vexmira_viewpost ("Vexmira_StView", @(fid) write_fields (fid, s));
endfunction

function write_fields (fid, s)
  names = fieldnames (s);
  names = names(cellfun (@(n) ~ any (n == "\n" | n == "\r"), names));
  n = numel (s);
  fprintf (fid, "%d %d\n%d\n", numel (names), 1, n);
  for k = 1:numel (names)
    cls = "";
    if (n >= 1)
      v = s(1).(names{k});
      cls = class (v);
      if (issparse (v))
        cls = [cls " (sparse)"];
      endif
    endif
    fprintf (fid, "%d %s: %s\n", k, names{k}, cls);
  endfor
endfunction
