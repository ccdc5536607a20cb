// Prints the figures gathered by run-all.sh as one table, judged against the quiet references
// in references.json as they are now (so a table can be judged again after a new calibration).
// Usage: node table.mjs <figures.jsonl>
import { readFileSync } from "node:fs";
import { judge, quietReferences } from "./figures.mjs";

const rows = readFileSync(process.argv[2], "utf8").split("\n").filter(Boolean).map((line) => {
  const row = JSON.parse(line);
  const goal = { [row.lower ? "most" : "least"]: row.goal, absolute: row.absolute };
  return judge({ ...row, goal, quiet: quietReferences[row.engine] });
});
const number = (n) => (Math.abs(n) >= 100 ? n.toFixed(0) : Math.abs(n) >= 10 ? n.toFixed(1) : n.toPrecision(2));
const header = ["bench", "figure", "value", "goal", "load", "ref ms", "quiet ref", "ratio", "goal ratio", "as if quiet", "verdict"];
const table = rows.map((r) => [
  r.bench, r.name, `${number(r.value)} ${r.unit}`, `${r.lower ? "≤" : "≥"} ${number(r.goal)}`, r.load.toFixed(1),
  number(r.reference), number(r.quiet), r.ratio.toPrecision(3), r.goalRatio.toPrecision(3), number(r.quietValue), r.verdict,
]);
const widths = header.map((h, i) => Math.max(h.length, ...table.map((row) => row[i].length)));
const line = (cells) => cells.map((c, i) => (i === 1 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join("  ");
console.log(line(header));
for (const row of table) console.log(line(row));
const met = rows.filter((r) => r.verdict === "met").length;
console.log(`${met} of ${rows.length} goals met by the ratio; ${rows.filter((r) => r.verdict === "MISSED").length} missed by more than 1.5×`);
