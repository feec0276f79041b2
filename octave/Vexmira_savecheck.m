## Vexmira_savecheck (WRITTEN, TEMP, DEST, TARGET, NAMES, OPTION, DONE)
## Vexmira_savecheck (TEMP)
##
## Sent by Vexmira right after it had Octave save the variables NAMES (a
## cell of names) with OPTION into WRITTEN, a new file beside TARGET that is
## named TEMP in TARGET's folder, where DEST names TARGET itself. Vexmira
## gives paths that lead to the file and the folder it opened, so that no
## link put on the way meanwhile is followed. Octave's save reports nothing
## when its write runs short (a full disk), so the file is read back before
## it may replace TARGET: it must not be empty and must hold every name (for
## "-ascii", which keeps no names, every number that save writes). Only then
## is TEMP renamed over DEST and each text of DONE printed. Otherwise TEMP
## is removed, TARGET stays as it was and the console says what could not
## be saved and why. An error that the save raised is taken from lasterr,
## which the command's Vexmira_quiet clears before it (and puts the user's
## back after).
##
## With TEMP alone, as the command's cleanup runs it (after an interrupt
## too): TEMP is removed when it is still there.

function Vexmira_savecheck (written, tmp, dest, target, names, option, done)
  if (nargin == 1)
    drop (written);
    return;
  endif
  why = lasterr ();
  if (isempty (why))
    wanted = 0;
    if (strcmp (option, "-ascii"))
      for k = 1:numel (names)
        wanted = wanted + ascii_count (evalin ("caller", names{k}));
      endfor
    endif
    why = check_file (written, names, option, wanted);
  endif
  if (isempty (why))
    ## The rename replaces the entry DEST names, never a link's target.
    [err, msg] = rename (tmp, dest);
    if (err ~= 0)
      why = msg;
    endif
  endif
  if (~ isempty (why))
    drop (tmp);
    for p = {tmp, dest, written}
      why = strrep (why, p{1}, target);
    endfor
    why = regexprep (strtrim (why), '\.$', '');
    kept = ""; # a variable before the branches, to a reader of the text too
    if (exist (dest, "file"))
      kept = " The file was left as it was.";
    else
      kept = "";
    endif
    fprintf (stderr, "error: %s could not be saved: %s.%s\n", target, why, kept);
    return;
  endif
  for k = 1:numel (done)
    disp (done{k});
  endfor
endfunction

function drop (tmp)
  if (exist (tmp, "file"))
    unlink (tmp);
  endif
endfunction

## Empty when TMP holds what was saved, else the reason.
function why = check_file (tmp, names, option, wanted)
  why = "";
  info = dir (tmp);
  if (isempty (info) || info(1).bytes == 0)
    why = "nothing was written (is the disk full?)";
    return;
  endif
  try
    if (strcmp (option, "-ascii"))
      found = numel (sscanf (fileread (tmp), "%f"));
      if (found ~= wanted)
        why = "the file written is incomplete (is the disk full?)";
      endif
    else
      saved = whos ("-file", tmp);
      missing = setdiff (names, {saved.name});
      if (~ isempty (missing))
        why = sprintf ("the file written is incomplete, %s missing (is the disk full?)", strjoin (missing, ", "));
      endif
    endif
  catch err;
    why = sprintf ("the file written cannot be read back (is the disk full?): %s", err.message);
  end_try_catch
endfunction

## How many numbers save -ascii writes of V: it skips what is not a 2-D
## numeric, logical or char array.
function n = ascii_count (v)
  n = 0;
  if ((isnumeric (v) || islogical (v) || ischar (v)) && ndims (v) == 2)
    n = numel (v);
  endif
endfunction
