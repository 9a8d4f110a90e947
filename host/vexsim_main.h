// The vexsim program: one simulation of one block, as its command line says.
#pragma once

// Exit codes: 0 done, 1 the block ended the run with an error, 2 bad arguments, input
// file or library, 3 the host's solver failed.
int VexsimMain(int argc, char** argv);
