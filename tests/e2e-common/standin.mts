// The stand-in daemon on the daemon's own port for the real program, as an enrolled device with
// an account, its token written below the given home folder. Prints "ready" once it listens.
import { createInterface } from "node:readline";
import { CAPABILITY_KIND_SPEECH_TO_TEXT, decodeStatusAnswer } from "@/core/records/status";
import { offerComfyUi, startComfyPage, type ComfyPage } from "@/test/daemon/comfyPage";
import { storeLiftedModel } from "@/test/daemon/routes/threeDimensional";
import { startStandin } from "@/test/daemon/server";

const home = process.argv[2];
if (!home) throw new Error("usage: standin.mts HOME [--listening]");
const daemon = await startStandin({ port: 36121, home });
daemon.state.status = decodeStatusAnswer({
  enrolled: true,
  daemonVersion: "0.0.0-standin",
  hostname: "shell-window",
  accountName: "e2e",
});
// "--listening": this device also serves a transcription model, and a page of another origin
// at /microphone-frame tries the microphone and tells its parent how that went.
if (process.argv.includes("--listening")) {
  const served = daemon.state.fixtures.capabilities[0]!;
  daemon.state.fixtures.capabilities.push({ ...served, identifier: "whisper-small", kind: CAPABILITY_KIND_SPEECH_TO_TEXT, modality: "speechToText", state: "serving" });
  const framePage = `<!doctype html><script>
    if (!navigator.mediaDevices) parent.postMessage({ microphone: "refused", name: "no media devices" }, "*");
    else navigator.mediaDevices.getUserMedia({ audio: true }).then(
      (stream) => { stream.getTracks().forEach((t) => t.stop()); parent.postMessage({ microphone: "granted" }, "*"); },
      (error) => parent.postMessage({ microphone: "refused", name: error.name }, "*"));
  </script>`;
  daemon.script({ method: "GET", path: "/microphone-frame", reply: { status: 200, body: framePage, contentType: "text/html" } });
}
// "--studio": two stored 3D models (one whose buffer lies at another address) and a ComfyUI
// interface on a loopback port of its own.
let comfy: ComfyPage | null = null;
if (process.argv.includes("--studio")) {
  comfy = await startComfyPage();
  offerComfyUi(daemon.state, comfy.port);
  for (const photo of ["outside.png", "vase.png"]) storeLiftedModel(daemon.state, photo);
}
console.log("ready");
const stop = () => void Promise.all([daemon.close(), comfy?.close()]).then(() => process.exit(0));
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
