import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

const root = fileURLToPath(new URL(".", import.meta.url));

// Unit and component tests run in Node; a component test opts into jsdom with a
// `// @vitest-environment jsdom` line at its top.
export default defineConfig({
  root,
  plugins: [react()],
  resolve: { alias: { "@": root } },
  test: {
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**", "**/*.e2e.test.ts"],
    environment: "node",
    passWithNoTests: true,
    setupFiles: ["test/setupDom.ts"],
    // Component tests drive real widgets; a loaded two-core machine must not turn them red.
    testTimeout: 20_000,
  },
});
