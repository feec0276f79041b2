## Vexmira_ChView (X)
## Vexmira_ChView (X, '')
##
## Writes the character array X for the variable viewer and posts the file
## with the word Vexmira_ChView. Line 1 holds rows and columns; then one
## row a line as "row text". At most 5000 rows of at most 5000 characters
## are written; a line break inside a row is written as a blank.

function Vexmira_ChView (x, varargin)
  if (~ ischar (x))
    fprintf (2, "Vexmira_ChView: a %s is not text\n", class (x));
    return;
  endif
  Vexmira_viewpost ("Vexmira_ChView", @(fid) write_rows (fid, x));
endfunction

function write_rows (fid, x)
  x = x(:,:);
  [R, C] = size (x);
  fprintf (fid, "%d %d\n", R, C);
  x = x(1:min (R, 5000), 1:min (C, 5000));
  x(x == "\n" | x == "\r") = " ";
  if (isempty (x))
    return;
  endif
  ## num2cell keeps trailing blanks, which cellstr would drop.
  args = [num2cell(1:rows (x)); num2cell(x, 2)'];
  fprintf (fid, "%d %s\n", args{:});
endfunction
