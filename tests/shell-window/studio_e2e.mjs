// The real program under its own content policy: a stored 3D model opened in the gallery reaches
// "ready" in the viewer, a model naming a buffer at another address is stopped by connect-src,
// and the ComfyUI page shows the stand-in's interface in its frame. Usage (under Xvfb and a D-Bus
// session): node studio_e2e.mjs <program>
import assert from "node:assert/strict";
import { runPageScript } from "../e2e-common/shell_window.mjs";

const [program] = process.argv.slice(2);

const pageScript = `
  const until = Date.now() + 90000;
  const wait = async (test, what) => {
    for (;;) {
      const found = test();
      if (found) return found;
      if (Date.now() > until) throw new Error("no " + what + ": " + document.body.innerText.slice(0, 300));
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };
  const violations = [];
  document.addEventListener("securitypolicyviolation", (e) => violations.push({ directive: e.effectiveDirective, blocked: e.blockedURI }));
  const messages = [];
  addEventListener("message", (e) => messages.push(e.data));
  const sidebarEntry = (name) => Array.from(document.querySelectorAll('[data-testid="sidebar"] button'))
    .find((b) => b.textContent.trim() === name && !b.getAttribute("aria-label"));
  try {
    await wait(() => document.querySelector('[data-testid="main-layout"]') && !document.querySelector('[data-testid="connecting-veil"]'), "main layout");
    (await wait(() => sidebarEntry("Gallery"), "Gallery entry")).click();
    const shown = {};
    for (const file of ["vase.glb", "outside.glb"]) {
      const row = await wait(() => document.querySelector('[data-file="' + file + '"]'), file);
      Array.from(row.querySelectorAll("button")).find((b) => b.textContent === "View").click();
      const viewer = await wait(() => {
        const v = row.querySelector('[data-testid="glb-viewer"]');
        return v && v.getAttribute("data-state") !== "loading" && v;
      }, "a settled viewer of " + file);
      shown[file] = { state: viewer.getAttribute("data-state"), text: viewer.innerText.trim() };
    }
    (await wait(() => sidebarEntry("ComfyUI"), "ComfyUI entry")).click();
    const frame = await wait(() => document.querySelector('iframe[title="ComfyUI"]'), "ComfyUI frame");
    await wait(() => messages.some((m) => m && m.comfyui === "shown"), "a message from the framed ComfyUI page");
    return { shown, violations, frame: frame.getAttribute("src"), messages, webgl: !!document.createElement("canvas").getContext("webgl") };
  } catch (error) {
    return { failed: String(error), violations };
  }`;

try {
  const { reported, exit } = await runPageScript(program, pageScript, undefined, { standinArgs: ["--studio"] });
  console.log(JSON.stringify(reported));
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.deepEqual(reported.shown["vase.glb"], { state: "ready", text: "drag to turn · scroll to zoom" });
  assert.equal(reported.shown["outside.glb"].state, "failed");
  assert.deepEqual(
    reported.violations.filter((v) => v.blocked.includes("outside.bin")).map((v) => v.directive),
    ["connect-src"],
  );
  assert.match(reported.frame, /^http:\/\/(localhost|127\.0\.0\.1):\d+$/);
  assert.equal(reported.messages.filter((m) => m.comfyui === "shown").length, 1);
  assert.deepEqual(exit, { code: 0, signal: null });
  console.log("3D models and ComfyUI in the real window: passed");
} catch (error) {
  console.error(`studio in the real window: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
}
