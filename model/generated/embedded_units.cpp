// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The units file: 81 domains, each a header "#name [m,s,kg,K,A,mol,cd]", its base line
// and its unit lines "name -> base factor" (a value in the unit, times the factor, plus its
// offset, is the value in the base unit); a base line "base -> link factor" joins two
// domains. Registered as "$VEX/VEX.units" so that unit conversions work with no units file
// on disk; a file in the working directory or in $VEX is read in its place.
//
// Sizes given as one decimal are the units' exact definitions in their base unit
// (international inch, foot, yard, mile and pound, US and imperial gallon, standard
// gravity, SI prefixes, the 2019 electronvolt), except where the file itself fixes a unit:
// the Btu of "Btu -> J *1.0550559e3", the calorie of "cal -> J *4.1868" and the 745.69987 W
// horsepower of "<lb/hp/h>". So every name that reads as an expression of the file's other
// units and SI prefixes (kW, mm**2, L/min, Btu/h) has that expression's size.
#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "runtime/data/table_store.h"

const char* const UnitTable[kUnitTableLineCount] = {
    "#dimensionless [0,0,0,0,0,0,0]",
    "null",

    "#density [-3,0,1,0,0,0,0]",
    "kg/m**3",
    "g/dm**3 -> kg/m**3 *1.0",
    "g/L -> kg/m**3 *1.0",
    "tonne/m**3 -> kg/m**3 *1000.0",
    "lb/ft**3 -> kg/m**3 *4.882427636383050*3.280839895",
    "lb/in**3 -> kg/m**3 *7.030695796391593e2*39.37007874",
    "lb/yd**3 -> kg/m**3 *0.5932764212577829",
    "oz/in**3 -> kg/m**3 *1729.994044387695",  // avoirdupois ounce

    "#density of heat flow rate [0,-3,1,0,0,0,0]",
    "W/m**2",
    "Btu/ft**2/h -> W/m**2 *3.15459088672807",
    "Btu/ft**2/min -> W/m**2 *189.27545320368418",
    "Btu/ft**2/s -> W/m**2 *11356.52719222105",
    "Btu/in**2/s -> W/m**2 *1.6353399156798313e6",
    "cal/cm**2/min -> W/m**2 *697.8",
    "cal/cm**2/s -> W/m**2 *41868.0",
    "met -> W/m**2 *58.2",  // metabolic unit, resting heat output per body area

    "#electrical current [0,0,0,0,1,0,0]",
    "A",
    "mA -> A *0.001",
    "uA -> A *1.0e-6",
    "kA -> A *1000.0",

    "#electrical RMS current [0,0,0,0,1,0,0]",
    "Arms",
    "mArms -> Arms *0.001",
    "uArms -> Arms *1.0e-6",
    "kArms -> Arms *1000.0",

    "#electrical resistance [2,-3,1,0,-2,0,0]",
    "Ohm",
    "mOhm -> Ohm *0.001",
    "kOhm -> Ohm *1000.0",
    "MOhm -> Ohm *1.0e6",

    "#electrical conductance [-2,3,-1,0,2,0,0]",
    "S",
    "mS -> S *0.001",
    "kS -> S *1000.0",
    "MS -> S *1.0e6",

    "#electrical voltage [2,-3,1,0,-1,0,0]",
    "V",
    "mV -> V *0.001",
    "uV -> V *1.0e-6",
    "kV -> V *1000.0",
    "MV -> V *1.0e6",

    "#electrical RMS voltage [2,-3,1,0,-1,0,0]",
    "Vrms",
    "mVrms -> Vrms *0.001",
    "uVrms -> Vrms *1.0e-6",
    "kVrms -> Vrms *1000.0",
    "MVrms -> Vrms *1.0e6",

    "#electrical apparent power [2,-3,1,0,0,0,0]",
    "VA",
    "mVA -> VA *0.001",
    "uVA -> VA *1.0e-6",
    "kVA -> VA *1000.0",
    "MVA -> VA *1.0e6",

    "#electrical capacitance [-2,4,-1,0,2,0,0]",
    "F",
    "mF -> F *0.001",
    "uF -> F *1.0e-6",
    "nF -> F *1.0e-9",
    "pF -> F *1.0e-12",

    "#electrical inductance [2,-2,1,0,-2,0,0]",
    "H",
    "mH -> H *0.001",
    "uH -> H *1.0e-6",
    "Vs/A -> H *1.0",  // volt second per ampere, a henry

    "#electrical charge [0,1,0,0,1,0,0]",
    "C",
    "As -> C *1.0",  // ampere second, a coulomb
    "Ah -> C *3600.0",

    "#electrical conductivity [-3,3,-1,0,2,0,0]",
    "S/m",
    "mS/m -> S/m *0.001",
    "kS/m -> S/m *1000.0",
    "S/cm -> S/m *100.0",

    "#current density [-2,0,0,0,1,0,0]",
    "A/m**2",
    "mA/m**2 -> A/m**2 *0.001",
    "uA/m**2 -> A/m**2 *1.0e-6",
    "kA/m**2 -> A/m**2 *1000.0",
    "A/dm**2 -> A/m**2 *100.0",
    "A/cm**2 -> A/m**2 *10000.0",
    "A/mm**2 -> A/m**2 *1.0e6",
    "mA/cm**2 -> A/m**2 *10.0",

    "#area specific resistance [4,-3,1,0,-2,0,0]",
    "Ohmm**2",
    "Ohmcm**2 -> Ohmm**2 *1.0e-4",  // ohm square centimetre
    "mOhmm**2 -> Ohmm**2 *0.001",  // milliohm square metre
    "kOhmm**2 -> Ohmm**2 *1000.0",  // kiloohm square metre
    "MOhmm**2 -> Ohmm**2 *1.0e6",  // megaohm square metre

    "#electromotive force coefficient [2,-2,1,0,-1,0,0]",
    "V*s/rad",
    "V/Hz -> V*s/rad /2.0/M_PI",
    "V*min/rev -> V*s/rad *30.0/M_PI",
    "V/rpm -> V*s/rad *30.0/M_PI",

    "#RMS electromotive force coefficient [2,-2,1,0,-1,0,0]",
    "Vrms*s/rad",
    "Vrms/Hz -> Vrms*s/rad /2.0/M_PI",
    "Vrms*min/rev -> Vrms*s/rad *30.0/M_PI",
    "Vrms/rpm -> Vrms*s/rad *30.0/M_PI",

    "#fluid absolute viscosity [-1,-1,1,0,0,0,0]",
    "Ns/m**2",
    "cP -> Ns/m**2 *0.001",  // centipoise
    "P -> Ns/m**2 *0.1",  // poise
    "kg/m/s -> Ns/m**2 *1.0",
    "Pas -> Ns/m**2 *1.0",  // pascal second
    "lb/ft/s -> Ns/m**2 *1.4881639435695537",
    "reyn -> Ns/m**2 *6894.757293168362",  // pound-force second per square inch
    "kg/m/h -> Ns/m**2 *2.777777777777778e-4",

    "#fluid bulk modulus (see hyd/pneu pressure)",

    "#fluid kinematic viscosity [2,-1,0,0,0,0,0]",
    "m**2/s",
    "mm**2/s -> m**2/s *1.0e-6",
    "cm**2/s -> m**2/s *1.0e-4",
    "St -> m**2/s *1.0e-4",  // stokes
    "cSt -> m**2/s *1.0e-6",  // centistokes
    "ft**2/s -> m**2/s *0.09290304",
    "in**2/s -> m**2/s *6.4516e-4",
    "m**2/h -> m**2/s /3600.0",

    "#frequency [0,-1,0,0,0,0,0]",
    "rad/s",
    "Hz -> rad/s *2.0*M_PI",
    "kHz -> rad/s *2.0e3*M_PI",
    "MHz -> rad/s *2.0e6*M_PI",
    "rad/min -> rad/s /60.0",
    "rev/min -> rad/s *M_PI/30.0",
    "rpm -> rad/s *M_PI/30.0",
    "degree/s -> rad/s *2*M_PI/360.0",
    "degree/min -> rad/s *2*M_PI/360.0/60.0",

    "#geometrical angle [0,0,0,0,0,0,0]",
    "rad",
    "degree -> rad *M_PI/180.0",
    "rev -> rad *2*M_PI",
    "grad -> rad *0.015707963267948967",  // gradian
    "arcmin -> rad *2.908882086657216e-4",
    "arcsec -> rad *4.84813681109536e-6",

    "#geometrical area [2,0,0,0,0,0,0]",
    "m**2",
    "mm**2 -> m**2 *1.0e-6",
    "cm**2 -> m**2 *1.0e-4",
    "dm**2 -> m**2 *0.01",
    "km**2 -> m**2 *1.0e6",
    "ft**2 -> m**2 *0.09290304",
    "in**2 -> m**2 *6.4516e-4",
    "yd**2 -> m**2 *0.83612736",
    "mi**2 -> m**2 *2.589988110336e6",  // statute mile
    "ha -> m**2 *1e4",

    "#geometrical distance [1,0,0,0,0,0,0]",
    "m",
    "um -> m *1.0e-6",
    "mm -> m *0.001",
    "cm -> m *0.01",
    "dm -> m *0.1",
    "km -> m *1000.0",
    "ft -> m *0.3048",  // international foot
    "in -> m *0.0254",  // international inch
    "uin -> m *2.54e-8",  // microinch
    "yd -> m *0.9144",
    "mi -> m *1609.344",  // statute mile
    "NM -> m *1852.0",  // nautical mile
    "nmi -> m *1852.0",  // nautical mile

    "#geometrical volume [3,0,0,0,0,0,0]",
    "m**3",
    "mm**3 -> m**3 *1.0e-9",
    "cm**3 -> m**3 *1.0e-6",
    "dm**3 -> m**3 *0.001",
    "cc -> m**3 *1.0e-6",  // cubic centimetre
    "L -> m**3 *0.001",  // litre
    "mL -> m**3 *1.0e-6",
    "ft**3 -> m**3 *0.028316846592",
    "in**3 -> m**3 *1.6387064e-5",
    "yd**3 -> m**3 *0.764554857984",
    "USgal -> m**3 *0.003785411784",  // US gallon, 231 in**3
    "UKgal -> m**3 *0.00454609",  // imperial gallon
    "USpt -> m**3 *4.73176473e-4",  // US liquid pint
    "UKpt -> m**3 *5.6826125e-4",  // imperial pint
    "USfloz -> m**3 *2.95735295625e-5",  // US fluid ounce
    "UKfloz -> m**3 *2.84130625e-5",  // imperial fluid ounce

    "#fin geometrical density [-1,0,0,0,0,0,0]",
    "fins/m",
    "fins/in -> fins/m /2.54e-2",

    "#enthalpy flow rate and power [2,-3,1,0,0,0,0]",
    "W",
    "J/s -> W *1.0",
    "J/h -> W /3600.0",
    "kW -> W *1000.0",
    "MW -> W *1.0e6",
    "Nm/s -> W *1.0",
    "hp -> W *745.69987",  // mechanical horsepower as the file's <lb/hp/h> line has it
    "kcal/h -> W *1.163",
    "kcal/s -> W *4186.8",
    "Btu/h -> W *0.2930710833333333",
    "Btu/min -> W *17.584265",
    "Btu/s -> W *1055.0559",
    "ft*lbf/s -> W *1.3558179483314003",
    "ft*lbf/min -> W *0.02259696580552334",
    "ft*lbf/h -> W *3.766160967587223e-4",

    "#heat capacity [2,-2,1,-1,0,0,0]",
    "J/K",
    "J/degC -> J/K *1.0",
    "kJ/K -> J/K *1000.0",
    "kJ/degC -> J/K *1000.0",
    "mJ/K -> J/K *0.001",
    "mJ/degC -> J/K *0.001",
    "Btu/degF -> J/K *1899.10062",

    "#hyd/pneu leakage coefficient & sonic conductance [4,1,-1,0,0,0,0]",
    "m**3/s/Pa",
    "m**4/s/kg -> m**3/s/Pa *1.0",  // the file's name for m**4 s/kg, which is m**3/s/Pa
    "m**3/s/bar -> m**3/s/Pa *1.0e-5",
    "m**3/s/MPa -> m**3/s/Pa *1.0e-6",
    "L/min/bar -> m**3/s/Pa /60.0e8",
    "L/min/Pa -> m**3/s/Pa /60.0e3",
    "L/min/MPa -> m**3/s/Pa /60.0e9",
    "L/s/barA -> m**3/s/Pa /1.0e8",
    "L/s/bar -> m**3/s/Pa /1.0e8",
    "L/s/Pa -> m**3/s/Pa /1.0e3",
    "L/s/MPa -> m**3/s/Pa /1.0e9",

    "#hyd/pneu mass flow rate [0,-1,1,0,0,0,0]",
    "kg/s",
    "kg/h -> kg/s /3600.0",
    "kg/hr -> kg/s /3600.0",
    "kg/min -> kg/s /60.0",
    "g/s -> kg/s *0.001",
    "g/ms -> kg/s *1.0",
    "g/min -> kg/s /6.0e4",
    "g/h -> kg/s /3.6e6",
    "mg/s -> kg/s *1.0e-6",
    "lb/h -> kg/s *1.2599788055555556e-4",
    "lb/hr -> kg/s *1.2599788055555556e-4",
    "lb/min -> kg/s *0.007559872833333333",
    "lb/s -> kg/s *0.45359237",

    "#hyd/pneu pressure & bulk modulus [-1,-2,1,0,0,0,0]",
    "Pa -> PaA *1+1.013e5 => barA",
    "<bar> -> Pa *1.0e5",
    "mbar -> Pa *100.0",
    "kbar -> Pa *1.0e8",
    "hPa -> Pa *100.0",
    "kPa -> Pa *1000.0",
    "MPa -> Pa *1.0e6",
    "N/m/m -> Pa *1.0",
    "N/m**2 -> Pa *1.0",
    "N/mm/mm -> Pa *1.0e6",
    "N/mm**2 -> Pa *1.0e6",
    "psi -> Pa *6894.757293168362",  // pound-force per square inch
    "psig -> Pa *6.894757293168361e3",  // kept as the file has it: the factor of psi, no gauge offset
    "lbf/in**2 -> Pa *6894.757293168362",
    "lbf/ft**2 -> Pa *47.880258980335846",
    "mmHg -> Pa *133.322387415",  // conventional millimetre of mercury
    "inHg -> Pa *3386.388640341",  // conventional inch of mercury
    "torr -> Pa *133.32236842105263",  // 1/760 atm
    "dyn/cm**2 -> Pa *0.1",  // dyne per square centimetre
    "inAq -> Pa *249.08891",  // inch of water at 4 degC

    "#hyd/pneu pressure (absolute) [-1,-2,1,0,0,0,0]",
    "PaA -> Pa *1-1.013e5",
    "<barA> -> PaA *1.0e5",
    "mbarA -> PaA *100.0",
    "kPaA -> PaA *1000.0",
    "MPaA -> PaA *1.0e6",
    "psiA -> PaA *6894.757293168362",  // absolute psi
    "mmHgA -> PaA *133.322387415",
    "inHgA -> PaA *3386.388640341",
    "torrA -> PaA *133.32236842105263",
    "inAqA -> PaA *249.08891",

    "#hyd/pneu pump/motor displacement [3,0,0,0,0,0,0]",
    "m**3/rad",
    "cc/rev -> m**3/rad *1.0e-6/2.0/M_PI",
    "L/rev -> m**3/rad *1.0e-3/2.0/M_PI",
    "in**3/rev -> m**3/rad *1.63870640693e-5/2.0/M_PI",  // the file's cubic inch, 1.63870640693e-5, is 4e-9 above the exact one

    "#hyd/pneu pressure/flow rate gradient [-4,-1,1,0,0,0,0]",
    "Pa/(m**3/s)",
    "bar/(m**3/s) -> Pa/(m**3/s) *100000.0",
    "MPa/(m**3/s) -> Pa/(m**3/s) *1.0e6",
    "Pa/(L/min) -> Pa/(m**3/s) *1.0*60000.0",
    "<bar/(L/min)> -> Pa/(m**3/s) *1.0e5*60000.0",
    "MPa/(L/min) -> Pa/(m**3/s) *1.0e6*60000.0",

    "#hyd/pneu volumetric flow rate [3,-1,0,0,0,0,0]",
    "m**3/s",
    "mm**3/s -> m**3/s *1.0e-9",
    "cm**3/s -> m**3/s *1.0e-6",
    "dm**3/s -> m**3/s *0.001",
    "dm**3/min -> m**3/s /6.0e4",
    "m**3/min -> m**3/s /60.0",
    "m**3/h -> m**3/s /3600.0",
    "L/s -> m**3/s *0.001",
    "<L/min> -> m**3/s *1.0e-3/60.0",
    "L/h -> m**3/s *1.0e-3/3600.0",
    "L/hr -> m**3/s *1.0e-3/3600.0",
    "gpm -> m**3/s *6.30901964e-5",  // US gallon per minute
    "USgal/min -> m**3/s *6.30901964e-5",
    "USgal/s -> m**3/s *0.003785411784",
    "USgal/h -> m**3/s *1.0515032733333334e-6",
    "UKgal/min -> m**3/s *7.576816666666667e-5",
    "UKgal/s -> m**3/s *0.00454609",
    "UKgal/h -> m**3/s *1.2628027777777779e-6",
    "in**3/min -> m**3/s *2.7311773333333333e-7",
    "in**3/s -> m**3/s *1.6387064e-5",
    "ft**3/min -> m**3/s *4.719474432e-4",
    "ft**3/s -> m**3/s *0.028316846592",
    "yd**3/min -> m**3/s *0.0127425809664",
    "yd**3/s -> m**3/s *0.764554857984",

    "#linear acceleration [1,-2,0,0,0,0,0]",
    "m/s/s",
    "mm/s/s -> m/s/s *0.001",
    "cm/s/s -> m/s/s *0.01",
    "km/s/s -> m/s/s *1000.0",
    "km/h/s -> m/s/s *1000.0/3600.0",
    "ft/s/s -> m/s/s *0.3048",
    "in/s/s -> m/s/s *0.0254",
    "yd/s/s -> m/s/s *0.9144",
    "mi/s/s -> m/s/s *1609.344",
    "mi/h/s -> m/s/s *0.44704",
    "gn -> m/s/s *9.80665",

    "#linear motion damping coefficient [0,-3,1,0,0,0,0]",
    "N/(m/s)",
    "N/(cm/s) -> N/(m/s) *100.0",
    "N/(mm/s) -> N/(m/s) *1000.0",
    "N/(km/h) -> N/(m/s) *3.6",
    "N/(km/hr) -> N/(m/s) *3.6",
    "daN/(m/s) -> N/(m/s) *10.0",
    "kN/(m/s) -> N/(m/s) *1000.0",
    "kN/(mm/s) -> N/(m/s) *1.0e6",

    "#linear force [1,-2,1,0,0,0,0]",
    "N",
    "daN -> N *10.0",
    "kN -> N *1000.0",
    "MN -> N *1.0e6",
    "lbf -> N *4.4482216152605",  // pound-force
    "kp -> N *9.80665",  // kilopond
    "ozf -> N *0.2780138509537812",  // ounce-force

    "#linear stiffness [0,-2,1,0,0,0,0]",
    "N/m",
    "N/mm -> N/m *1000.0",
    "N/cm -> N/m *100.0",
    "daN/m -> N/m *10.0",
    "daN/mm -> N/m *10000.0",
    "kN/m -> N/m *1000.0",
    "kN/mm -> N/m *1.0e6",
    "kN/cm -> N/m *100000.0",
    "lbf/ft -> N/m *14.593902937206364",
    "lbf/in -> N/m *175.1268352464764",

    "#linear velocity [1,-1,0,0,0,0,0]",
    "m/s",
    "mm/s -> m/s *0.001",
    "cm/s -> m/s *0.01",
    "km/h -> m/s *1.0e3/3.6e3",
    "km/hr -> m/s *1.0e3/3.6e3",
    "ft/s -> m/s *0.3048",
    "in/s -> m/s *0.0254",
    "mph -> m/s *0.44704",  // mile per hour
    "knot -> m/s *0.5144444444444445",  // nautical mile per hour
    "yd/s -> m/s *0.9144",
    "mi/s -> m/s *1609.344",
    "ft/min -> m/s *0.00508",
    "km/s -> m/s *1000.0",

    "#linear windage coefficient [-1,0,1,0,0,0,0]",
    "N/(m/s)**2",
    "N/(cm/s)**2 -> N/(m/s)**2 *10000.0",
    "N/(mm/s)**2 -> N/(m/s)**2 *1.0e6",
    "N/(km/h)**2 -> N/(m/s)**2 *12.96",
    "N/(km/hr)**2 -> N/(m/s)**2 *12.96",

    "#mass [0,0,1,0,0,0,0]",
    "kg",
    "tonne -> kg *1000.0",
    "Mg -> kg *1000.0",
    "g -> kg *0.001",
    "mg -> kg *1.0e-6",
    "lb -> kg *0.45359237",  // avoirdupois pound
    "oz -> kg *0.028349523125",  // avoirdupois ounce
    "stone -> kg *6.35029318",
    "slug -> kg *14.593902937206364",  // pound-force second squared per foot

    "#magnetic field [-1,0,0,0,1,0,0]",
    "A/m",
    "mA/m -> A/m *0.001",
    "A/dm -> A/m *10.0",
    "A/cm -> A/m *100.0",
    "A/mm -> A/m *1000.0",
    "Oe -> A/m *79.57747154594767",  // oersted, its CGS definition 1000/(4 pi) A/m

    "#magnetic flux [2,-2,1,0,-1,0,0]",
    "Wb",
    "uWb -> Wb *1.0e-6",
    "Mx -> Wb *1.0e-8",  // maxwell
    "Vs -> Wb *1.0",  // volt second, a weber

    "#magnetic flux density [0,-2,1,0,-1,0,0]",
    "T",
    "Vs/m**2 -> T *1.0",
    "Gamma -> T *1.0e-9",  // gamma, a nanotesla
    "Gs -> T *1.0e-4",  // gauss

    "#magnetic flux rate [2,-3,1,0,-1,0,0]",
    "Wb/s",
    "uWb/s -> Wb/s *1.0e-6",

    "#magnetomotive voltage [2,-3,1,0,-1,0,0]",
    "At",
    "kAt -> At *1000.0",  // kiloampere-turn

    "#molar mass [0,0,1,0,0,-1,0]",
    "kg/mol",
    "g/mol -> kg/mol *0.001",

    "#moment of inertia [2,0,1,0,0,0,0]",
    "kgm**2",
    "gm**2 -> kgm**2 *0.001",  // gram square metre
    "kgcm**2 -> kgm**2 *1.0e-4",
    "gcm**2 -> kgm**2 *1.0e-7",
    "kgmm**2 -> kgm**2 *1.0e-6",
    "gmm**2 -> kgm**2 *1.0e-9",
    "lbft**2 -> kgm**2 *0.0421401100938048",
    "lbin**2 -> kgm**2 *2.926396534292e-4",
    "slugin**2 -> kgm**2 *0.009415402418968058",

    "#variation of moment of inertia [2,-1,1,0,0,0,0]",
    "kgm**2/s",
    "gm**2/s -> kgm**2/s *0.001",
    "kgcm**2/s -> kgm**2/s *1.0e-4",
    "gcm**2/s -> kgm**2/s *1.0e-7",
    "kgmm**2/s -> kgm**2/s *1.0e-6",
    "lbft**2/s -> kgm**2/s *0.0421401100938048",
    "lbin**2/s -> kgm**2/s *2.926396534292e-4",
    "slugin**2/s -> kgm**2/s *0.009415402418968058",
    "kgm**2/min -> kgm**2/s /60.0",
    "kgm**2/h -> kgm**2/s /3600.0",

    "#rotary acceleration [0,-2,0,0,0,0,0]",
    "rad/s/s",
    "<rev/min/s> -> rad/s/s *2.0*M_PI/60.0",
    "rev/min/min -> rad/s/s *2.0*M_PI/3600.0",
    "degree/s/s -> rad/s/s *M_PI/180.0",

    "#rotary damping coefficient [2,-1,1,0,0,0,0]",
    "Nm/(rad/s)",
    "Nm/(degree/s) -> Nm/(rad/s) *180.0/M_PI",
    "Nm/(rev/min) -> Nm/(rad/s) *30.0/M_PI",

    "#rotary stiffness [2,-2,1,0,0,0,0]",
    "Nm/rad",
    "Nm/rev -> Nm/rad /2.0/M_PI",
    "Nm/degree -> Nm/rad /M_PI*180.0",
    "kNm/degree -> Nm/rad /M_PI*180.0e3",
    "lbfft/degree -> Nm/rad /M_PI*180*1.3558179483314",
    "lbfft/rad -> Nm/rad *1.3558179483314003",

    "#rotary torque [2,-2,1,0,0,0,0]",
    "Nm",
    "daNm -> Nm *10.0",
    "kNm -> Nm *1000.0",
    "Ncm -> Nm *0.01",
    "Nmm -> Nm *0.001",
    "lbfft -> Nm *1.3558179483314003",
    "lbfin -> Nm *0.1129848290276167",

    "#rotary velocity [0,-1,0,0,0,0,0]",
    "rad/s",
    "Hz -> rad/s *2.0*M_PI",
    "kHz -> rad/s *2.0e3*M_PI",
    "MHz -> rad/s *2.0e6*M_PI",
    "rad/min -> rad/s /60.0",
    "<rev/min> -> rad/s *2*M_PI/60.0",
    "rpm -> rad/s *2*M_PI/60.0",
    "degree/s -> rad/s *2*M_PI/360.0",
    "degree/min -> rad/s *2*M_PI/360.0/60.0",

    "#rotary windage coefficient [2,0,1,0,0,0,0]",
    "Nm/(rad/s)**2",
    "Nm/(rev/min)**2 -> Nm/(rad/s)**2 *900.0/M_PI/M_PI",

    "#specific work or energy or enthalpy [2,-2,0,0,0,0,0]",
    "J/kg",
    "Nm/kg -> J/kg *1.0",
    "Ws/kg -> J/kg *1.0",
    "kJ/kg -> J/kg *1000.0",
    "J/g -> J/kg *1000.0",
    "kJ/g -> J/kg *1.0e6",
    "cal/kg -> J/kg *4.186",  // kept as the file has it: 4.186, not the 4.1868 of cal
    "cal/g -> J/kg *4186.0",  // kept as the file has it: 4186, not 1000 x 4.1868
    "Btu/lb -> J/kg *2326.00010445502",
    "Btu/kg -> J/kg *1055.0559",
    "Btu/g -> J/kg *1.0550559e6",

    "#specific heat capacity [2,-2,0,-1,0,0,0]",
    "J/kg/K",
    "kJ/kg/K -> J/kg/K *1000.0",
    "J/kg/degC -> J/kg/K *1.0",
    "kJ/kg/degC -> J/kg/K *1000.0",
    "Btu/lb/degF -> J/kg/K *4186.800188019036",

    "#temperature (relative) [0,0,0,1,0,0,0]",
    "degC -> K *1+273.15",
    "degF -> degC *5.0/9.0-160.0/9.0",
    "degRe -> degC *1.25",  // degree Reaumur, 80 to the 100 degrees between ice and steam

    "#temperature (absolute) [0,0,0,1,0,0,0]",
    "K -> degC *1.0-273.15",
    "degK -> K *1.0",
    "degR -> K *5.0/9.0",

    "#thermal exchange coefficient [0,-3,1,-1,0,0,0]",
    "W/m**2/K",
    "W/m**2/degC -> W/m**2/K *1.0",
    "J/m**2/K/s -> W/m**2/K *1.0",
    "kcal/m**2/K/h -> W/m**2/K *1.163",
    "Btu/ft**2/degF/h -> W/m**2/K *5.678263596110526",

    "#thermal insulance [0,3,-1,1,0,0,0]",
    "m**2/(W/degK)",
    "m**2/(W/degC) -> m**2/(W/degK) *1.0",
    "ft**2/(Btu/degF/h) -> m**2/(W/degK) *0.1761101757736249",
    "clo -> m**2/(W/degK) *0.155",  // clothing insulation

    "#thermal resistance [-2,3,-1,1,0,0,0]",
    "degC/W",
    "degC/mW -> degC/W *1.0e+3",
    "degC/kW -> degC/W *0.001",

    "#thermal conductivity [1,-3,1,-1,0,0,0]",
    "W/m/K",
    "mW/m/K -> W/m/K *0.001",
    "W/m/degC -> W/m/K *1.0",
    "mW/m/degC -> W/m/K *0.001",
    "Btu/h/ft/degF -> W/m/K *1.7307347440944882",

    "#time [0,1,0,0,0,0,0]",
    "s",
    "us -> s *1.0e-6",
    "ms -> s *0.001",
    "min -> s *60.0",
    "h -> s *3600.0",
    "hr -> s *3600.0",
    "day -> s *86400.0",
    "week -> s *604800.0",
    "month -> s *2.628e6",
    "year -> s *3.1536e7",

    "#work or energy or heat [2,-2,1,0,0,0,0]",
    "J",
    "mJ -> J *0.001",
    "kJ -> J *1000.0",
    "MJ -> J *1.0e6",
    "Ws -> J *1.0",
    "Wh -> J *3600.0",
    "Whr -> J *3600.0",
    "kWs -> J *1000.0",
    "kWh -> J *3.6e6",
    "kWhr -> J *3.6e6",
    "ftlbf -> J *1.3558179483314003",
    "cal -> J *4.1868",
    "kcal -> J *4.1868e3",
    "Btu -> J *1.0550559e3",
    "hph -> J *2.684519532e6",  // horsepower hour
    "kpm -> J *9.80665",  // kilopond metre
    "eV -> J *1.602176634e-19",  // electronvolt
    "MeV -> J *1.602176634e-13",
    "therm -> J *1.0550559e8",  // 100000 Btu

    "#cf index",
    "cfnull",

    "#tpf node index [0,0,0,0,0,0,0]",
    "tpfnull",

    "#pn node index [0,0,0,0,0,0,0]",
    "thpnull",

    "#thh node index [0,0,0,0,0,0,0]",
    "tfnode",

    "#thh flow index [0,0,0,0,0,0,0]",
    "tfflow",

    "#gas node index [0,0,0,0,0,0,0]",
    "gasnode",

    "#gas flow index [0,0,0,0,0,0,0]",
    "gasflow",

    "#mass fraction [0,0,0,0,0,0,0]",
    "g/g",
    "mg/kg -> g/g *1.0e-6",

    "#activation energy [2,-2,1,0,0,-1,0]",
    "J/mol",
    "kJ/mol -> J/mol *1000.0",
    "cal/mol -> J/mol *4.1868",
    "kcal/mol -> J/mol *4186.8",
    "Btu/mol -> J/mol *1055.0559",

    "#fraction [0,0,0,0,0,0,0]",
    "fraction",
    "pu -> fraction *1.0",  // per unit
    "perunit -> fraction *1.0",
    "percent -> fraction *0.01",
    "permill -> fraction *0.001",

    "#number of particles [0,0,0,0,0,1,0]",
    "mol",

    "#luminous intensity [0,0,0,0,0,0,1]",
    "cd",

    "#power specific fuel consumption [-2,2,0,0,0,0,0]",
    "kg/W/s",
    "kg/kW/h -> kg/W/s *1.0e-3/3600.0",
    "kg/kW/min -> kg/W/s *1.0e-3/60.0",
    "<lb/hp/h> -> kg/W/s *4.5359237e-1/7.4569987e2/3600.0",

    "#thrust specific fuel consumption [-1,1,0,0,0,0,0]",
    "kg/N/s",
    "g/kN/s -> kg/N/s *1.0e-6",
    "<lb/lbf/h> -> kg/N/s *4.5359237e-1/4.448221615260500/3600.0",
};

void ModelEmbedUnits() {
    rtable_multi_line_register("$VEX/VEX.units", const_cast<char**>(UnitTable), kUnitTableLineCount);
}
