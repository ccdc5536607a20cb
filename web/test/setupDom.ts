// Waits in tests (testing library's findBy… and waitFor, and vitest's vi.waitFor) get five seconds
// rather than one: the answers come from a real stand-in daemon, and a loaded two-core machine
// must not turn a slow answer red. A test that names its own time-out keeps it.
import { configure } from "@testing-library/dom";
import { vi } from "vitest";

configure({ asyncUtilTimeout: 5_000 });

const waitFor = vi.waitFor;
vi.waitFor = ((callback: Parameters<typeof waitFor>[0], options?: Parameters<typeof waitFor>[1]) =>
  waitFor(callback, typeof options === "number" ? options : { timeout: 5_000, ...options })) as typeof vi.waitFor;
