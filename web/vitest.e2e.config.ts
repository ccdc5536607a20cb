import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const root = fileURLToPath(new URL(".", import.meta.url));

// Browser tests: Playwright drives Debian's Chromium against the built page and the
// stand-in daemon. They share one machine's ports, so files run one at a time.
export default defineConfig({
  root,
  resolve: { alias: { "@": root } },
  test: {
    include: ["test/e2e/**/*.e2e.test.ts"],
    globalSetup: ["test/e2e/appBuild.ts"],
    environment: "node",
    passWithNoTests: true,
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
