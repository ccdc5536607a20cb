// One agent-protocol session update applied to the transcript.
import { displayText } from "./blob";
import { decodeContentBlock, decodeContentBlocks } from "./content";
import { asArray, asFields, asFinite, asText, has, type Fields } from "./decode";
import { mergeAgentChunk, mergeMessageChunk } from "./chunks";
import { decodeCommands, decodeConfigOptions } from "./sessionFacts";
import { appendItem, findLastItem, itemAt, removeItems, replaceItemAt, withFields, withSession } from "./state";
import { mergeToolCall } from "./toolCall";
import type { ConfigOption, Transcript } from "./types";

function textOfBlock(value: unknown): string {
  const block = decodeContentBlock(value);
  return block?.type === "text" ? displayText(block.text) : "";
}

function setMode(transcript: Transcript, update: Fields): Transcript {
  const modeId = asText(update.currentModeId) || asText(update.modeId);
  const configOptions = transcript.session.configOptions.map((option): ConfigOption =>
    option.category === "mode" && option.options.some((choice) => choice.value === modeId)
      ? { ...option, currentValue: modeId }
      : option,
  );
  const changed = configOptions.some((option, index) => option !== transcript.session.configOptions[index]);
  return withSession(transcript, {
    currentModeId: modeId,
    configOptions: changed ? configOptions : transcript.session.configOptions,
  });
}

function setUsage(transcript: Transcript, update: Fields): Transcript {
  const cost = asFields(update.cost);
  const amount = asFinite(cost.amount);
  return withSession(transcript, {
    usage: {
      used: asFinite(update.used) ?? 0,
      size: asFinite(update.size) ?? 0,
      cost: amount === null ? (transcript.session.usage?.cost ?? null) : { amount, currency: asText(cost.currency, "USD") },
    },
  });
}

function setTitle(transcript: Transcript, update: Fields): Transcript {
  if (!has(update, "title")) return transcript;
  const title = asText(update.title);
  // One adapter reports its internal session key as the title.
  if (title !== "" && title === asText(asFields(update._meta).sessionKey)) return transcript;
  return withSession(transcript, { title });
}

function setPlan(transcript: Transcript, update: Fields): Transcript {
  const entries = asArray(update.entries).map((element) => {
    const fields = asFields(element);
    return { content: asText(fields.content), status: asText(fields.status) };
  });
  const next = removeItems(withFields(transcript, { planUpdates: true }), (item) => item.kind === "plan");
  return entries.length === 0 ? next : appendItem(next, { kind: "plan", entries, source: "plan" });
}

function mergeCompaction(transcript: Transcript, type: string, update: Fields): Transcript {
  const id = asText(update.compactionId);
  const index = findLastItem(transcript, (item) => item.kind === "compaction" && item.id === id);
  const found = itemAt(transcript, index);
  const existing = found?.kind === "compaction" ? found : null;
  let summary = existing?.summary ?? "";
  if (type === "compaction_summary_chunk") summary += textOfBlock(update.content);
  if (type === "compaction_update" && Array.isArray(update.summary)) {
    summary = decodeContentBlocks(update.summary)
      .map((block) => (block.type === "text" ? displayText(block.text) : ""))
      .join("");
  }
  const status = asText(update.status, existing?.status ?? "in_progress");
  const item = { kind: "compaction" as const, id, status, summary, error: asText(update.error, existing?.error ?? "") };
  const next = index < 0 ? appendItem(transcript, item) : replaceItemAt(transcript, index, item);
  return withSession(next, { compacting: status === "in_progress" });
}

export function applySessionUpdate(transcript: Transcript, update: Fields): Transcript {
  const type = asText(update.sessionUpdate);
  switch (type) {
    case "available_commands_update":
      return withSession(transcript, { commands: decodeCommands(update.availableCommands) });
    case "config_option_update":
      return withSession(transcript, { configOptions: decodeConfigOptions(update.configOptions) });
    case "current_mode_update":
      return setMode(transcript, update);
    case "current_model_update":
      return withSession(transcript, {
        currentModelId: asText(update.currentModelId) || asText(update.modelId),
      });
    case "usage_update":
      return setUsage(transcript, update);
    case "session_info_update":
      return setTitle(transcript, update);
  }
  // A hidden replay repeats history the window already shows: only session facts apply.
  if (transcript.replay?.hidden === true) return transcript;
  switch (type) {
    case "user_message_chunk":
      return mergeMessageChunk(transcript, "user", update);
    case "agent_message_chunk":
      return mergeAgentChunk(transcript, update);
    case "agent_thought_chunk":
      return mergeMessageChunk(transcript, "thought", update);
    case "tool_call":
    case "tool_call_update":
      return mergeToolCall(transcript, update);
    case "plan":
      return setPlan(transcript, update);
    case "notice": {
      const text = decodeContentBlock(update.content)?.type === "text" ? textOfBlock(update.content) : asText(update.message);
      return appendItem(transcript, {
        kind: "notice",
        severity: asText(update.severity, "info"),
        title: asText(update.title),
        text,
      });
    }
    case "compaction_update":
    case "compaction_summary_chunk":
      return mergeCompaction(transcript, type, update);
    default:
      return transcript;
  }
}
