## Vexmira_gov ()
##
## Writes Octave's version and installation facts to a reply file and posts
## its name with the word Vexmira_gov.

function Vexmira_gov ()
  fname = "";
  try
    fname = Vexmira_tmpname ("gov");
    [fid, msg] = fopen (fname, "w");
    if (fid < 0)
      error ("cannot write %s: %s", fname, msg);
    endif
    fprintf (fid, "version=%s\n", OCTAVE_VERSION ());
    fprintf (fid, "home=%s\n", one_line (OCTAVE_HOME ()));
    fprintf (fid, "computer=%s\n", computer ());
    fclose (fid);
    vexmiraserver ("Vexmira_gov", fname);
  catch err
    if (! isempty (fname) && exist (fname, "file"))
      unlink (fname);
    endif
    fprintf (2, "Vexmira_gov: %s\n", err.message);
  end_try_catch
endfunction

function s = one_line (s)
  s(s == "\n" | s == "\r") = " ";
endfunction
