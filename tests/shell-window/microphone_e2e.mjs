// The real program records from the microphone (the engine's stand-in device of a test build) on
// the Transcribe screen and the stand-in daemon receives 16 kHz mono WAV; a frame of another
// origin inside the page is refused the microphone, and the page itself the camera. Usage (under Xvfb and a D-Bus session):
//   node microphone_e2e.mjs <program>
import assert from "node:assert/strict";
import { runPageScript } from "../e2e-common/shell_window.mjs";

const [program] = process.argv.slice(2);

const pageScript = `
  const until = Date.now() + 60000;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const waitFor = async (what, find) => {
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > until) throw new Error("no " + what + " on " +
        document.querySelector("main[data-screen]")?.getAttribute("data-screen") + ": " + document.body.textContent.slice(0, 800));
      await sleep(20);
    }
  };
  // Tabs switch on the mouse press, as a hand would give it, not on a click alone.
  const press = (element) => {
    for (const type of ["pointerdown", "mousedown", "pointerup", "mouseup"]) {
      const Event = type.startsWith("pointer") ? PointerEvent : MouseEvent;
      element.dispatchEvent(new Event(type, { bubbles: true, cancelable: true, button: 0 }));
    }
    element.click();
  };
  const buttonNamed = (name) => Array.from(document.querySelectorAll("button, [role=tab]")).find((b) => b.textContent.trim() === name);
  await waitFor("main layout", () => document.querySelector('[data-testid="main-layout"]') && !document.querySelector('[data-testid="connecting-veil"]'));
  (await waitFor("media entry", () => buttonNamed("Tesselyn media"))).click();
  press(await waitFor("Transcribe tab", () => buttonNamed("Transcribe")));
  const record = await waitFor("usable Record button", () => { const b = buttonNamed("Record"); return b && !b.disabled ? b : null; });

  // A frame of another origin asks first: it must be refused.
  const frameAnswer = new Promise((resolve) => addEventListener("message", (event) => {
    if (event.data && event.data.microphone) resolve({ origin: event.origin, ...event.data });
  }));
  const frame = document.createElement("iframe");
  frame.src = "http://127.0.0.1:36121/microphone-frame";
  document.body.appendChild(frame);
  const framed = await Promise.race([frameAnswer, sleep(20000).then(() => ({ microphone: "no answer" }))]);
  frame.remove();

  // The page itself gets the microphone only: the camera is refused.
  const camera = await navigator.mediaDevices.getUserMedia({ video: true }).then(
    (stream) => { stream.getTracks().forEach((t) => t.stop()); return "granted"; }, (error) => error.name);

  // The seconds of sound the page's audio processors hand to their handler.
  let heardSeconds = 0;
  const create = BaseAudioContext.prototype.createScriptProcessor;
  BaseAudioContext.prototype.createScriptProcessor = function (...args) {
    const processor = create.apply(this, args);
    processor.addEventListener("audioprocess", (event) => {
      if (processor.onaudioprocess) heardSeconds += event.inputBuffer.duration;
    });
    return processor;
  };
  record.click();
  await waitFor("recording line", () => document.body.innerText.includes("recording — up to 90 s") ||
    document.querySelector('[data-testid="transcription-error"]'));
  const refused = document.querySelector('[data-testid="transcription-error"]');
  if (refused) return { framed, camera, failed: "the microphone was refused: " + refused.textContent };
  // Stopped once the recorder has taken more than a second of sound, however slowly it comes.
  await waitFor("more than a second of sound", () => heardSeconds > 1.2);
  buttonNamed("Stop and transcribe").click();
  const card = await waitFor("transcription", () => Array.from(document.querySelectorAll('[data-testid="studio-results"] div'))
    .find((d) => d.children.length === 0 && d.textContent.startsWith("heard ")) ||
    document.querySelector('[data-testid="transcription-error"], [role=alert]'));
  return { framed, camera, text: card.textContent };`;

try {
  const { reported, exit } = await runPageScript(program, pageScript, undefined, {
    standinArgs: ["--listening"],
    env: { TESSELYN_TEST_MOCK_CAPTURE: "1" },
  });
  assert.equal(reported.failed, undefined, JSON.stringify(reported));
  assert.deepEqual(reported.framed, { origin: "http://127.0.0.1:36121", microphone: "refused", name: "NotAllowedError" });
  assert.equal(reported.camera, "NotAllowedError");
  assert.match(reported.text, /^heard (\d+\.\d+) s of 16000 Hz mono 16-bit audio with whisper-small$/, JSON.stringify(reported));
  assert.ok(Number(/heard (\S+) s/.exec(reported.text)[1]) > 1, reported.text);
  assert.deepEqual(exit, { code: 0, signal: null });
  console.log("microphone recorded and transcribed, framed page refused: passed");
} catch (error) {
  console.error(`microphone: FAILED: ${error.stack ?? error}`);
  process.exitCode = 1;
}
