## Vexmira_cest ()
##
## The connection probe: Vexmira sends it once Octave has been set up and
## reports the connection as established when the message comes back.

function Vexmira_cest ()
  vexmiraserver ("Vexmira_cest", "");
endfunction
