// Stand-ins for the bridge wrappers: tests say whether the page is inside the desktop window and
// what each shell facility answers, and read back what the page asked of it.
import { vi } from "vitest";

export const bridge = {
  inWebView: vi.fn(() => false),
  invoke: vi.fn(async (_command: string, _args?: unknown): Promise<unknown> => null),
  openDialog: vi.fn(async (_options?: unknown): Promise<string | string[] | null> => null),
  saveDialog: vi.fn(async (_options?: unknown): Promise<string | null> => null),
  readFile: vi.fn(async (_path: string) => new Uint8Array()),
  writeFile: vi.fn(async (_path: string, _data: Uint8Array) => undefined),
  openUrlWithSystem: vi.fn(async (_url: string) => undefined),
  openPathWithSystem: vi.fn(async (_path: string) => undefined),
};

export function resetBridge(inside: boolean) {
  for (const mock of Object.values(bridge)) mock.mockReset();
  bridge.inWebView.mockReturnValue(inside);
  if (!inside) {
    const outside = () => Promise.reject(new Error("not running inside the Tesselyn window"));
    for (const mock of [bridge.invoke, bridge.openDialog, bridge.saveDialog, bridge.readFile, bridge.writeFile, bridge.openUrlWithSystem, bridge.openPathWithSystem]) {
      (mock as unknown as { mockImplementation: (f: () => Promise<never>) => void }).mockImplementation(outside);
    }
  }
}
