// Published check values of the bridge losses, to four decimals.
//
// Conduction: VT0 = VD0 = 1 V, rT = rD = 0.01 Ohm, peak current 100 A, modulation index 0.9;
// per power factor and method 1 to 6, the transistor and the diode loss in W.
// Switching: Uref = 600 V, Iref = 100 A, Eref = 0.01 J, fsw = 10 kHz, Udc = 400 V,
// Irms = 50 A; per power factor and method 1 to 6, the bridge's switching loss in W.
#pragma once

struct ConductionCheck {
    double powerFactor;
    double losses[6][2];
};

inline constexpr ConductionCheck kConductionChecks[] = {
    {1.0,
     {{49.2148, 7.6162}, {48.8965, 7.9345}, {48.8286, 8.0023}, {49.5524, 7.2786}, {48.8207, 8.0103},
      {48.0891, 8.7419}}},
    {0.8,
     {{45.0549, 11.7761}, {45.1670, 11.6640}, {45.1921, 11.6389}, {44.9410, 11.8900}, {45.8058, 11.0252},
      {45.4485, 11.3825}}},
    {0.0,
     {{28.4155, 28.4155}, {28.4155, 28.4155}, {28.4155, 28.4155}, {28.4155, 28.4155}, {27.7580, 29.0730},
      {28.4155, 28.4155}}},
    {-0.5,
     {{18.0158, 38.8151}, {17.6975, 39.1335}, {17.6297, 39.2013}, {18.3535, 38.4775}, {17.6218, 39.2092},
      {16.8901, 39.9409}}},
};

struct SwitchingCheck {
    double powerFactor;
    double losses[6];
};

inline constexpr SwitchingCheck kSwitchingChecks[] = {
    {1.0, {90.0316, 90.0316, 90.0316, 45.0158, 51.0468, 57.0778}},
    {0.8, {90.0316, 90.0316, 90.0316, 54.0190, 45.3390, 63.0221}},
    {0.0, {90.0316, 90.0316, 90.0316, 77.9697, 67.5237, 57.0778}},
    {-0.5, {90.0316, 90.0316, 90.0316, 67.5237, 77.9697, 61.4927}},
};
