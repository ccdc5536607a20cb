// Content blocks, tool content entries and locations as agents send them.
import { decodeTextOrBlob, displayText } from "./blob";
import { asArray, asFields, asFinite, asText, has } from "./decode";
import type { ContentBlock, DiffEntry, Location, ToolContent } from "./types";

export function decodeContentBlock(value: unknown): ContentBlock | null {
  const fields = asFields(value);
  switch (fields.type) {
    case "text":
      return { type: "text", text: decodeTextOrBlob(fields.text) };
    case "image":
      return {
        type: "image",
        mimeType: asText(fields.mimeType),
        data: decodeTextOrBlob(fields.data),
        uri: asText(fields.uri),
      };
    case "audio":
      return { type: "audio", mimeType: asText(fields.mimeType), data: decodeTextOrBlob(fields.data) };
    case "resource_link":
      return {
        type: "resource_link",
        uri: asText(fields.uri),
        name: asText(fields.name),
        title: asText(fields.title),
        description: asText(fields.description),
        mimeType: asText(fields.mimeType),
        size: asFinite(fields.size),
      };
    case "resource": {
      const resource = asFields(fields.resource);
      return {
        type: "resource",
        uri: asText(resource.uri),
        mimeType: asText(resource.mimeType),
        text: has(resource, "text") ? decodeTextOrBlob(resource.text) : null,
        blob: has(resource, "blob") ? decodeTextOrBlob(resource.blob) : null,
      };
    }
    default:
      return null;
  }
}

export function decodeContentBlocks(value: unknown): ContentBlock[] {
  return asArray(value)
    .map(decodeContentBlock)
    .filter((block): block is ContentBlock => block !== null);
}

function decodeToolContentEntry(value: unknown): ToolContent | null {
  const fields = asFields(value);
  switch (fields.type) {
    case "content": {
      const block = decodeContentBlock(fields.content);
      return block === null ? null : { type: "content", block };
    }
    case "diff":
      return {
        type: "diff",
        path: asText(fields.path),
        oldText: fields.oldText === undefined || fields.oldText === null ? null : decodeTextOrBlob(fields.oldText),
        newText: decodeTextOrBlob(fields.newText),
      };
    case "terminal":
      return { type: "terminal", terminalId: asText(fields.terminalId) };
    default:
      return null;
  }
}

export function decodeToolContent(value: unknown): ToolContent[] {
  return asArray(value)
    .map(decodeToolContentEntry)
    .filter((entry): entry is ToolContent => entry !== null);
}

export function decodeLocations(value: unknown): Location[] {
  return asArray(value).map((element) => {
    const fields = asFields(element);
    return { path: asText(fields.path), line: asFinite(fields.line) };
  });
}

export function diffEntries(content: readonly ToolContent[]): DiffEntry[] {
  return content.filter((entry): entry is DiffEntry => entry.type === "diff");
}

/** The display texts of the entries that hold a text block, in order. */
export function textsOf(content: readonly ToolContent[]): string[] {
  const texts: string[] = [];
  for (const entry of content) {
    if (entry.type === "content" && entry.block.type === "text") texts.push(displayText(entry.block.text));
  }
  return texts;
}

/** The first non-blank line of the text content that is not a code fence. */
export function firstTextLine(content: readonly ToolContent[]): string {
  for (const text of textsOf(content)) {
    for (const line of text.split("\n")) {
      const trimmed = line.trim();
      if (trimmed !== "" && !trimmed.startsWith("```")) return trimmed;
    }
  }
  return "";
}
