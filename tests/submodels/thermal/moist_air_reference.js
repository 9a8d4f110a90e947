// psychrolib 1.1.1 (SI) as the moist-air reference. Usage: node moist_air_reference.js INPUT
// OUTPUT, with psychrolib on NODE_PATH. Each input line is "name numbers..." and gets one
// output line:
//   psat T_C            -> GetSatVapPres [Pa]
//   dew pv              -> GetTDewPointFromVapPres [degC] (dry bulb 100 degC)
//   w T_C RH p          -> GetHumRatioFromRelHum [kg/kg dry air] (RH in %)
//   rho T_C w p         -> GetMoistAirDensity [kg/m**3]
//   h T_C w             -> GetMoistAirEnthalpy [J/kg dry air]
//   twb T_C w p         -> GetTWetBulbFromHumRatio [degC]
//   tdew T_C w p        -> GetTDewPointFromHumRatio [degC]
"use strict";
const fs = require("fs");
const psychrolib = require("psychrolib");
psychrolib.SetUnitSystem(psychrolib.SI);

const out = [];
for (const line of fs.readFileSync(process.argv[2], "utf8").split("\n")) {
  const parts = line.trim().split(/\s+/);
  if (parts[0] === "") continue;
  const a = parts.slice(1).map(Number);
  let values;
  switch (parts[0]) {
    case "psat":
      values = [psychrolib.GetSatVapPres(a[0])];
      break;
    case "dew":
      values = [psychrolib.GetTDewPointFromVapPres(100, a[0])];
      break;
    case "w":
      values = [psychrolib.GetHumRatioFromRelHum(a[0], a[1] / 100, a[2])];
      break;
    case "rho":
      values = [psychrolib.GetMoistAirDensity(a[0], a[1], a[2])];
      break;
    case "h":
      values = [psychrolib.GetMoistAirEnthalpy(a[0], a[1])];
      break;
    case "twb":
      values = [psychrolib.GetTWetBulbFromHumRatio(a[0], a[1], a[2])];
      break;
    case "tdew":
      values = [psychrolib.GetTDewPointFromHumRatio(a[0], a[1], a[2])];
      break;
    default:
      throw new Error("unknown line " + parts[0]);
  }
  out.push(values.map((v) => v.toPrecision(17)).join(" "));
}
fs.writeFileSync(process.argv[3], out.join("\n") + "\n");
