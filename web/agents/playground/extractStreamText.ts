// The text and thinking carried by a streamed gateway answer, in any of the API styles: OpenAI
// chat and completions (`choices`), OpenAI responses and Anthropic messages (typed events).

export interface StreamText {
  text: string;
  thinking: string;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const textOf = (value: unknown): string => (typeof value === "string" ? value : "");

function eventText(event: Record<string, unknown>, into: StreamText) {
  if (Array.isArray(event.choices)) {
    for (const choice of event.choices) {
      if (!isObject(choice)) continue;
      const delta = isObject(choice.delta) ? choice.delta : null;
      into.text += delta && typeof delta.content === "string" ? delta.content : textOf(choice.text);
      if (delta) into.thinking += typeof delta.reasoning_content === "string" ? delta.reasoning_content : textOf(delta.reasoning);
    }
    return;
  }
  if (event.type === "response.output_text.delta") into.text += textOf(event.delta);
  else if (event.type === "response.reasoning_text.delta") into.thinking += textOf(event.delta);
  else if (event.type === "content_block_delta" && isObject(event.delta)) {
    if (event.delta.type === "text_delta") into.text += textOf(event.delta.text);
    else if (event.delta.type === "thinking_delta") into.thinking += textOf(event.delta.thinking);
  }
}

function lineText(line: string, into: StreamText) {
  if (!line.startsWith("data:")) return;
  const data = line.slice(5).trim();
  if (data === "" || data === "[DONE]") return;
  let event: unknown;
  try {
    event = JSON.parse(data);
  } catch {
    return;
  }
  if (isObject(event)) eventText(event, into);
}

export interface StreamTextExtractor {
  /** Reads the text that arrived since the last call; only whole lines are read, the rest waits. */
  push(chunk: string): StreamText;
  /** Reads a last line that had no line feed. */
  finish(): StreamText;
}

/** Reads a stream as it grows, each piece once: the cost of a piece does not grow with the answer. */
export function createStreamTextExtractor(): StreamTextExtractor {
  const found: StreamText = { text: "", thinking: "" };
  let partial = "";
  const snapshot = () => ({ ...found });
  return {
    push(chunk) {
      const end = chunk.lastIndexOf("\n");
      if (end < 0) {
        partial += chunk;
        return snapshot();
      }
      const complete = partial + chunk.slice(0, end);
      partial = chunk.slice(end + 1);
      for (const line of complete.split("\n")) lineText(line, found);
      return snapshot();
    },
    finish() {
      lineText(partial, found);
      partial = "";
      return snapshot();
    },
  };
}

export function extractStreamText(events: string): StreamText {
  const extractor = createStreamTextExtractor();
  extractor.push(events);
  return extractor.finish();
}
