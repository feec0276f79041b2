## Vexmira_gov ()
##
## Writes Octave's version and installation facts to a reply file and posts
## its name with the word Vexmira_gov.

function Vexmira_gov ()
  Vexmira_reply ("Vexmira_gov", "gov", @() {["version=" OCTAVE_VERSION()], ["home=" OCTAVE_HOME()], ...
                                            ["computer=" computer()]});
endfunction
