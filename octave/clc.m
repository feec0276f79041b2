## clc ()
##
## Clears Vexmira's console. octave-cli on a pipe has no terminal to clear,
## so its own clc shows nothing; this one, found first in the helper folder,
## asks the console to clear itself.

function clc ()
  vexmiraserver ("clc", "");
endfunction
