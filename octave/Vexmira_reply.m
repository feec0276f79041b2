## Vexmira_reply (WORD, PREFIX, MAKE)
##
## Gives a request its reply: runs MAKE, a function of no arguments that
## answers the reply's lines as a cell of texts, inside Vexmira_quiet, and
## has Vexmira_viewpost write the lines, one a line, to a fresh reply file
## named with PREFIX and post it with WORD. A line break inside a text
## becomes a blank, so that every value keeps its one line.

function Vexmira_reply (word, prefix, make)
  unwind_protect
    Vexmira_quiet (true);
    Vexmira_viewpost (word, @(fid) write_lines (fid, make ()), prefix);
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction

function write_lines (fid, lines)
  for k = 1:numel (lines)
    t = lines{k};
    t(t == "\n" | t == "\r") = " ";
    lines{k} = t;
  endfor
  if (~ isempty (lines))
    fputs (fid, [strjoin(lines(:)', "\n") "\n"]);
  endif
endfunction
