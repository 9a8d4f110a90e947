// The electrical-storage library: the laws of the battery cell as pairs of an
// initialisation, which turns the user's texts (expressions or table file names) into
// strinit objects whose handles stay in the caller's integer store, and an evaluation,
// which evaluates them, applies the law and its admissibility tests and takes part in the
// discontinuity protocol.
//
// Conventions shared by every law:
// - options are passed by value, texts by address, every real by address, handles as
//   int* into the caller's integer store;
// - a law returns 1, or 0 after printing why on the error stream (the caller adds its own
//   line and stops the run);
// - the charge/discharge switch (transition type 1) is 1 while the current is positive;
//   it is set from the current only at accepted points and elsewhere kept, a disagreeing
//   current being reported as a discontinuity; transition type 2 blends the two sides with
//   w = 0.5 + 0.5 tanh(-3 I / I_min), 1 while discharging and 0 while charging;
// - a value that must be positive and is not reports a discontinuity and fails the law only
//   at an accepted point; elsewhere the evaluation goes on with the value as it is;
// - table options: interpolation type as the user gives it (1 linear, 2 cubic), the
//   linear out-of-range modes (the "other" mode, and the state-of-charge axis of the OCV
//   curves its own), the discontinuity handling (1 or 2) and the cubic mode; each
//   initialisation hands them to strinitu as that routine wants them.
#pragma once

// ---- shared by the library's sources -------------------------------------------------------

// ReportDiscontinuity with changed = 1.
void ESSSignalDiscontinuity();

// The switch rule: at an accepted point the state follows the current's sign, elsewhere it
// is kept and a disagreement reported. 1 while the (kept) switch says charging.
int ESSChargeSwitch(const double* I, int* switchState);
// The charge/discharge weight of transition type 2.
double ESSTransitionWeight(double I, double Imin);

// Opens one law text through strinitu with the library's options: count inputs named by
// names (units: the result's first, then each input's), the first input's linear mode
// firstMode, the others otherMode. The handle, or -1 (strinitu has said why).
int ESSOpenLaw(const char* text, int dimension, const char* const* names, int count, const char* const* units,
               int interpolation, int firstMode, int otherMode, int discontinuity, int cubicMode);

// ---- voltage, resistance and efficiency ----------------------------------------------------

int ESSInitfaradeff_(int modeling, char* text, int interpolation, int otherMode, int discontinuity, int cubicMode,
                     int* handle);
int ESSfaradeff_(int transitionType, double* Imin, double* soc, double* T, double* I, int* handle, int* switchState,
                 double* efficiency);

int ESSInitOCV_(int hysteresis, int entropic, char* ocvText, char* ocvcText, char* ocvdText, char* dUdTText,
                char* ocv2Text, char* ocvc2Text, char* ocvd2Text, int interpolation, int otherMode, int ocvSocMode,
                int discontinuity, int cubicMode, int* hOcv, int* hOcvc, int* hOcvd, int* hdUdT, int* hDerivative,
                int* hDerivativeC, int* hDerivativeD);
// The derivative of a 2-D OCV table with respect to temperature, as a linear spline over
// the soc breakpoints and a temperature grid that brackets each breakpoint at 1 % of the
// neighbouring interval. An expression needs none (the handle is left as it is).
int ESSInitOCVTemperatureDerivative_(char* text, int* ocvHandle, char** names, int nameCount, int discontinuity,
                                     char** units, int* derivativeHandle);
int ESSOCV_(int hysteresis, int entropic, int transitionType, double* Imin, double* width, double* Tref, double* soc,
            double* T, double* I, double* xhyst, double* Q, double* faradeff, int* hOcv, int* hOcvc, int* hOcvd,
            int* hdUdT, int* hDerivative, int* hDerivativeC, int* hDerivativeD, int* switchState, double* dxhyst,
            double* ocv, double* ocvc, double* ocvd, double* dUdT, double* ocveq);

int ESSInitOhmicResistance_(int modeling, char* text, char* chargeText, char* dischargeText, int interpolation,
                            int otherMode, int discontinuity, int cubicMode, int* h, int* hc, int* hd);
int ESSOhmicResistance_(int modeling, int transitionType, double* Imin, double* soc, double* T, double* I, int* h,
                        int* hc, int* hd, int* switchState, double* Rohm, double* Rohmc, double* Rohmd);

int ESSInitChargeTransfer2_(int modeling, char* resistanceText, char* capacitanceText, int interpolation, int otherMode,
                            int discontinuity, int cubicMode, int* hR, int* hC);
int ESSChargeTransfer2_(int modeling, double* soc, double* T, double* I, int* hR, int* hC, double* Rct, double* Cct);

// Further voltage functions.
int ESSSocFromCharge_(double* capacity, double* charge, double* soc, double* socOut, double* dod);
int ESSSocFromVoltage(double* U, double Umax, double* soc);
int ESSLinearInverse(double slope, double offset, double value, double* out);
int ESSChargeRedistribution(double a, double* U, double CP1base, double CP2base, double RP1base, double RP2base,
                            double coeffCP1, double coeffCP2, double coeffRP1, double coeffRP2, int n, double* q1,
                            double* q2, double* Rl, double* Cl, double s, double* RP1, double* RP2, double* CP1,
                            double* CP2, double* ul, double* dul, double* d1, double* d2, double* P);

// ---- diffusion -----------------------------------------------------------------------------

int ESSInitDiffusion3_(int modeling, int N, char* dssrText, char* dtcText, char* rwlpText, char* wlpText, char* whpText,
                       char** resistanceTexts, char** capacitanceTexts, int interpolation, int otherMode,
                       int discontinuity, int cubicMode, int* hDssr, int* hDtc, int* hRwlp, int* hWlp, int* hWhp,
                       int* hR, int* hC);
int ESSDiffusion3_(int modeling, int N, double* soc, double* T, double* I, int* hDssr, int* hDtc, int* hRwlp, int* hWlp,
                   int* hWhp, int* hR, int* hC, double* dssr, double* dtc, double* rwlp, double* wlp, double* whp,
                   double* Rdiff, double* Cdiff);
int ESSWarburgFromTimeCoefficient_(double* dssr, double* dtc, double* wlp, double* rwlp, double* whp);
// N elements of the RC chain that stands for the Warburg element. 0 after a message for
// N <= 0 or an element that is not a finite number.
// ESSDiffusion3_ keeps each cell's last chain for the run under this registry name.
inline constexpr char kESSWarburgChainsEntry[] = "ESS_Warburg_Chains";
int ESSWarburgRCChain(int N, double* wlp, double* rwlp, double* whp, double* Rdiff, double* Cdiff);
// Test hook: the number of chains ESSWarburgRCChain has built since the process started, which
// shows a kept chain being copied back rather than built again.
long ESSWarburgChainBuildCount();
double ESSWarburgCoefficient(int N, int i, int k, double x, double b);
double ESSWarburgPulsation(int i, double w0, double e);
double ESSWarburgCapacitance(int N, int i, double f, double e, double d, double w0);
int ESSUniformDiffusionChain(double* p, double* q, double* r, double R, double C, double b, int n, double* Rarray,
                             double* Carray, double* unused, double s, double* u, double* du, double* vRest,
                             double* Pdiss);

// ---- limits, ageing and maximum power ------------------------------------------------------

int ESSInitLimits_(char* highCurrentText, char* lowCurrentText, char* highVoltageText, char* lowVoltageText,
                   int interpolation, int otherMode, int discontinuity, int cubicMode, int* hHighCurrent,
                   int* hLowCurrent, int* hHighVoltage, int* hLowVoltage);
// 2 when a limit was newly exceeded at an accepted point (its lines printed), 1 otherwise,
// 0 after a failed evaluation.
int ESSLimits_(double* soc, double* T, double* current, double* voltage, double* socLow, double* socHigh, double* TLow,
               double* THigh, int* hLowCurrent, int* hHighCurrent, int* hLowVoltage, int* hHighVoltage, int* fLowSoc,
               int* fHighSoc, int* fLowT, int* fHighT, int* fLowCurrent, int* fHighCurrent, int* fLowVoltage,
               int* fHighVoltage, double* imin, double* imax, double* umin, double* umax);

int ESSInitSOHAging_(int aging, int influence, int sohcSetting, int sohrSetting, char* ratioQText, char* ratioRohmText,
                     char* ratioRctText, char* ratioRdiffText, char* sohcRateText, char* sohrRateText,
                     int interpolation, int otherMode, int discontinuity, int cubicMode, int* hRatioQ, int* hRatioRohm,
                     int* hRatioRct, int* hRatioRdiff, int* hSohcRate, int* hSohrRate);
int ESSSOHAging_(int aging, int influence, int sohcSetting, int sohrSetting, double* tau, double* Ifilt, double* dIfilt,
                 double* soc, double* I, double* T, double* sohc, double* sohr, double* eolQ, double* eolRohm,
                 double* eolRct, double* eolRdiff, int* hRatioQ, int* hRatioRohm, int* hRatioRct, int* hRatioRdiff,
                 int* hSohcRate, int* hSohrRate, double* dsohc, double* dsohr, double* ratioQ, double* ratioRohm,
                 double* ratioRct, double* ratioRdiff, double* dsohcvar, double* dsohrvar);

int ESSInitCalendarCycleAging_(int* hBcal, char* BcalText, int* hEacal, char* EacalText, int* hzcal, char* zcalText,
                               int* hBcycA, char* BcycAText, int sideReaction, int* hBcycSR, char* BcycSRText,
                               int* hAlpha, char* alphaText, int* hBeta, char* betaText, int* hzcycSR, char* zcycSRText,
                               int interpolation, int otherMode, int discontinuity, int cubicMode);
int ESSCalendarCycleAging_(double* Q, double* Qloss, double* dQloss, double* Cmin, double* minLoss, double* I,
                           double* Ifilt, double* dIfilt, double* tau, double* T, double* soc, int* hBcal, double* Bcal,
                           int* hEacal, double* Eacal, int* hzcal, double* zcal, int* hBcycA, double* BcycA,
                           double* EaCycle, double* alphaCycle, double* zCycle, int sideReaction, int* hBcycSR,
                           double* BcycSR, int* hAlpha, double* alphacycSR, int* hBeta, double* betacycSR, int* hzcycSR,
                           double* zcycSR, int resistanceAging, double* drgain, double* c1, double* e1, double* c2,
                           double* e2);
double ESSSignedPower(double x, double y);

int ESSInitMaxPower(char* text, int interpolation, int discontinuity, int* handle);
int ESSMaxPower_(double* soc, double* T, double* tpulse, int* handle, double* Pmax);

// ---- thermal runaway -----------------------------------------------------------------------

int ESSPositiveDecomposition(double H, double A, double Ea, double n, double m, double g, double* xpos, double* T,
                             double* dxpos, double* Phipos, double* dnpos);
int ESSNegativeDecomposition(double H, double A, double Ea, double n, double m, double g, double zref, double* xneg,
                             double* zsei, double* T, double* dxneg, double* dzsei, double* Phineg, double* dnneg);
int ESSSEIStabilization(double H, double A, double Ea, double n, double m, double g, double* xsei, double* T,
                        double* dxsei, double* Phisei, double* dnsei);
int ESSElectrolyteDecomposition(double H, double A, double Ea, double n, double m, double g, double* xe, double* T,
                                double* dxe, double* Phie, double* dne);
int ESSVenting_(double* molarMass, double* Pa, double* gamma, double* ventArea, double* headspace, double* P0,
                double* Pburst, double* T, double* nsei, double* nneg, double* npos, double* ne, double* nvent,
                double* dnsei, double* dnneg, double* dnpos, double* dne, double* ventstate, int* machBranch, double* P,
                double* M, double* Pvent, double* Tvent, double* Vvent, double* dnvent, double* Phivent);
int ESSSelfDischarge(double A, double Ea, double* Q, double* T, double* U, double* Itr, double* Phiec);
