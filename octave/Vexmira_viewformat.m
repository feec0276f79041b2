## SPEC = Vexmira_viewformat (FMT, CLS)
##
## The printf conversion (without "%") the viewer uses for values of class
## CLS: FMT when it is one conversion of flags, width, precision and one of
## d i u f e E g G, or "r"; otherwise "1.4f". Signed conversions become %u
## for unsigned integer classes, whose large values %d would print as
## floating point.

function spec = Vexmira_viewformat (fmt, cls)
  if (~ ischar (fmt) || ~ (strcmp (fmt, "r") ...
                           || ~ isempty (regexp (fmt, '^[-+ 0#]*[0-9]{0,3}(\.[0-9]{1,3})?[diufeEgG]$', "once"))))
    fmt = "1.4f";
  endif
  spec = fmt;
  if (nargin > 1 && any (strcmp (cls, {"uint8", "uint16", "uint32", "uint64"})) ...
      && any (spec(end) == "di"))
    spec(end) = "u";
  endif
endfunction
