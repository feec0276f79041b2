## Vexmira_ocnf ()
##
## Called by Vexmira as "Vexmira_ocnf;" for the Octave Configuration
## dialog: writes every value of Octave's configuration as three lines
## (the name, with nested fields as "build_environment.CC", the value's
## class, the value on one line) to a reply file and posts it with the word
## Vexmira_ocnf.

function Vexmira_ocnf ()
  Vexmira_reply ("Vexmira_ocnf", "oc", @() flatten (__octave_config_info__ (), ""));
endfunction

function lines = flatten (s, prefix)
  lines = {};
  names = sort (fieldnames (s));
  for k = 1:numel (names)
    v = s.(names{k});
    name = [prefix names{k}];
    if (isstruct (v) && isscalar (v))
      lines = [lines, flatten(v, [name "."])];
    else
      lines(end+1:end+3) = {name, class(v), value_text(v)};
    endif
  endfor
endfunction

function t = value_text (v)
  if (ischar (v))
    t = v(:)';
  elseif (iscellstr (v))
    t = strjoin (v(:)', " ");
  elseif ((isnumeric (v) || islogical (v)) && ~ isempty (v))
    t = num2str (double (v(:)'));
  else
    t = "";
  endif
endfunction
