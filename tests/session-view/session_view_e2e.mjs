// The real program runs what the session view needs from its own assets, under its own content
// security policy: the diff worker of the web build starts and answers, a PDF shows in a frame,
// and an HTML payload named like a PDF (typed as one, as the file viewer does) runs nothing.
// Usage (under Xvfb and a D-Bus session): node session_view_e2e.mjs <program> <web dist> <screenshot.png>
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { screenshot } from "../e2e-common/screenshot.mjs";
import { runPageScript } from "../e2e-common/shell_window.mjs";

/** A one-page PDF that says "Tesselyn", with a correct cross-reference table. */
function smallPdf() {
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
    null,
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  ];
  const stream = "BT /F1 24 Tf 40 100 Td (Tesselyn) Tj ET";
  objects[3] = `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`;
  let text = "%PDF-1.4\n";
  const offsets = objects.map((body, index) => {
    const at = text.length;
    text += `${index + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) text += `${String(at).padStart(10, "0")} 00000 n \n`;
  text += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(text, "latin1").toString("base64");
}

const pageScript = (worker, pdf) => `
  const violations = [];
  document.addEventListener("securitypolicyviolation", (event) => violations.push(event.violatedDirective + " " + event.blockedURI));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  const diff = await new Promise((resolve) => {
    let started;
    try {
      started = new Worker(${JSON.stringify(worker)}, { type: "module", name: "diffs" });
    } catch (error) {
      resolve({ failed: "constructor: " + error });
      return;
    }
    const timer = setTimeout(() => resolve({ failed: "no answer within 15 s" }), 15000);
    started.onmessage = (message) => { clearTimeout(timer); started.terminate(); resolve({ answer: message.data }); };
    started.onerror = (event) => { clearTimeout(timer); resolve({ failed: "error event: " + (event.message || "no message") }); };
    started.postMessage({ id: 7, oldText: "a\\nb\\nc\\n", newText: "a\\nB\\nc\\n", timeoutMs: 10000 });
  });

  const bytes = Uint8Array.from(atob(${JSON.stringify(pdf)}), (c) => c.charCodeAt(0));
  async function frame(blob) {
    const address = URL.createObjectURL(blob);
    const element = document.createElement("iframe");
    element.style.cssText = "position:fixed;left:0;top:0;width:640px;height:420px;z-index:99999;background:white;border:0";
    document.body.append(element);
    await new Promise((resolve) => { element.onload = resolve; element.src = address; setTimeout(resolve, 8000); });
    await sleep(2500);
    let inside;
    try {
      const doc = element.contentDocument;
      inside = doc ? { contentType: doc.contentType, elements: doc.getElementsByTagName("*").length, text: (doc.body?.innerText ?? "").slice(0, 200) } : "not readable";
    } catch (error) {
      inside = "not readable: " + error;
    }
    return { element, inside };
  }

  const html = new Blob(["<html><body><script>parent.__payloadRan = true;</script><img src=x onerror=\\"parent.__payloadRan = true\\"><p>payload</p></body></html>"], { type: "application/pdf" });
  const payload = await frame(html);
  payload.element.remove();
  const shown = await frame(new Blob([bytes], { type: "application/pdf" }));

  return { diff, pdf: shown.inside, payload: payload.inside, payloadRan: window.__payloadRan === true, violations };`;

const [program, dist, picture] = process.argv.slice(2);
try {
  const assets = readdirSync(join(dist, "assets"));
  const worker = assets.find((name) => /^diffWorker-.*\.js$/.test(name));
  assert.ok(worker, `the web build in ${dist} holds no diff worker: the session view is not part of it`);
  const { reported, exit } = await runPageScript(program, pageScript(`/assets/${worker}`, smallPdf()), async () => {
    const { width, height } = screenshot(picture);
    console.log(`screenshot ${width}x${height} in ${picture}`);
  });
  console.log(JSON.stringify(reported));
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.deepEqual(reported.diff, {
    answer: {
      id: 7,
      hunks: [{ oldStart: 1, oldLines: 3, newStart: 1, newLines: 3, lines: [{ marker: " ", text: "a" }, { marker: "-", text: "b" }, { marker: "+", text: "B" }, { marker: " ", text: "c" }] }],
    },
  });
  // WebKitGTK shows the PDF in its own viewer inside the frame (the screenshot shows the page).
  assert.equal(reported.pdf.contentType, "application/pdf");
  // The HTML payload, typed as the PDF it claimed to be, is neither run nor drawn as a page.
  assert.equal(reported.payloadRan, false, "the HTML payload typed as a PDF ran");
  assert.equal(reported.payload.contentType, "application/pdf");
  assert.equal(reported.payload.text, "");
  assert.deepEqual(reported.violations.filter((v) => v.startsWith("worker-src") || v.startsWith("script-src")), []);
  assert.deepEqual(exit, { code: 0, signal: null });
  console.log("session view assets under the real program: passed");
} catch (error) {
  console.error(`session view: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
}
process.exit();
