// Every screen of the demo's data at the window's default size and at its smallest, in both
// themes: nothing runs wider than the window or than the column that holds it, the composers'
// text fields fill their composers, the lines between rows are the theme's border colour, a Stop
// button's square is filled (an outlined one reads as a check box), a week's chart with one day
// of figures draws one day's bar, rows of tabs stay one row, and a column held to its greatest
// width sits in the middle of the screen.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { visibleSettingsEntries } from "@/settings/frame/settingsEntries";
import { applyDemo } from "../daemon/demo/demoFacts";
import { playDemoTranscripts, type LiveTranscripts } from "../daemon/demo/transcripts";
import { startStandin, type Standin } from "../daemon/server";
import { openApp, openSite, type Site } from "./shell-harness";

const TOKEN = "layout-token";
/** The window's size when it opens, and the smallest it is checked at. */
const SIZES = [
  { width: 1160, height: 780 },
  { width: 800, height: 600 },
] as const;
const THEMES = ["dark", "light"] as const;

let site: Site;
let daemon: Standin | undefined;
let live: LiveTranscripts | undefined;

beforeAll(async () => {
  site = await openSite();
});
afterAll(() => site?.close());
// Each size and theme starts from the demo as it begins: a visit may change what the stand-in holds.
beforeEach(async () => {
  daemon = await startStandin({ port: 0, token: TOKEN, requireToken: "never" });
  applyDemo(daemon.state);
  live = playDemoTranscripts(daemon.sessions, daemon.state.status.hostname, 60_000, 1);
});
afterEach(async () => {
  live?.stop();
  await daemon?.close();
});

interface Visit {
  name: string;
  go(page: Page): Promise<void>;
}

const sidebar = (page: Page) => page.getByTestId("sidebar");
const sidebarEntry = (name: string): Visit => ({
  name,
  go: (page) => sidebar(page).getByRole("button", { name, exact: true }).click(),
});
const settingsEntry = (label: string): Visit => ({
  name: `Settings › ${label}`,
  go: async (page) => {
    await sidebar(page).getByRole("button", { name: /^Settings/ }).click();
    await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: label, exact: true }).click();
  },
});

/** The other device's page, once its week's figures are there. */
async function openStudioPage(page: Page) {
  await sidebarEntry("Network").go(page);
  await page.getByRole("button", { name: "List", exact: true }).click();
  await page.getByTestId("list-device").filter({ hasText: "studio" }).click();
  await page.locator('main[data-screen="device"]').waitFor();
  await page.getByTestId("usage").waitFor();
}

const VISITS: Visit[] = [
  sidebarEntry("Network"),
  {
    name: "Network › List",
    go: async (page) => {
      await sidebarEntry("Network").go(page);
      await page.getByRole("button", { name: "List", exact: true }).click();
      await page.getByTestId("list-device").first().waitFor();
    },
  },
  { name: "Device page", go: openStudioPage },
  sidebarEntry("Agent sessions"),
  {
    name: "New session",
    go: async (page) => {
      await sidebarEntry("Agent sessions").go(page);
      await page.getByRole("button", { name: "New session" }).first().click();
      await page.locator("main textarea").first().waitFor();
    },
  },
  {
    name: "Session",
    go: async (page) => {
      await sidebar(page).getByText("Fix the footer").first().click();
      await page.locator("main textarea").first().waitFor();
    },
  },
  sidebarEntry("Chat"),
  sidebarEntry("ComfyUI"),
  sidebarEntry("Tesselyn media"),
  sidebarEntry("Gallery"),
  ...visibleSettingsEntries(true).map(({ label }) => settingsEntry(label)),
  {
    name: "Settings › Models › This device",
    go: async (page) => {
      await settingsEntry("Models").go(page);
      await page.getByRole("tab", { name: "This device" }).click();
      await page.getByRole("tab", { name: "Speech to text" }).waitFor();
    },
  },
  {
    name: "Device page › Models and serving",
    go: async (page) => {
      await openStudioPage(page);
      await page.getByRole("button", { name: /Models and serving/ }).click();
      await page.getByRole("tab", { name: "Speech to text" }).waitFor();
    },
  },
];

/** The screen's place holds a screen, no longer the veil of a loading chunk. */
const settled = (page: Page) =>
  page.waitForFunction(() => {
    const main = document.querySelector("main[data-screen]");
    return main !== null && main.childElementCount > 0 && !main.querySelector('[data-testid="connecting-veil"]');
  });

interface Findings {
  /** Elements wider than the window, or page columns that scroll sideways. */
  overflow: string[];
  /** Composer fields narrower than the composer that holds them. */
  narrowFields: string[];
  /** Lines between rows drawn in another colour than the theme's border. */
  strayLines: string[];
  /** Stop buttons whose square is only outlined. */
  hollowStops: string[];
  /** Bars of the week's requests wider than one day's share of the chart. */
  wideBars: string[];
  /** Rows of tabs that wrap onto a second line. */
  wrappedTabs: string[];
  /** Centred columns held to their greatest width that sit off the screen's middle. */
  offCentre: string[];
}

/** What is wrong with the layout as it stands. */
const findings = (page: Page) =>
  page.evaluate((): Findings => {
    const describe = (element: Element) =>
      `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ""}.${[...element.classList].slice(0, 4).join(".")} "${(element.textContent ?? "").trim().slice(0, 40)}"`;
    const overflow: string[] = [];
    const root = document.scrollingElement ?? document.documentElement;
    if (root.scrollWidth > window.innerWidth) overflow.push(`the page is ${root.scrollWidth} px wide`);
    for (const element of document.querySelectorAll("#root *")) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      if (box.right > window.innerWidth + 1 && getComputedStyle(element).position !== "fixed") {
        // Only what is not clipped by a scrolling or clipping ancestor reaches past the window.
        let clipped = false;
        for (let up = element.parentElement; up && !clipped; up = up.parentElement) {
          const style = getComputedStyle(up);
          clipped = style.overflowX !== "visible" && up.getBoundingClientRect().right <= window.innerWidth + 1;
        }
        if (!clipped) overflow.push(`${describe(element)} ends at ${Math.round(box.right)} px`);
      }
      // A page column that scrolls up and down must not scroll sideways as well; code, diffs and
      // terminals scroll sideways by design.
      const style = getComputedStyle(element);
      if (style.overflowY === "auto" || style.overflowY === "scroll") {
        const sideways = element.matches("pre, code, [data-slot=table-container], [role=tablist], .xterm, .xterm *");
        if (!sideways && element.scrollWidth > element.clientWidth + 1)
          overflow.push(`${describe(element)} scrolls sideways (${element.scrollWidth} in ${element.clientWidth} px)`);
      }
    }
    const narrowFields: string[] = [];
    for (const field of document.querySelectorAll("main textarea.composer-field")) {
      // The composer: the nearest box with a border around the field.
      let composer = field.parentElement;
      while (composer && parseFloat(getComputedStyle(composer).borderTopWidth) === 0) composer = composer.parentElement;
      if (!composer) continue;
      const inner = composer.clientWidth - parseFloat(getComputedStyle(composer).paddingLeft) - parseFloat(getComputedStyle(composer).paddingRight);
      const width = field.getBoundingClientRect().width;
      // Beside it there may be a button or two, never more than half the composer.
      if (width < inner * 0.5) narrowFields.push(`${describe(field)} is ${Math.round(width)} px in ${Math.round(inner)} px`);
    }
    const probe = document.createElement("div");
    probe.style.borderTop = "1px solid var(--border)";
    document.body.append(probe);
    const border = getComputedStyle(probe).borderTopColor;
    probe.remove();
    const strayLines: string[] = [];
    for (const list of document.querySelectorAll("main .divide-y")) {
      for (const row of [...list.children].slice(1)) {
        const style = getComputedStyle(row);
        const line = parseFloat(style.borderTopWidth) > 0 ? style.borderTopColor : parseFloat(getComputedStyle(row.previousElementSibling!).borderBottomWidth) > 0 ? getComputedStyle(row.previousElementSibling!).borderBottomColor : null;
        if (line !== null && line !== border) strayLines.push(`${describe(row)}: ${line}, not ${border}`);
      }
    }
    const hollowStops = [...document.querySelectorAll("main button")]
      .filter((button) => button.textContent?.trim() === "Stop")
      .map((button) => ({ button, icons: [...button.querySelectorAll("svg")] }))
      .filter(({ icons }) => icons.length > 0 && icons.every((icon) => getComputedStyle(icon).fill === "none"))
      .map(({ button }) => button)
      .map(describe);
    const wideBars = [...document.querySelectorAll('[data-testid="usage-bar"]')]
      .map((bar) => ({ bar: bar.getBoundingClientRect().width, chart: bar.closest('[data-testid="usage"]')!.getBoundingClientRect().width }))
      .filter(({ bar, chart }) => bar > chart / 7)
      .map(({ bar, chart }) => `a bar ${Math.round(bar)} px wide in a chart of ${Math.round(chart)} px`);
    const wrappedTabs = [...document.querySelectorAll("main [role=tablist]")]
      .filter((list) => new Set([...list.querySelectorAll("[role=tab]")].map((tab) => Math.round(tab.getBoundingClientRect().top))).size > 1)
      .map(describe);
    const screen = document.querySelector("main")!.getBoundingClientRect();
    const offCentre = [...document.querySelectorAll("main .mx-auto")]
      .filter((column) => {
        const { maxWidth } = getComputedStyle(column);
        const box = column.getBoundingClientRect();
        if (maxWidth === "none" || box.width === 0 || Math.abs(box.width - parseFloat(maxWidth)) > 1) return false;
        return Math.abs(box.left - screen.left - (screen.right - box.right)) > 2;
      })
      .map(describe);
    return { overflow, narrowFields, strayLines, hollowStops, wideBars, wrappedTabs, offCentre };
  });

describe("layout", () => {
  for (const size of SIZES) {
    for (const theme of THEMES) {
      it(`every screen fits ${size.width} × ${size.height} in the ${theme} theme`, { timeout: 240_000 }, async () => {
        const page = await openApp(site, {
          webView: false,
          daemonUrl: daemon!.url,
          token: TOKEN,
          beforeLoad: async (p) => {
            await p.setViewportSize(size);
            await p.emulateMedia({ colorScheme: theme });
          },
        });
        const errors: string[] = [];
        // The harness's storage seeding runs in every frame, the ComfyUI screen's framed page too,
        // where the browser refuses it; the application's own errors are what counts.
        page.on("pageerror", (error) => {
          if (!/Failed to read the 'sessionStorage' property/.test(error.message)) errors.push(error.message);
        });
        await page.getByTestId("main-layout").waitFor();
        const found: Record<string, Partial<Findings>> = {};
        for (const visit of VISITS) {
          await visit.go(page);
          await settled(page);
          const wrong = Object.fromEntries(Object.entries(await findings(page)).filter(([, list]) => list.length > 0));
          if (Object.keys(wrong).length > 0) found[visit.name] = wrong;
        }
        expect(found).toEqual({});
        expect(errors).toEqual([]);
        await page.close();
      });
    }
  }
});
