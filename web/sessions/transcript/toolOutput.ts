// What a tool call printed, and raw values as readable text.
import { isBlobReference } from "./blob";
import { textsOf } from "./content";
import type { ToolCallItem } from "./types";

const singleFence = /^\s*```[^\n`]*\n([\s\S]*?)\n?```\s*$/;

/** The inside of a text that is one fenced block as a whole; any other text unchanged. */
function unfenced(text: string): string {
  const inside = singleFence.exec(text)?.[1];
  return inside === undefined || /^\s*```/m.test(inside) ? text : inside;
}

export function toolOutputText(item: Pick<ToolCallItem, "terminal" | "content" | "rawOutput">): string {
  const terminal = item.terminal;
  if (terminal !== null && (terminal.output !== "" || terminal.outputBlob !== null)) return terminal.output;
  const texts = textsOf(item.content);
  if (texts.length > 0) return texts.map(unfenced).join("\n");
  if (typeof item.rawOutput === "string") return item.rawOutput;
  if (isBlobReference(item.rawOutput)) return item.rawOutput.preview;
  return "";
}

/** Indented JSON in which each blob reference reads as its preview and size. */
export function rawValueText(value: unknown): string {
  try {
    const text = JSON.stringify(
      value,
      (_, inner: unknown) => (isBlobReference(inner) ? `${inner.preview}… (${inner.bytes} bytes)` : inner),
      2,
    );
    return text ?? String(value);
  } catch {
    return String(value);
  }
}
