// psychrolib's side of the moist-air benchmark: reads "T_C RH p" lines and prints the ns per
// state of GetHumRatioFromRelHum + GetMoistAirEnthalpy + GetMoistAirDensity (best of five
// passes after a warm-up) and the sum of the three over the states. Needs psychrolib on
// NODE_PATH.
"use strict";
const fs = require("fs");
const psychrolib = require("psychrolib");
psychrolib.SetUnitSystem(psychrolib.SI);

const rows = fs.readFileSync(process.argv[2], "utf8").trim().split("\n").map((l) => l.split(" ").map(Number));
const n = rows.length;
const T = new Float64Array(n), RH = new Float64Array(n), P = new Float64Array(n);
rows.forEach((r, i) => {
  T[i] = r[0];
  RH[i] = r[1];
  P[i] = r[2];
});
function pass() {
  let sum = 0;
  for (let i = 0; i < n; ++i) {
    const w = psychrolib.GetHumRatioFromRelHum(T[i], RH[i], P[i]);
    sum += w + psychrolib.GetMoistAirEnthalpy(T[i], w) + psychrolib.GetMoistAirDensity(T[i], w, P[i]);
  }
  return sum;
}
let sum = pass();
let best = Infinity;
for (let k = 0; k < 5; ++k) {
  const start = process.hrtime.bigint();
  sum = pass();
  best = Math.min(best, Number(process.hrtime.bigint() - start));
}
console.log((best / n).toFixed(3) + " " + sum.toPrecision(17));
