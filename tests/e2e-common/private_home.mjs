// A private home for one run of the real program: its own runtime folder (0700, for the
// single-instance socket) and XDG folders, and no AppImage variable from the caller's shell.
import { chmodSync, mkdirSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export function privateHome(prefix) {
  const home = mkdtempSync(join(tmpdir(), prefix));
  const runtime = join(home, "run");
  mkdirSync(runtime, { recursive: true });
  chmodSync(runtime, 0o700);
  const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DATA_HOME: join(home, ".local/share"), XDG_CACHE_HOME: join(home, ".cache") };
  delete env.APPIMAGE;
  return { home, env };
}
