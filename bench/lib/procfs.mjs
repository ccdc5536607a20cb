// What /proc tells of a process tree: the processes below a pid, and for each its name, CPU
// time, proportional memory (PSS), threads and open descriptors.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, readlinkSync } from "node:fs";
import { basename } from "node:path";

/** Clock ticks per second, the unit of the CPU times in /proc/<pid>/stat. */
export const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim()) || 100;

/** The fields of /proc/<pid>/stat after the name (which may hold spaces and parentheses): [0] is the state. */
function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
}

/** The pid and every process below it, parents before their children. */
export function descendants(pid) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      parents.set(Number(name), Number(statFields(name)[1]));
    } catch {}
  }
  const all = [pid];
  for (let i = 0; i < all.length; i++) for (const [child, parent] of parents) if (parent === all[i]) all.push(child);
  return all;
}

/** PSS of one process in KiB; undefined once it is gone. */
export function pssKiB(pid) {
  try {
    const match = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
    return match ? Number(match[1]) : undefined;
  } catch {
    return undefined;
  }
}

/** PSS of the pid and every process below it, in MiB. */
export function pssMiB(pid) {
  return descendants(pid).reduce((sum, p) => sum + (pssKiB(p) ?? 0), 0) / 1024;
}

/** The program's name: its executable's, else the first word of its command line. */
function nameOf(pid) {
  try {
    return basename(readlinkSync(`/proc/${pid}/exe`));
  } catch {
    try {
      return basename(readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0]) || "?";
    } catch {
      return "?";
    }
  }
}

/**
 * One reading of a process: name, state (a letter: "t" stopped by a debugger), CPU seconds used
 * so far (user and system), PSS in KiB, threads and open descriptors; null once it is gone.
 */
export function readProcess(pid) {
  try {
    const fields = statFields(pid);
    const cpuSeconds = (Number(fields[11]) + Number(fields[12])) / ticksPerSecond;
    const threads = Number(fields[17]);
    const fds = readdirSync(`/proc/${pid}/fd`).length;
    const pss = pssKiB(pid);
    if (pss === undefined) return null;
    return { pid, name: nameOf(pid), state: fields[0], cpuSeconds, pssKiB: pss, threads, fds };
  } catch {
    return null;
  }
}
