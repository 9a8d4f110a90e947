// psychrolib 1.1.1 (SI) as the moist-air reference. Usage: node moist_air_reference.js INPUT
// OUTPUT, with psychrolib on NODE_PATH. Each input line is "name numbers..." and gets one
// output line:
//   psat T_C            -> GetSatVapPres [Pa]
//   dew pv              -> GetTDewPointFromVapPres [degC] (dry bulb 100 degC)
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
    default:
      throw new Error("unknown line " + parts[0]);
  }
  out.push(values.map((v) => v.toPrecision(17)).join(" "));
}
fs.writeFileSync(process.argv[3], out.join("\n") + "\n");
