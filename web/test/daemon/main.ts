// Runs the stand-in daemon on its own, for local runs of the page:
//   npx tsx test/daemon/main.ts [--port 36121] [--home DIR] [--token TEXT] [--require-token writes|always|never]
import { parseArgs } from "node:util";
import { startStandin } from "./server";

const { values } = parseArgs({
  options: {
    port: { type: "string", default: "36121" },
    home: { type: "string" },
    token: { type: "string" },
    "require-token": { type: "string", default: "writes" },
  },
});
const mode = values["require-token"];
if (mode !== "writes" && mode !== "always" && mode !== "never") {
  console.error(`unknown --require-token ${mode}`);
  process.exit(2);
}
const daemon = await startStandin({
  port: Number(values.port),
  home: values.home,
  token: values.token,
  requireToken: mode,
});
console.log(`stand-in daemon listening on ${daemon.url}${values.home ? `, token in ${values.home}/.tesselyn` : ""}`);
const stop = () => void daemon.close().then(() => process.exit(0));
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
