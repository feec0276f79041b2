## T = Vexmira_viewtext (V, FMT)
##
## The texts that the variable viewer shows for the values V (any shape),
## as a column cell array of one-line strings. FMT is the number format
## the viewer sends: one printf conversion without its percent sign (flags,
## width, precision and one of d i u f e E g G) or "r" for rationals;
## anything else counts as "1.4f". Unsigned integers print with %u, which
## keeps intmax('uint64') exact; complex values print as re+imj or re-imj.

function t = Vexmira_viewtext (v, fmt)
  if (nargin < 2)
    fmt = "";
  endif
  spec = Vexmira_viewformat (fmt, class (v));
  v = v(:);
  if (islogical (v) || ischar (v))
    v = double (v);
  endif
  if (isreal (v))
    t = one_part (v, spec);
  else
    re = one_part (real (v), spec);
    im = one_part (abs (imag (v)), spec);
    sg = repmat ({"+"}, numel (v), 1);
    sg(imag (v) < 0 | (imag (v) == 0 & 1 ./ imag (v) < 0)) = {"-"};
    t = strcat (re, sg, im, {"j"});
  endif
endfunction

function t = one_part (v, spec)
  if (isempty (v))
    t = cell (0, 1);
  elseif (strcmp (spec, "r"))
    t = strtrim (cellstr (rats (double (v))));
    ## rats writes 0/0 and 1/0 for these.
    t(isnan (v)) = {"NaN"};
    t(isinf (v) & v > 0) = {"Inf"};
    t(isinf (v) & v < 0) = {"-Inf"};
  else
    t = strsplit (sprintf (["%" spec "\n"], v), "\n")';
    t(end) = [];
  endif
endfunction
