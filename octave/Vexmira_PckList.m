## Vexmira_PckList ()
##
## Called by Vexmira as "Vexmira_PckList;" for the Installed Packages
## dialog: writes the number of installed packages, then 16 lines for each
## (name, version, author, categories, folder, maintainer, date, url,
## title, license, depends, dependency versions, description, arch prefix,
## autoload, loaded) to a reply file and posts it with the word
## Vexmira_PckList. Autoload and Loaded are 1, 0, or -1 when not known.

function Vexmira_PckList ()
  Vexmira_reply ("Vexmira_PckList", "pk", @package_lines);
endfunction

function lines = package_lines ()
  list = pkg ("list");
  lines = {sprintf("%d", numel (list))};
  for k = 1:numel (list)
    p = list{k};
    [dnames, dversions] = depends_text (field (p, "depends"));
    lines(end+1:end+16) = {text_of(field (p, "name")), ...
                           text_of(field (p, "version")), ...
                           text_of(field (p, "author")), ...
                           text_of(field (p, "categories")), ...
                           text_of(field (p, "dir")), ...
                           text_of(field (p, "maintainer")), ...
                           text_of(field (p, "date")), ...
                           text_of(field (p, "url")), ...
                           text_of(field (p, "title")), ...
                           text_of(field (p, "license")), ...
                           dnames, dversions, ...
                           text_of(field (p, "description")), ...
                           text_of(field (p, "archprefix")), ...
                           flag_of(p, "autoload"), ...
                           flag_of(p, "loaded")};
  endfor
endfunction

function v = field (s, name)
  if (isfield (s, name))
    v = s.(name);
  else
    v = "";
  endif
endfunction

## "1", "0", or "-1" when the package does not say; Octave 7 keeps
## autoload as the text "yes" or "no" of the DESCRIPTION file.
function t = flag_of (s, name)
  t = "-1";
  if (~ isfield (s, name))
    return;
  endif
  v = s.(name);
  if (ischar (v))
    v = lower (strtrim (v));
    if (any (strcmp (v, {"yes", "on", "true", "1"})))
      t = "1";
    elseif (any (strcmp (v, {"no", "off", "false", "0"})))
      t = "0";
    endif
  elseif ((isnumeric (v) || islogical (v)) && isscalar (v))
    t = sprintf ("%d", logical (v));
  endif
endfunction

function [names, versions] = depends_text (deps)
  names = {};
  versions = {};
  if (iscell (deps))
    for k = 1:numel (deps)
      d = deps{k};
      if (isstruct (d))
        names{end+1} = text_of (field (d, "package"));
        versions{end+1} = strtrim ([text_of(field (d, "operator")) " " text_of(field (d, "version"))]);
      endif
    endfor
  endif
  names = strjoin (names, ", ");
  versions = strjoin (versions, ", ");
endfunction

## The text of any value.
function t = text_of (v)
  if (ischar (v))
    t = v(:, :)';
    t = t(:)';
  elseif (iscellstr (v))
    t = strjoin (v(:)', ", ");
  elseif ((isnumeric (v) || islogical (v)) && ~ isempty (v))
    t = num2str (v(:)');
  else
    t = "";
  endif
endfunction
