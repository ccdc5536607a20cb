// A small HTTPS server for the updater tests: serves files from a folder; under /cut/ it
// announces the whole file but closes the connection halfway through it, under /huge/ it
// announces 2 GiB and closes after the file.
import { existsSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { createServer } from "node:https";
import { join, normalize } from "node:path";

const [certFile, keyFile, root] = process.argv.slice(2);
const server = createServer({ cert: readFileSync(certFile), key: readFileSync(keyFile) }, (req, res) => {
  const url = new URL(req.url, "https://127.0.0.1");
  const cut = url.pathname.startsWith("/cut/"), huge = url.pathname.startsWith("/huge/");
  const name = normalize(url.pathname.slice(cut ? 5 : huge ? 6 : 1));
  if (name.startsWith("..")) return res.writeHead(403).end();
  let body;
  try {
    body = readFileSync(join(root, name));
  } catch {
    return res.writeHead(404, { "content-type": "text/plain" }).end("not found");
  }
  res.writeHead(200, { "content-length": huge ? 2 ** 31 : body.length, "content-type": "application/octet-stream" });
  if (huge) return res.write(body, () => res.socket?.destroy());
  if (!cut) return res.end(body);
  res.write(body.subarray(0, body.length >> 1), () => res.socket?.destroy());
});
// A parent that can neither read our output nor signal us (a Windows test under Wine) names a
// file: the port is written to it, and removing it ends the server.
const portFile = process.argv.includes("--port-file") ? process.argv[process.argv.indexOf("--port-file") + 1] : null;
server.listen(0, "127.0.0.1", () => {
  console.log(server.address().port);
  if (!portFile) return;
  writeFileSync(`${portFile}.part`, String(server.address().port));
  renameSync(`${portFile}.part`, portFile);
  setInterval(() => existsSync(portFile) || process.exit(0), 200);
});
