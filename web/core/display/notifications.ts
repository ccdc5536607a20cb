// Desktop notifications through the web view's Notification interface, which the desktop shell
// backs with its own notification facility. A plain browser tab never notifies.
import { inWebView, invoke } from "@/core/bridge/host";

export function windowIsAttended(): boolean {
  return document.visibilityState === "visible" && document.hasFocus();
}

async function permitted(): Promise<boolean> {
  if (Notification.permission === "default") {
    // The web view has not decided yet; the shell may already hold the user's answer.
    return (await invoke<boolean | null>("plugin:notification|is_permission_granted")) === true;
  }
  return Notification.permission === "granted";
}

export async function sendDesktopNotification(title: string, body: string): Promise<void> {
  if (!inWebView()) return;
  try {
    if (!(await permitted()) && (await Notification.requestPermission()) !== "granted") return;
    new Notification(title, { body });
  } catch {
    // A refused permission or a missing facility only means the user is not told.
  }
}

export async function notifyWhenAway(title: string, body: string): Promise<void> {
  if (windowIsAttended()) return;
  await sendDesktopNotification(title, body);
}
