// The transcript of one agent session: what the reducer folds out of the session's event
// stream. Every value here is treated as immutable; the reducer copies, never mutates.

/** A large payload that the daemon keeps to itself; the whole of it is fetched on demand. */
export interface BlobReference {
  readonly tesselynBlob: string;
  readonly bytes: number;
  readonly preview: string;
}

export type TextOrBlob = string | BlobReference;

export type ContentBlock =
  | { readonly type: "text"; readonly text: TextOrBlob }
  | { readonly type: "image"; readonly mimeType: string; readonly data: TextOrBlob; readonly uri: string }
  | { readonly type: "audio"; readonly mimeType: string; readonly data: TextOrBlob }
  | {
      readonly type: "resource_link";
      readonly uri: string;
      readonly name: string;
      readonly title: string;
      readonly description: string;
      readonly mimeType: string;
      readonly size: number | null;
    }
  | {
      readonly type: "resource";
      readonly uri: string;
      readonly mimeType: string;
      readonly text: TextOrBlob | null;
      readonly blob: TextOrBlob | null;
    };

export interface DiffEntry {
  readonly type: "diff";
  readonly path: string;
  readonly oldText: TextOrBlob | null;
  readonly newText: TextOrBlob;
}

export type ToolContent =
  | { readonly type: "content"; readonly block: ContentBlock }
  | DiffEntry
  | { readonly type: "terminal"; readonly terminalId: string };

export interface Location {
  readonly path: string;
  readonly line: number | null;
}

export type ToolStatus = "pending" | "in_progress" | "completed" | "failed" | "cancelled";

export interface ToolTerminal {
  readonly terminalId: string;
  readonly cwd: string;
  readonly output: string;
  readonly truncated: boolean;
  readonly outputBlob: BlobReference | null;
  readonly exited: boolean;
  readonly exitCode: number | null;
  readonly signal: string;
}

export interface ToolCallItem {
  readonly kind: "tool";
  readonly key: string;
  readonly id: string;
  readonly name: string;
  readonly title: string;
  readonly toolKind: string;
  readonly status: ToolStatus;
  readonly locations: readonly Location[];
  readonly rawInput: unknown;
  readonly rawOutput: unknown;
  readonly content: readonly ToolContent[];
  readonly terminal: ToolTerminal | null;
  readonly parentToolCallId: string;
  readonly tesselynTool: string;
  readonly detail: string;
  readonly path: string;
  readonly command: string;
  readonly subagent: string;
}

export interface PlanEntry {
  readonly content: string;
  readonly status: string;
}

export interface PermissionOption {
  readonly optionId: string;
  readonly name: string;
  readonly kind: string;
}

export type ElicitationFieldType = "string" | "enum" | "number" | "integer" | "boolean" | "multiselect";

export interface ElicitationField {
  readonly name: string;
  readonly title: string;
  readonly description: string;
  readonly type: ElicitationFieldType;
  readonly required: boolean;
  readonly default: string | number | boolean | readonly string[] | null;
  readonly options: readonly { readonly value: string; readonly title: string }[];
  readonly minimum: number | null;
  readonly maximum: number | null;
  readonly minLength: number | null;
  readonly maxLength: number | null;
  readonly minItems: number | null;
  readonly maxItems: number | null;
  readonly pattern: string;
  readonly format: string;
}

export type UserSource = "prompt" | "agent" | "replay";

export type TranscriptItem =
  | {
      readonly kind: "user";
      readonly key: string;
      readonly text: string;
      readonly by: string;
      readonly blocks: readonly ContentBlock[];
      readonly messageId: string;
      readonly source: UserSource;
    }
  | {
      readonly kind: "agent";
      readonly key: string;
      readonly text: string;
      readonly blocks: readonly ContentBlock[];
      readonly messageId: string;
    }
  | { readonly kind: "thought"; readonly key: string; readonly text: string; readonly messageId: string }
  | ToolCallItem
  | {
      readonly kind: "plan";
      readonly key: string;
      readonly entries: readonly PlanEntry[];
      readonly source: "plan" | "todos";
    }
  | {
      readonly kind: "permission";
      readonly key: string;
      readonly request: string;
      readonly title: string;
      readonly toolCallId: string;
      readonly detail: string;
      readonly diffs: readonly DiffEntry[];
      readonly patch: string;
      readonly command: string;
      readonly plan: string;
      readonly content: readonly ToolContent[];
      readonly rawInput: unknown;
      readonly options: readonly PermissionOption[];
      readonly resolved: { readonly option: string; readonly by: string; readonly cancelled: boolean } | null;
    }
  | {
      readonly kind: "elicitation";
      readonly key: string;
      readonly request: string;
      readonly message: string;
      readonly mode: string;
      readonly fields: readonly ElicitationField[];
      readonly url: string;
      readonly resolved: {
        readonly action: string;
        readonly content: Readonly<Record<string, unknown>> | null;
        readonly by: string;
        readonly cancelled: boolean;
      } | null;
    }
  | { readonly kind: "notice"; readonly key: string; readonly severity: string; readonly title: string; readonly text: string }
  | { readonly kind: "error"; readonly key: string; readonly message: string }
  | { readonly kind: "turn"; readonly key: string; readonly stopReason: string }
  | { readonly kind: "replay"; readonly key: string; readonly phase: "start" | "end"; readonly hidden: boolean }
  | {
      readonly kind: "compaction";
      readonly key: string;
      readonly id: string;
      readonly status: string;
      readonly summary: string;
      readonly error: string;
    };

export type ItemKind = TranscriptItem["kind"];

/** An item of the given kind, as it is handed to the append helper (the key is assigned there). */
export type NewItem = TranscriptItem extends infer I ? (I extends TranscriptItem ? Omit<I, "key"> : never) : never;

export interface AgentInfo {
  readonly name: string;
  readonly title: string;
  readonly version: string;
}

export interface AgentCapabilities {
  readonly image: boolean;
  readonly embeddedContext: boolean;
}

export interface ConfigChoice {
  readonly value: string;
  readonly name: string;
  readonly description: string;
  readonly group: string;
}

export interface ConfigOption {
  readonly id: string;
  readonly name: string;
  readonly description: string;
  readonly category: string;
  readonly type: string;
  readonly currentValue: string | boolean | null;
  readonly options: readonly ConfigChoice[];
}

export interface SessionMode {
  readonly id: string;
  readonly name: string;
  readonly description: string;
}

export interface SessionModel {
  readonly modelId: string;
  readonly name: string;
  readonly description: string;
}

export interface SessionCommand {
  readonly name: string;
  readonly description: string;
  readonly hint: string;
}

export interface SessionUsage {
  readonly used: number;
  readonly size: number;
  readonly cost: { readonly amount: number; readonly currency: string } | null;
}

export interface QueuedPrompt {
  readonly id: string;
  readonly text: string;
  readonly by: string;
  readonly blocks: readonly ContentBlock[];
}

export interface SessionFacts {
  readonly agentInfo: AgentInfo | null;
  readonly capabilities: AgentCapabilities | null;
  readonly configOptions: readonly ConfigOption[];
  readonly modes: readonly SessionMode[];
  readonly currentModeId: string;
  readonly models: readonly SessionModel[];
  readonly currentModelId: string;
  readonly commands: readonly SessionCommand[];
  readonly usage: SessionUsage | null;
  readonly title: string;
  readonly compacting: boolean;
  readonly queued: readonly QueuedPrompt[];
  readonly pendingPermissions: readonly string[];
  readonly pendingElicitations: readonly string[];
}

export interface Transcript {
  readonly items: readonly TranscriptItem[];
  readonly session: SessionFacts;
  readonly working: boolean;
  readonly added: number;
  readonly sequence: number;
  readonly replay: { readonly hidden: boolean } | null;
  readonly planUpdates: boolean;
  readonly todoTools: readonly string[];
  readonly prelude: string;
}
