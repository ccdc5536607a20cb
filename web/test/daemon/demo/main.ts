// The stand-in daemon behind `scripts/run.sh --demo`: on the daemon's own port, as an enrolled
// device of the account "ada" with the fixtures' devices, models, conversations, keys and
// sessions, one of which keeps working. Its token goes below the given home folder.
//   npx tsx test/daemon/demo/main.ts --home DIR
// Prints "ready" once it listens; a taken port is said on stderr and ends it with code 1. It
// stops on SIGINT or SIGTERM, and when its standard input closes (its starter is gone).
import { parseArgs } from "node:util";
import { startStandin, type Standin } from "../server";
import { applyDemo } from "./demoFacts";
import { playDemoTranscripts } from "./transcripts";

const DAEMON_PORT = 36121;

const { values } = parseArgs({ options: { home: { type: "string" } } });
if (!values.home) {
  console.error("usage: demo/main.ts --home DIR");
  process.exit(2);
}

let daemon: Standin;
try {
  daemon = await startStandin({ port: DAEMON_PORT, home: values.home });
} catch (failure) {
  if ((failure as NodeJS.ErrnoException).code !== "EADDRINUSE") throw failure;
  console.error(
    `port ${DAEMON_PORT} on 127.0.0.1 is taken: a Tesselyn daemon (or another program) listens there. ` +
      "The demo starts nothing; stop it first, or use the real daemon with ./scripts/run.sh.",
  );
  process.exit(1);
}

applyDemo(daemon.state);
const live = playDemoTranscripts(daemon.sessions, daemon.state.status.hostname);

console.log("ready");
const stop = () => {
  live.stop();
  void daemon.close().then(() => process.exit(0));
};
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
process.stdin.on("close", stop);
process.stdin.resume();
