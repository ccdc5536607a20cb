// The stand-in daemon on the daemon's own port for the real program, as an enrolled device with
// an account, its token written below the given home folder. Prints "ready" once it listens.
import { createInterface } from "node:readline";
import { decodeStatusAnswer } from "@/core/records/status";
import { offerComfyUi, startComfyPage } from "@/test/daemon/comfyPage";
import { storeLiftedModel } from "@/test/daemon/routes/threeDimensional";
import { startStandin } from "@/test/daemon/server";

const home = process.argv[2];
if (!home) throw new Error("usage: standin.mts HOME");
const daemon = await startStandin({ port: 36121, home });
daemon.state.status = decodeStatusAnswer({
  enrolled: true,
  daemonVersion: "0.0.0-standin",
  hostname: "shell-window",
  accountName: "e2e",
});
// Two stored 3D models (one whose buffer lies at another address) and a ComfyUI interface.
const comfy = await startComfyPage();
offerComfyUi(daemon.state, comfy.port);
for (const photo of ["outside.png", "vase.png"]) storeLiftedModel(daemon.state, photo);
console.log("ready");
const stop = () => void Promise.all([daemon.close(), comfy.close()]).then(() => process.exit(0));
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
// The test holds our input open; when it dies, however it dies, the daemon's port is given back.
process.stdin.on("close", stop);
// Lines on our input drive the daemon: "slow <ms>" delays every later request but the event
// streams by that long, "cut" closes every open connection at once. Each is acknowledged.
createInterface({ input: process.stdin }).on("line", (line) => {
  const [command, value] = line.trim().split(" ");
  if (command === "slow") daemon.script({ path: /^\/api\/(?!events)/, reply: { delayMs: Number(value) } });
  if (command === "cut") daemon.dropConnections();
  console.log(`done ${command}`);
});
