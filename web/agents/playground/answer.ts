// One answer of the gateway as the playground shows it, and the words of its timing line.
import { daemonBaseUrl } from "@/core/transport/daemon";

export interface GatewayAnswer {
  state: "running" | "done" | "stopped" | "failed";
  status: number | null;
  statusText: string;
  headers: { name: string; value: string }[];
  /** The text received so far. */
  body: string;
  /** Its size in UTF-8, as received. */
  bytes: number;
  streamed: boolean;
  firstByteMilliseconds: number | null;
  totalMilliseconds: number | null;
  error: string;
  /** Text and thinking read from the events of a streamed answer so far. */
  text: string;
  thinking: string;
}

export const runningAnswer = (): GatewayAnswer => ({
  state: "running",
  status: null,
  statusText: "",
  headers: [],
  body: "",
  bytes: 0,
  streamed: false,
  firstByteMilliseconds: null,
  totalMilliseconds: null,
  error: "",
  text: "",
  thinking: "",
});

export function formatDuration(milliseconds: number): string {
  return milliseconds < 1_000 ? `${Math.round(milliseconds)} ms` : `${(milliseconds / 1_000).toFixed(2)} s`;
}

/** The faint part of the timing line, its pieces joined by " · ". */
export function timingText(answer: GatewayAnswer): string {
  const pieces: string[] = [];
  if (answer.streamed && answer.firstByteMilliseconds !== null) {
    pieces.push(`first byte ${formatDuration(answer.firstByteMilliseconds)}`);
  }
  if (answer.totalMilliseconds !== null) pieces.push(formatDuration(answer.totalMilliseconds));
  if (answer.bytes > 0) pieces.push(`${answer.bytes.toLocaleString()} bytes`);
  if (answer.state === "stopped") pieces.push("stopped");
  return pieces.join(" · ");
}

/**
 * The body as shown: events as they came, JSON re-indented once whole, anything else as it is.
 * While a body arrives it is shown as it came, not parsed again at every redraw.
 */
export function bodyShown(answer: Pick<GatewayAnswer, "body" | "streamed" | "state">): string {
  if (answer.streamed || answer.state === "running") return answer.body;
  try {
    return JSON.stringify(JSON.parse(answer.body), null, 2);
  } catch {
    return answer.body;
  }
}

export function noAnswerText(message: string): string {
  return `${message || "the request failed"} — no answer from Tesselyn at ${daemonBaseUrl}. Is it running? In a browser window, the daemon may also have refused one of the request's headers (update Tesselyn).`;
}
