#include "runtime/slaves.h"

// The slave side is not reachable yet: no handshake can mark the process.
int IsSlaveProcess() { return 0; }
