// Slave executables over pipes and external programs.
#pragma once

// 1 when this process runs as a co-simulation slave (set by the handshake).
int IsSlaveProcess();
