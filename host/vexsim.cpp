/*
 * Starts the vexsim program, handing the command line to VexsimMain.
 */
#include "host/vexsim_main.h"

int main(int argc, char** argv) { return VexsimMain(argc, argv); }
