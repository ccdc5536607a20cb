// Runs the answer-memory probe (answer_memory.c) in both ways of handing answers to the page, in
// turn, and prints what the web process kept growing by from round to round of answers (after the
// first, which also fills what is reused later), per 100,000 answers, and how fast they went.
// Usage: node answer_memory.mjs <probe> <answers per round> <rounds> <runs>
import { spawn } from "node:child_process";
import { Figures, median, referenceScript } from "../lib/figures.mjs";

const [probe, countText, roundsText, runsText] = process.argv.slice(2);
const count = Number(countText);
const rounds = Number(roundsText);
const runs = Number(runsText);

function once(mode) {
  return new Promise((resolve, reject) => {
    const args = [mode, String(count), String(rounds), `return ${referenceScript};`];
    const child = spawn(probe, args, { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (chunk) => (out += chunk));
    child.on("exit", (code, signal) => {
      const line = out.split("\n").find((l) => l.startsWith("MEMORY-RESULT "));
      if (!line) return reject(new Error(`${mode}: no result (${code ?? signal})`));
      resolve(JSON.parse(line.slice("MEMORY-RESULT ".length)));
    });
  });
}

const ways = { scripts: "a script each", call: "one fixed function body" };
const results = { scripts: [], call: [] };
for (let i = 0; i < runs; i++) for (const mode of Object.keys(results)) results[mode].push(await once(mode));

const figures = new Figures("bridge-memory", "webkit");
const mib = (kib) => (kib / 1024).toFixed(1);
// Growth per 100,000 answers from the end of the first round to the end of the last.
const growth = (list) => ((list.at(-1) - list[1]) / 1024) * (100_000 / (count * (rounds - 1)));
console.log(`${rounds} rounds of ${count} answers per run, ${runs} runs each way; PSS in MiB`);
for (const [mode, list] of Object.entries(results)) {
  for (const r of list) figures.reference(r.reference);
  for (const r of list)
    console.log(`  ${ways[mode]}: web process ${r.webKiB.map(mib).join(" → ")}; this process ${r.uiKiB.map(mib).join(" → ")}; ` +
      `${(r.count / r.seconds).toFixed(0)} answers/s`);
  figures.add(`web process memory growth per 100,000 answers after the first round (${ways[mode]})`,
    median(list.map((r) => growth(r.webKiB))), "MiB", { most: 2, absolute: true });
}
figures.print();
