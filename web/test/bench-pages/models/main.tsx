// Benchmark page: renders the model directory and the downloaded-models panel over large
// synthetic data in the production build and leaves the timings in `window.__benchResults`.
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "@/shell/styles.css";
import { useAppStore } from "@/core/store";
import { DownloadedModelsPanel } from "@/models/setup/DownloadedModelsPanel";
import { ModelDirectoryTable } from "@/models/screen/ModelDirectoryTable";
import { bigDirectory, bigDisk } from "./fleetData";

const RUNS = 7;
const container = document.getElementById("root")!;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** Renders synchronously and lays the page out; the milliseconds it took. */
function timedRender(root: Root, element: React.ReactElement): number {
  const start = performance.now();
  flushSync(() => root.render(element));
  void document.body.offsetHeight;
  return performance.now() - start;
}

/** Resolves once every row the table shows is one the search keeps. */
function rowsMatch(text: string): Promise<void> {
  const done = () => {
    const rows = [...document.querySelectorAll('[data-testid="directory-row"] td:first-child')];
    return rows.length > 0 && rows.every((cell) => cell.textContent!.includes(text));
  };
  return new Promise((resolve) => {
    if (done()) return resolve();
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      resolve();
    });
    observer.observe(container, { childList: true, subtree: true, characterData: true });
  });
}

function type(input: HTMLInputElement, text: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

async function directoryFigures() {
  const directory = bigDirectory(3_000, 20);
  useAppStore.setState({ modelDirectory: directory, modelsAvailability: "ready" });
  const shown = directory.models.filter((row) => row.state !== "available");
  const matching = shown.filter((row) => row.name.includes("7")).length;
  const renders: number[] = [];
  const keystrokes: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const root = createRoot(container);
    renders.push(timedRender(root, <ModelDirectoryTable />));
    const input = container.querySelector<HTMLInputElement>('input[placeholder="Search models"]')!;
    const start = performance.now();
    type(input, "7");
    await rowsMatch("7");
    void document.body.offsetHeight;
    keystrokes.push(performance.now() - start);
    root.unmount();
  }
  return { rows: directory.models.length, shown: shown.length, matching, firstRender: median(renders), keystroke: median(keystrokes) };
}

function diskFigures() {
  const disk = bigDisk(1_000);
  useAppStore.setState({ installedModels: disk.models, installedGroups: disk.groups, ungroupedModels: disk.ungrouped, downloads: null });
  const renders: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const root = createRoot(container);
    renders.push(timedRender(root, <DownloadedModelsPanel onServe={() => undefined} />));
    root.unmount();
  }
  return { files: disk.ungrouped.length, firstRender: median(renders) };
}

async function run() {
  const directory = await directoryFigures();
  const disk = diskFigures();
  (window as unknown as { __benchResults: unknown }).__benchResults = { directory, disk, runs: RUNS };
}

void run();
