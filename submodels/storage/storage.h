// Entry functions of the battery cell.
//
// Every argument is passed by address, as the generated model passes it: inst points to
// the 1-based instance number; rp, ip, tp are the instance's slices of the real, integer
// and text parameters and is its slice of the integer store (the same slices at
// initialisation and in every calculation). A null pointer stands for an optional state,
// derivative or output that the model does not connect.
#pragma once

// Initialisation: after the slices, 25 cells of the state vector holding initial state
// values, in this order: soc, U, two optional states, the ten thermal-runaway states, the
// vent state, four optional states, the charge-transfer drop, deltaUdiff, four optional
// states. When initialisation is necessary it may write the initial U.
void essbatca01_init(int* inst, double* rp, int* ip, char** tp, int* is, double* soc, double* U,
                     double* optional1, double* optional2, double* runaway1, double* runaway2, double* runaway3,
                     double* runaway4, double* runaway5, double* runaway6, double* runaway7, double* runaway8,
                     double* runaway9, double* runaway10, double* vent, double* optional3, double* optional4,
                     double* optional5, double* optional6, double* deltaUct, double* deltaUdiff,
                     double* optional7, double* optional8, double* optional9, double* optional10);

// Calculation, 128 arguments counting inst. Read: current (copied into I), temperature and
// the three states soc, U, deltaUdiff; potential is not read. Written: dh, the derivative
// cells dsoc, dU, ddeltaUdiff (the last unless the diffusion option is 1), the named
// outputs as the cell's options require (powerRSelec and powerCelec only when power outputs
// are requested; drgainvar never), and U only in the first evaluation of a run that needs
// initialisation. Optional states come as (state, derivative) pairs and optional outputs as
// (marker, output) pairs, null where the model connects none. flag is neither read nor
// written (the flag of the call in progress comes from the discontinuity services); t is
// read for messages only.
void essbatca01_calc(
    int* inst, double* potential, double* current, double* dh, double* temperature, double* soc, double* dsoc,
    double* U, double* dU, double* I, double* Icellref, double* optState1, double* optDeriv1, double* Q,
    double* faradeff, double* optState2, double* optDeriv2, double* ocv, double* ocvc, double* ocvd, double* ocveq,
    double* dUdT, double* Rohm, double* Rohmc, double* Rohmd, double* Rct, double* Cct, double* dssr, double* dtc,
    double* rwlp, double* wlp, double* whp, double* Rdiff, double* Cdiff, double* Phipos, double* Phineg,
    double* Phisei, double* Phie, double* Phivent, double* Phiec, double* Itr,
    // Ten thermal-runaway states with their derivatives.
    double* tr1, double* dtr1, double* tr2, double* dtr2, double* tr3, double* dtr3, double* tr4, double* dtr4,
    double* tr5, double* dtr5, double* tr6, double* dtr6, double* tr7, double* dtr7, double* tr8, double* dtr8,
    double* tr9, double* dtr9, double* tr10, double* dtr10,
    double* P, double* vent, double* Pvent, double* Tvent, double* Vvent, double* M, double* fracQtr,
    double* optState3, double* optDeriv3, double* optState4, double* optDeriv4, double* dsohcvar, double* dsohrvar,
    double* ratioQ, double* ratioRohm, double* ratioRct, double* ratioRdiff, double* Bcal, double* zcal,
    double* Eacal, double* BcycA, double* BcycSR, double* alphacycSR, double* betacycSR, double* zcycSR,
    double* dQlossvar, double* drgainvar, double* optState5, double* optDeriv5, double* optState6,
    double* optDeriv6, double* deltaUhyst, double* deltaUohm, double* deltaUct, double* ddeltaUct,
    double* deltaUct2, double* deltaUdiff, double* ddeltaUdiff, double* deltaUdifftotal, double* deltaUtotal,
    double* Phifaradeff, double* PhidUdT, double* Phihyst, double* Phiohm, double* Phict, double* Phidiff,
    double* Phitr, double* imin, double* imax, double* umin, double* umax, double* powerRSelec, double* powerCelec,
    // Two optional outputs and their absolute values, each a (marker, output) pair.
    double* lossMarker, double* loss, double* storedMarker, double* stored, double* absLossMarker,
    double* absLoss, double* absStoredMarker, double* absStored, double* rp, int* ip, char** tp, int* is,
    int* flag, double* t);
