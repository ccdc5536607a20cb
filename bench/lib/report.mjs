// Prints the figures of a native bench against the native reference. Its output arrives on the
// input; the lines "figure<TAB>name<TAB>value<TAB>unit<TAB>most|least<TAB>goal" are its figures.
// Usage: node report.mjs <bench> <reference times before (JSON)> <reference times after (JSON)>
import { readFileSync } from "node:fs";
import { Figures } from "./figures.mjs";

const [bench, before, after] = process.argv.slice(2);
const figures = new Figures(bench, "native");
figures.reference(JSON.parse(before));
figures.reference(JSON.parse(after));
for (const line of readFileSync(0, "utf8").split("\n")) {
  const [tag, name, value, unit, bound, goal] = line.split("\t");
  if (tag !== "figure") continue;
  figures.add(name, Number(value), unit, { [bound]: Number(goal) });
}
figures.print();
