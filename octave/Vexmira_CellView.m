## Vexmira_CellView (C, FMT)
##
## Writes the cell array C for the variable viewer and posts the file with
## the word Vexmira_CellView, in the layout of Vexmira_DataView. Each
## element's text names its class: a numeric or logical scalar shows its
## value and class, as "3.1416 (double)"; anything else its size and class,
## as "[1x5 char]" or "[3x3 double sparse]". At most 5000 x 5000 elements.

function Vexmira_CellView (c, fmt)
  if (nargin < 2)
    fmt = "";
  endif
  if (~ iscell (c))
    fprintf (2, "Vexmira_CellView: a %s is not a cell array\n", class (c));
    return;
  endif
  Vexmira_viewpost ("Vexmira_CellView", @(fid) write_cells (fid, c, fmt));
endfunction

function write_cells (fid, c, fmt)
  c = c(:,:);
  [R, C] = size (c);
  fprintf (fid, "%d %d\n", R, C);
  c = c(1:min (R, 5000), 1:min (C, 5000));
  if (isempty (c))
    return;
  endif
  [r, k] = ndgrid (1:rows (c), 1:columns (c));
  t = cellfun (@(e) element_text (e, fmt), c(:), "UniformOutput", false);
  args = [num2cell(r(:)'); num2cell(k(:)'); t(:)'];
  fprintf (fid, "%d %d %s\n", args{:});
endfunction

function t = element_text (e, fmt)
  cls = class (e);
  if ((isnumeric (e) || islogical (e)) && isscalar (e) && ~ issparse (e))
    if (isinteger (e) || islogical (e))
      fmt = "d";
    endif
    t = [Vexmira_viewtext(e, fmt){1} " (" cls ")"];
  else
    sz = sprintf ("%dx", size (e));
    if (issparse (e))
      cls = [cls " sparse"];
    endif
    t = ["[" sz(1:end-1) " " cls "]"];
  endif
endfunction
