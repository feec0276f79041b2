## TXT = Vexmira_mf (NAME)
##
## Octave's missing-function hook while Vexmira is connected. Octave itself
## raises the "undefined" error for NAME after the hook returns; the hook
## only adds what Octave's own hook knows about NAME (a package that holds
## it, a function not implemented yet). It never raises an error itself.

function txt = Vexmira_mf (name)
  txt = "";
  try
    txt = __unimplemented__ (name);
  catch
    txt = "";
  end_try_catch
  if (! ischar (txt))
    txt = "";
  endif
endfunction
