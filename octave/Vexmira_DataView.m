## Vexmira_DataView (X, FMT)
## Vexmira_DataView (X, '', FMT)
##
## Writes the numeric, integer or logical array X for the variable viewer
## and posts the file with the word Vexmira_DataView. Line 1 holds rows and
## columns; then one element a line as "row column text". A sparse X lists
## only its non-zero elements. At most 5000 x 5000 elements (1000000 of a
## sparse array) are written; arrays of more dimensions show as X(:,:).
## The refresh sends the format as the third argument.

function Vexmira_DataView (x, fmt, fmt2)
  if (nargin < 2)
    fmt = "";
  endif
  if (nargin >= 3 && ~ isempty (fmt2))
    fmt = fmt2;
  endif
  if (~ (isnumeric (x) || islogical (x)))
    fprintf (2, "Vexmira_DataView: a %s cannot be shown as numbers\n", class (x));
    return;
  endif
  Vexmira_viewpost ("Vexmira_DataView", @(fid) write_data (fid, x, fmt));
endfunction

function write_data (fid, x, fmt)
  x = x(:,:);
  [R, C] = size (x);
  fprintf (fid, "%d %d\n", R, C);
  ## Set before the branches that assign them, so a reader of the text
  ## alone sees variables, never names to look up as functions.
  r = []; c = []; v = [];
  if (issparse (x))
    [r, c, v] = find (x);
    n = min (numel (v), 1000000);
    r = r(1:n); c = c(1:n); v = v(1:n);
  else
    rr = min (R, 5000);
    cc = min (C, 5000);
    x = x(1:rr, 1:cc);
    [r, c] = ndgrid (1:rr, 1:cc);
    v = x(:);
  endif
  if (isempty (v))
    return;
  endif
  spec = Vexmira_viewformat (fmt, class (v));
  exact = ~ isinteger (v) || all (abs (double (v(:))) <= flintmax ());
  if (isreal (v) && ~ strcmp (spec, "r") && exact)
    ## One call for the common case: doubles hold row, column and value.
    fprintf (fid, ["%d %d %" spec "\n"], [r(:)'; c(:)'; double(v(:))']);
  else
    t = Vexmira_viewtext (v, fmt);
    args = [num2cell(r(:)'); num2cell(c(:)'); t(:)'];
    fprintf (fid, "%d %d %s\n", args{:});
  endif
endfunction
