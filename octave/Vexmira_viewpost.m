## Vexmira_viewpost (WORD, WRITER)
## Vexmira_viewpost (WORD, WRITER, PREFIX)
##
## Writes a reply (a variable viewer's, without PREFIX): opens a fresh
## reply file, lets WRITER (a function of the file id) fill it, and posts
## its name with WORD. On any failure the file is removed and the reason
## printed on stderr.

function Vexmira_viewpost (word, writer, prefix)
  if (nargin < 3)
    prefix = "vv";
  endif
  fname = "";
  fid = -1;
  try
    fname = Vexmira_tmpname (prefix);
    [fid, msg] = fopen (fname, "w");
    if (fid < 0)
      error ("cannot write %s: %s", fname, msg);
    endif
    writer (fid);
    fclose (fid);
    fid = -1;
    vexmiraserver (word, fname);
  catch err;
    if (fid >= 0)
      fclose (fid);
    endif
    if (~ isempty (fname) && exist (fname, "file"))
      unlink (fname);
    endif
    fprintf (2, "%s: %s\n", word, err.message);
  end_try_catch
endfunction
