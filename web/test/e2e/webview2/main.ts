// A page that sets up the Windows bridge as the application does, told by its address which
// origin counts as the application's (`?app=`) and which pages to hold in frames (`?frame=`).
import { BRIDGE_KEY_PROPERTY, createWebView2Host } from "@/core/bridge/webview2";

const query = new URLSearchParams(location.search);
const host = createWebView2Host(window, query.get("app") ?? "");

const settle = (work: Promise<unknown>) =>
  work.then(
    (value) => ({ ok: true as const, value }),
    (failure: unknown) => ({ ok: false as const, message: failure instanceof Error ? failure.message : String(failure) }),
  );

const bridge = {
  present: host !== undefined,
  secretLeftInWindow: () => BRIDGE_KEY_PROPERTY in window,
  invoke: (command: string, args?: unknown) =>
    settle(host ? host.invoke(command, args) : Promise.reject(new Error("no bridge"))),
  channelMessages: async () => {
    if (!host) return null;
    const seen: unknown[] = [];
    const channel = new host.Channel((message) => seen.push(message));
    await host.invoke("start_channel", { onEvent: channel });
    return seen;
  },
};
(window as unknown as { bridge: typeof bridge }).bridge = bridge;

for (const source of query.getAll("frame")) {
  const frame = document.createElement("iframe");
  frame.src = source;
  document.body.append(frame);
}
document.body.dataset.ready = "true";
