// The theme in a real browser: the dark set by default, the light set when the system prefers
// it, and the shared classes drawn from the tokens. The widget gallery of the development server
// is the page, so the stylesheet goes through the same Tailwind pipeline as the application's.
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { createServer, type ViteDevServer } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type Browser } from "./browser";

const webRoot = fileURLToPath(new URL("../..", import.meta.url));
let server: ViteDevServer;
let browser: Browser;
let address: string;

beforeAll(async () => {
  server = await createServer({
    configFile: join(webRoot, "vite.config.ts"),
    logLevel: "silent",
    server: { host: "127.0.0.1", port: 0, strictPort: false, hmr: false },
  });
  await server.listen();
  const bound = server.httpServer?.address();
  if (!bound || typeof bound === "string") throw new Error("the development server has no port");
  address = `http://127.0.0.1:${bound.port}/test/e2e/widget-gallery/index.html`;
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function open(scheme: "dark" | "light"): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.emulateMedia({ colorScheme: scheme });
  await page.goto(address);
  await page.getByRole("tab", { name: "Own components" }).click();
  await page.locator("img.wordmark").waitFor();
  return { page, errors };
}

const look = (page: Page) =>
  page.evaluate(() => {
    const root = getComputedStyle(document.documentElement);
    const token = (name: string) => root.getPropertyValue(name).trim();
    return {
      background: token("--background"),
      textFaint: token("--text-faint"),
      online: token("--online"),
      colorScheme: root.colorScheme,
      body: getComputedStyle(document.body).backgroundColor,
      bodyFontSize: getComputedStyle(document.body).fontSize,
      wordmarkFilter: getComputedStyle(document.querySelector("img.wordmark")!).filter,
      sectionCard: getComputedStyle(document.querySelector(".section-card")!).backgroundColor,
      toggleOn: getComputedStyle(document.querySelector(".toggle.on")!).backgroundColor,
    };
  });

/** The computed look of each gallery button marked with a look's name, beside the theme's tokens. */
const buttonLooks = (page: Page) =>
  page.evaluate(() => {
    const probe = document.createElement("div");
    document.body.append(probe);
    const colour = (value: string) => {
      probe.style.color = value;
      return getComputedStyle(probe).color;
    };
    const tokens = {
      text: colour("var(--text)"),
      background: colour("var(--background)"),
      raised: colour("var(--surface-raised)"),
      border: colour("var(--border)"),
      faint: colour("var(--text-faint)"),
      none: colour("transparent"),
    };
    probe.remove();
    const looks = Object.fromEntries(
      [...document.querySelectorAll<HTMLElement>("[data-look]")].map((button) => {
        const style = getComputedStyle(button);
        return [
          button.dataset.look!,
          {
            background: style.backgroundColor,
            colour: style.color,
            border: `${style.borderTopWidth} ${style.borderTopColor}`,
            padding: style.padding,
            font: `${style.fontSize} ${style.fontWeight}`,
            radius: style.borderTopLeftRadius,
            opacity: style.opacity,
          },
        ];
      }),
    );
    return { tokens, looks };
  });

describe("theme", () => {
  it("is dark by default", async () => {
    const { page, errors } = await open("dark");
    expect(await look(page)).toEqual({
      background: "#09090b",
      textFaint: "#71717a",
      online: "#34d399",
      colorScheme: "dark",
      body: "rgb(9, 9, 11)",
      bodyFontSize: "13px",
      wordmarkFilter: "none",
      sectionCard: "rgb(19, 19, 22)",
      toggleOn: "rgb(52, 211, 153)",
    });
    expect(errors).toEqual([]);
    await page.close();
  });

  it("turns light with the system, keeps the faint text and inverts the wordmark", async () => {
    const { page, errors } = await open("light");
    expect(await look(page)).toEqual({
      background: "#fff",
      textFaint: "#71717a",
      online: "#059669",
      colorScheme: "light",
      body: "rgb(255, 255, 255)",
      bodyFontSize: "13px",
      wordmarkFilter: "invert(1)",
      sectionCard: "rgb(250, 250, 250)",
      toggleOn: "rgb(5, 150, 105)",
    });
    expect(errors).toEqual([]);
    await page.close();
  });

  // A row of form buttons lines up whatever their look: each has its one-pixel border in the
  // variant's colour (a size must not paint over it), and a main action that cannot run sinks
  // into the surface instead of fading. Drawn from the tokens in either theme.
  it.each(["dark", "light"] as const)("draws the form and card buttons from the %s tokens", async (scheme) => {
    const { page, errors } = await open(scheme);
    const { tokens: t, looks } = await buttonLooks(page);
    const form = { padding: "9px 14px", font: "13px 500", radius: "8px", opacity: "1" };
    expect(looks).toEqual({
      main: { ...form, background: t.text, colour: t.background, border: `1px ${t.none}` },
      "main, unavailable": { ...form, background: t.raised, colour: t.faint, border: `1px ${t.none}` },
      raised: { ...form, background: t.raised, colour: t.text, border: `1px ${t.none}` },
      bordered: { ...form, background: t.none, colour: t.text, border: `1px ${t.border}` },
      boxed: { padding: "7px 12px", font: "12px 400", radius: "8px", opacity: "1", background: t.raised, colour: t.text, border: `1px ${t.border}` },
    });
    expect(new Set(Object.values(t)).size).toBe(Object.keys(t).length);
    expect(errors).toEqual([]);
    await page.close();
  });
});
