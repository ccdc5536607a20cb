// The soak bench's stand-in daemon: the demo's device, data and sessions on the daemon's port,
// enrolled, its token below the given home folder. With "--traffic STEP_MS" one session keeps
// working (an event every STEP_MS) and the devices are pushed on the event stream every few
// steps; without it nothing moves (the idle measurement).
//   npx tsx bench/soak/standin.mts HOME [--traffic STEP_MS] [--minutes M]
// Prints "ready" once it listens, then "connected" at the first event stream of the page.
// Lines on its input drive it, each answered with one line:
//   cut                close every open connection at once         -> "done cut"
//   slow MS            delay every later request but the streams   -> "done slow"
//   fast               answer at once again                        -> "done fast"
//   restart [TOKEN]    go away for a second, come back with a new  -> "back MS" when the page's
//                      token (or TOKEN) and a new boot                first request with the new
//                                                                     token arrives, else "not-back"
//                                                                     after 30 s
//   count              authorised requests and event streams so far -> "count REQUESTS STREAMS"
// It ends when its input closes.
import { createInterface } from "node:readline";
import { decodeStatusAnswer } from "@/core/records/status";
import { playDemoTranscripts } from "@/test/daemon/demo/transcripts";
import { initialFixtures } from "@/test/daemon/fixtures/index";
import { publishFleet } from "@/test/daemon/fleet";
import type { RouteContext } from "@/test/daemon/route";
import { startStandin } from "@/test/daemon/server";

const [home, ...rest] = process.argv.slice(2);
if (!home) throw new Error("usage: standin.mts HOME [--traffic STEP_MS] [--minutes M]");
const option = (name: string) => {
  const at = rest.indexOf(name);
  return at >= 0 ? Number(rest[at + 1]) : undefined;
};
const stepMs = option("--traffic");
const minutes = option("--minutes") ?? 60;

// Every authorised request is counted as it reaches the routes (a table of our own that looks
// and answers nothing); a waiter hears of the first event stream with the token that comes after it.
let requests = 0;
let streams = 0;
let waiters: (() => void)[] = [];
const observe = ({ request }: RouteContext) => {
  requests++;
  if (!request.url?.startsWith("/api/events")) return false;
  streams++;
  // A request without a token is let through for reading; the page always sends its token.
  if (request.headers.authorization !== `Bearer ${daemon.token}`) return false;
  for (const heard of waiters) heard();
  waiters = [];
  return false;
};
const observer = (["GET", "POST", "PUT", "PATCH", "DELETE"] as const).map((method) => ({
  method,
  path: "/:rest*",
  accepts: observe,
  handle: () => undefined,
}));
const nextStream = (withinMs: number) =>
  new Promise<boolean>((resolve) => {
    const timer = setTimeout(() => resolve(false), withinMs);
    waiters.push(() => {
      clearTimeout(timer);
      resolve(true);
    });
  });

const daemon = await startStandin({ port: 36121, home, routes: [observer] });
const status = decodeStatusAnswer({ enrolled: true, daemonVersion: "0.0.0-soak", hostname: "atlas", accountName: "ada" });
daemon.state.status = status;
daemon.state.fixtures = initialFixtures(status.hostname);
// One round of the working session is ten events; enough rounds for the whole run, so the
// session never falls quiet before the bench ends.
const rounds = stepMs ? Math.ceil((minutes * 60_000) / (stepMs * 10)) + 2 : 1;
const live = playDemoTranscripts(daemon.sessions, status.hostname, stepMs ?? 1_500, rounds);
const fleet = stepMs ? setInterval(() => publishFleet(daemon), stepMs * 4) : undefined;
// The request log is for tests that read it; over days it would only grow.
const forget = setInterval(() => (daemon.log.length = 0), 10_000);

console.log("ready");
waiters.push(() => console.log("connected"));

async function restart(token: string | undefined) {
  const started = Date.now();
  await daemon.restart({ downMs: 1_000, token });
  // Only an authorised request reaches the routes: a stream now carries the new token.
  console.log((await nextStream(30_000)) ? `back ${Date.now() - started}` : "not-back");
}

const stop = () => {
  live.stop();
  clearInterval(fleet);
  clearInterval(forget);
  void daemon.close().then(() => process.exit(0));
};
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
// Its starter holds our input open; when that goes, however it goes, the port is given back.
process.stdin.on("close", stop);
createInterface({ input: process.stdin }).on("line", (line) => {
  const [command, value] = line.trim().split(" ");
  if (command === "cut") daemon.dropConnections();
  else if (command === "slow") daemon.script({ path: /^\/api\/(?!events|sessions\/[^/]+\/[^/]+\/events)/, reply: { delayMs: Number(value) } });
  else if (command === "fast") daemon.clearScripts();
  else if (command === "restart") return void restart(value);
  else if (command === "count") return console.log(`count ${requests} ${streams}`);
  console.log(`done ${command}`);
});
