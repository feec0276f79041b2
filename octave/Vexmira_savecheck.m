## Vexmira_savecheck (TEMP, TARGET, NAMES, OPTION, DONE)
##
## Sent by Vexmira right after it had Octave save the variables NAMES (a
## cell of names) with OPTION to TEMP, a new file beside TARGET. Octave's
## save reports nothing when its write runs short (a full disk), so the file
## is read back before it may replace TARGET: it must not be empty and must
## hold every name (for "-ascii", which keeps no names, every number that
## save writes). Only then is TEMP renamed over TARGET and each text of
## DONE printed. Otherwise TEMP is removed, TARGET stays as it was and the
## console says what could not be saved and why. An error that the save
## raised is taken from lasterr, which the command clears before it.

function Vexmira_savecheck (tmp, target, names, option, done)
  why = lasterr ();
  if (isempty (why))
    wanted = 0;
    if (strcmp (option, "-ascii"))
      for k = 1:numel (names)
        wanted += ascii_count (evalin ("caller", names{k}));
      endfor
    endif
    why = check_file (tmp, names, option, wanted);
  endif
  if (isempty (why))
    ## A link stays a link: its target is replaced.
    dest = target;
    [real, status] = canonicalize_file_name (target);
    if (status == 0 && ! isempty (real))
      dest = real;
    endif
    [err, msg] = rename (tmp, dest);
    if (err != 0)
      why = msg;
    endif
  endif
  if (! isempty (why))
    if (exist (tmp, "file"))
      unlink (tmp);
    endif
    why = regexprep (strtrim (strrep (why, tmp, target)), '\.$', '');
    if (exist (target, "file"))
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
      if (found != wanted)
        why = "the file written is incomplete (is the disk full?)";
      endif
    else
      saved = whos ("-file", tmp);
      missing = setdiff (names, {saved.name});
      if (! isempty (missing))
        why = sprintf ("the file written is incomplete, %s missing (is the disk full?)", strjoin (missing, ", "));
      endif
    endif
  catch err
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
