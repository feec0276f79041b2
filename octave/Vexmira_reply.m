## Vexmira_reply (WORD, PREFIX, LINES)
##
## Writes LINES, a cell of texts, one a line, to a fresh reply file named
## with PREFIX and posts it to Vexmira with WORD. A line break inside a text
## becomes a blank, so that every value keeps its one line. On a failure
## the file is removed and the error passed on.

function Vexmira_reply (word, prefix, lines)
  fname = Vexmira_tmpname (prefix);
  try
    for k = 1:numel (lines)
      t = lines{k};
      t(t == "\n" | t == "\r") = " ";
      lines{k} = t;
    endfor
    [fid, msg] = fopen (fname, "w");
    if (fid < 0)
      error ("cannot write %s: %s", fname, msg);
    endif
    if (! isempty (lines))
      fputs (fid, [strjoin(lines(:)', "\n") "\n"]);
    endif
    fclose (fid);
    vexmiraserver (word, fname);
  catch err
    if (exist (fname, "file"))
      unlink (fname);
    endif
    rethrow (err);
  end_try_catch
endfunction
