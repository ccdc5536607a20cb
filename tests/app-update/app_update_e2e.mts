// The real program (a test build) updating itself from a local HTTPS server, against the
// stand-in daemon on the daemon's port. Usage (under Xvfb and a D-Bus session):
//   tsx app_update_e2e.mts <program>
// 1. Run from an AppImage copy: a newer signed package replaces the copy, the phases reach the
//    daemon, and the daemon's request restarts into the package (a script that leaves a marker).
// 2. One changed byte in the package: "signature" is reported and the copy stays as it was.
// 3. Not run from an AppImage: the build cannot update itself and reports nothing.
import assert from "node:assert/strict";
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { decodeStatusAnswer } from "@/core/records/status";
import { startStandin, type Standin } from "@/test/daemon/server";
import { privateHome } from "../e2e-common/private_home.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const [program] = process.argv.slice(2);
if (!program) throw new Error("usage: app_update_e2e.mts <program>");

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
async function until<T>(what: string, probe: () => T | undefined | false, ms = 90_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value !== undefined && value !== false) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const portIsFree = (port: number) =>
  new Promise<boolean>((resolve) => {
    const probe = createServer();
    probe.once("error", () => resolve(false));
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolve(true)));
  });

// Fixed command lines of the test's own, on files in its private folder.
const run = (command: string, args: string[]) => execFileSync(command, args, { stdio: "ignore" });

function makeCertificates(dir: string) {
  const at = (name: string) => join(dir, name);
  run("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=test-ca", "-keyout", at("ca.key"), "-out", at("ca.pem")]);
  run("openssl", ["req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", at("server.key"), "-out", at("server.csr")]);
  writeFileSync(at("ext.cnf"), "subjectAltName=IP:127.0.0.1\n");
  run("openssl", ["x509", "-req", "-in", at("server.csr"), "-CA", at("ca.pem"), "-CAkey", at("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", at("ext.cnf"), "-out", at("server.pem")]);
}

async function startHttps(dir: string, root: string): Promise<{ port: number; child: ChildProcess }> {
  const child = spawn(process.execPath, [join(here, "../updater/https_server.mjs"), join(dir, "server.pem"), join(dir, "server.key"), root], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const port = await new Promise<number>((resolve, reject) => {
    child.stdout!.once("data", (chunk) => resolve(Number(String(chunk).trim())));
    child.once("exit", (code) => reject(new Error(`the HTTPS server ended (${code})`)));
  });
  return { port, child };
}

// Runs in the page: resolves once the main layout shows.
const pageScript = `
  const deadline = Date.now() + 60000;
  while (!document.querySelector('[data-testid="main-layout"]')) {
    if (Date.now() > deadline) return { failed: "no main layout", text: document.body.innerText.slice(0, 300) };
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return { layout: true };`;

const { home, env } = privateHome("tesselyn-app-update-");
const children: ChildProcess[] = [];
let daemon: Standin | undefined;

function launch(executable: string, extra: Record<string, string>) {
  const child = spawn(executable, [], { env: { ...env, ...extra }, stdio: ["ignore", "pipe", "inherit"] });
  children.push(child);
  let output = "";
  child.stdout!.on("data", (chunk) => (output += chunk));
  const exited = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));
  return { child, exited, output: () => output };
}

async function stop(child: ChildProcess) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await Promise.race([ended, sleep(10_000).then(() => child.kill("SIGKILL"))]);
  await ended;
  child.stdout?.destroy();
}

const reports = () =>
  daemon!.log.filter((r) => r.method === "POST" && r.path === "/api/update/app").map((r) => JSON.parse(r.body) as { phase: string; reason: string });

try {
  if (!(await portIsFree(36121))) throw new Error("port 36121 is taken: stop the daemon or stand-in that holds it");
  daemon = await startStandin({ port: 36121, home });
  daemon.state.status = decodeStatusAnswer({ enrolled: true, daemonVersion: "0.0.0-standin", hostname: "standin", accountName: "e2e" });

  const keys = join(home, "keys");
  run("mkdir", ["-p", keys]);
  run("minisign", ["-G", "-W", "-p", join(keys, "update.pub"), "-s", join(keys, "update.key")]);
  const publicKey = readFileSync(join(keys, "update.pub")).toString("base64");
  makeCertificates(keys);
  const served = join(home, "served");
  run("mkdir", ["-p", served]);
  const https = await startHttps(keys, served);
  children.push(https.child);

  const marker = join(home, "restarted-into-the-update");
  const packageText = `#!/bin/sh\necho "$@" > '${marker}'\n`;
  writeFileSync(join(served, "good.AppImage"), packageText);
  run("minisign", ["-S", "-s", join(keys, "update.key"), "-m", join(served, "good.AppImage"), "-t", "release"]);
  const signature = readFileSync(join(served, "good.AppImage.minisig")).toString("base64");
  // The same signature over a package with one byte changed.
  writeFileSync(join(served, "tampered.AppImage"), packageText.replace("echo", "ecxo"));
  const manifest = (name: string) => {
    const file = `${name}.json`;
    writeFileSync(
      join(served, file),
      JSON.stringify({ version: "99.0.0", notes: "", platforms: { "linux-x86_64": { url: `https://127.0.0.1:${https.port}/${name}.AppImage`, signature } } }),
    );
    return `https://127.0.0.1:${https.port}/${file}`;
  };
  const scriptPath = join(home, "page-script.js");
  writeFileSync(scriptPath, pageScript);
  const updaterEnv = (name: string) => ({
    TESSELYN_TEST_UPDATER_MANIFEST: manifest(name),
    TESSELYN_TEST_UPDATER_PUBKEY: publicKey,
    TESSELYN_TEST_UPDATER_CA: join(keys, "ca.pem"),
    TESSELYN_TEST_SCRIPT: scriptPath,
  });

  // 1. A signed update replaces the copy and the daemon's request restarts into it.
  const copy = join(home, "Tesselyn.AppImage");
  copyFileSync(program, copy);
  chmodSync(copy, 0o755);
  const first = launch(copy, { ...updaterEnv("good"), APPIMAGE: copy });
  await until("the update to be ready", () => reports().some((r) => r.phase === "ready"));
  const phases = reports().map((r) => r.phase);
  assert.equal(phases[0], "checking");
  assert.equal(phases.at(-1), "ready");
  assert.ok(phases.slice(1, -1).every((p) => p === "downloading") && phases.length >= 3, phases.join(","));
  assert.equal(readFileSync(copy, "utf8"), packageText, "the copy was replaced by the package");
  assert.equal(existsSync(marker), false, "nothing restarts before the daemon asks");
  daemon.state.status = decodeStatusAnswer({ ...daemon.state.status, update: { requested: true } });
  daemon.events.publish("node", daemon.state.status);
  await until("the restart into the update", () => existsSync(marker));
  assert.equal(await first.exited, 0);
  console.log(`update installed and restarted into: ${phases.join(" → ")}`);

  // 2. One changed byte: the signature fails and the copy stays as it was.
  daemon.log.length = 0;
  daemon.state.status = decodeStatusAnswer({ ...daemon.state.status, update: null });
  copyFileSync(program, copy);
  const before = readFileSync(copy);
  const second = launch(copy, { ...updaterEnv("tampered"), APPIMAGE: copy });
  const failed = await until("the refused update", () => reports().find((r) => r.phase === "failed"));
  assert.match(failed.reason, /^the update's signature did not verify: /);
  assert.ok(readFileSync(copy).equals(before), "the copy is untouched");
  await stop(second.child);
  console.log(`tampered package refused: ${failed.reason}`);

  // 3. Not an AppImage: the page reaches its layout and reports nothing about updates.
  daemon.log.length = 0;
  const third = launch(program, updaterEnv("good"));
  await until("the main layout", () => third.output().includes("TESSELYN-TEST-RESULT")).catch((error: Error) => {
    throw new Error(`${error.message}; the program printed: ${third.output().slice(-2000)}`);
  });
  assert.match(third.output(), /"layout":true/);
  // Reporting nothing has no event of its own: a look a while after the layout stands for it.
  await sleep(3_000);
  assert.deepEqual(reports(), []);
  await stop(third.child);
  console.log("no AppImage: nothing reported");
  console.log("app update: passed");
} catch (error) {
  console.error(`app update: FAILED: ${(error as Error).stack ?? error}`);
  process.exitCode = 1;
} finally {
  await Promise.all(children.map(stop));
  await daemon?.close();
  rmSync(home, { recursive: true, force: true, maxRetries: 5 });
}
process.exit();
