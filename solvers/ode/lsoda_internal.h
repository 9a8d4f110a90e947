// Test setting of the LSODA integrator: with it on, the integrator follows the published
// method without the runtime's two deviations that change the trajectory (tolerances of at
// most 1e-10 during the first six steps after every (re)start, and the switch from Adams to
// BDF forced at every 100th step), so that it can be compared step for step with an
// independent implementation.
#pragma once

void LsodaUsePublishedMethod(int on);
int LsodaPublishedMethod();
