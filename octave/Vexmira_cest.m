## Vexmira_cest ()
##
## The connection probe: Vexmira sends it once Octave has been set up and
## reports the connection as established when the message comes back.

function Vexmira_cest ()
  unwind_protect
    Vexmira_quiet (true);
    vexmiraserver ("Vexmira_cest", "");
  unwind_protect_cleanup
    Vexmira_quiet (false);
  end_unwind_protect
endfunction
