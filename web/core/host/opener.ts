// Handing a path or an address to the system. Inside the desktop window the shell's opener does
// it; in a plain browser an address opens in a new window and a path cannot be opened.
import { inWebView } from "@/core/bridge/host";
import { openPathWithSystem, openUrlWithSystem } from "@/core/bridge/guest";

export async function openPath(path: string): Promise<void> {
  if (!inWebView()) return;
  await openPathWithSystem(path);
}

const openableSchemes = new Set(["http:", "https:", "mailto:"]);

/** Whether an address may be handed to the system or a new window: web pages and mail only. */
export function isOpenableAddress(address: string): boolean {
  try {
    return openableSchemes.has(new URL(address).protocol);
  } catch {
    return false;
  }
}

// Addresses often come from the daemon or an agent's output; anything but a web page or a mail
// address (a file, a script, a custom handler) is refused on both paths.
export async function openUrl(address: string): Promise<void> {
  if (!isOpenableAddress(address)) return;
  try {
    await openUrlWithSystem(address);
  } catch {
    window.open(address, "_blank", "noopener,noreferrer");
  }
}
