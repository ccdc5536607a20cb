// A helper process the soak bench talks to in lines: each command written to its input is
// answered by a line on its output; lines nobody waits for go to `onOther`.
import { spawn } from "node:child_process";

export function startHelper(command, args, options, onOther = () => undefined) {
  const child = spawn(command, args, { ...options, stdio: ["pipe", "pipe", options.stderr ?? "inherit"] });
  const waiting = [];
  let buffer = "";
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (chunk) => {
    buffer += chunk;
    let at;
    while ((at = buffer.indexOf("\n")) >= 0) {
      const line = buffer.slice(0, at);
      buffer = buffer.slice(at + 1);
      const index = waiting.findIndex((w) => w.test(line));
      if (index < 0) onOther(line);
      else waiting.splice(index, 1)[0].resolve(line);
    }
  });
  const ended = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  void ended.then((how) => {
    for (const w of waiting.splice(0)) w.resolve(null);
    return how;
  });

  /** The next line that `test` accepts; null when the helper ends or `ms` pass first. */
  const next = (test, ms) =>
    new Promise((resolve) => {
      const entry = { test, resolve: (line) => (clearTimeout(timer), resolve(line)) };
      const timer = setTimeout(() => {
        waiting.splice(waiting.indexOf(entry), 1);
        resolve(null);
      }, ms);
      waiting.push(entry);
    });

  return {
    child,
    next,
    /** Writes a command and waits for the answer whose first word is in `answers`. */
    ask(line, answers, ms = 60_000) {
      const answer = next((l) => answers.includes(l.split(" ")[0]), ms);
      child.stdin.write(`${line}\n`);
      return answer;
    },
    /** Closes its input, which ends it, and waits; killed when it is still there after `ms`. */
    async stop(ms = 10_000) {
      if (child.exitCode === null && child.signalCode === null) {
        child.stdin.end();
        const timer = setTimeout(() => child.kill("SIGKILL"), ms);
        await ended;
        clearTimeout(timer);
      }
      child.stdout.destroy();
    },
  };
}
