// Agent and terminal sessions on any device of the network: creating them, talking to them,
// their blobs and files, and this device's session policy.

import { sessionBinaryGet, sessionRequest, type BinaryAnswer } from "@/core/transport/apiClients";
import { asListAt, asNumber, asObject } from "@/core/records/decode";
import {
  decodeCreatedSession,
  decodePromptDelivery,
  decodeResumableSession,
  decodeSessionPolicy,
  decodeSessionsAnswer,
  markPrompted,
  type Approvals,
  type CreatedSession,
  type PromptDelivery,
  type ResumableSession,
  type SessionPolicy,
  type SessionsAnswer,
} from "@/core/records/sessions";
import { answered, segment, segments } from "./request";
import { bytesToBase64 } from "@/core/host/base64";

const BLOB_TIMEOUT_MS = 60_000;
const FILE_TIMEOUT_MS = 120_000;
const SLOW_READ_TIMEOUT_MS = 60_000;
const CLONE_TIMEOUT_MS = 660_000;
const MODEL_START_TIMEOUT_MS = 480_000;

/** "/api/sessions/{node}/{id}" followed by `rest`. */
export const sessionPath = (node: string, id: string, rest = "") => segments("/api/sessions", node, id) + rest;

export const apiListSessions = async (): Promise<SessionsAnswer> =>
  decodeSessionsAnswer(await sessionRequest("GET", "/api/sessions"));

export interface NewSession {
  /** "local" names this device. */
  node: string;
  kind: "agent" | "terminal";
  agent: string;
  workspace: string;
  /** Only when a repository is cloned. */
  cloneUrl?: string;
  /** Absent when the device's default applies. */
  approvals?: Approvals;
  model?: string;
  /** The `acpSessionId` of a resumable session. */
  resume?: string;
}

/**
 * Cloning and starting a model happen before the daemon answers, so each widens the time-out;
 * `startsModel` says that the session's model must be started first.
 */
export async function apiCreateSession(session: NewSession, startsModel = false): Promise<CreatedSession> {
  const cloneUrl = session.cloneUrl?.trim() ?? "";
  const model = session.agent === "shell" ? "" : (session.model ?? "");
  const body = {
    node: session.node,
    kind: session.kind,
    agent: session.agent,
    workspace: session.workspace,
    ...(cloneUrl === "" ? {} : { cloneUrl }),
    ...(session.approvals === undefined ? {} : { approvals: session.approvals }),
    ...(model === "" ? {} : { model }),
    ...(session.resume ? { resume: session.resume } : {}),
    columns: 120,
    rows: 36,
  };
  const timeout = (cloneUrl === "" ? 0 : CLONE_TIMEOUT_MS) + (startsModel ? MODEL_START_TIMEOUT_MS : 0);
  return decodeCreatedSession(await sessionRequest("POST", "/api/sessions", body, timeout || undefined), session.node);
}

/** The session counts as prompted from this window even when the request then fails. */
export async function apiSendPrompt(
  node: string,
  id: string,
  text: string,
  blocks: readonly unknown[] = [],
): Promise<PromptDelivery> {
  markPrompted(node, id);
  const body = blocks.length === 0 ? { text } : { text, blocks };
  return decodePromptDelivery(await sessionRequest("POST", sessionPath(node, id, "/prompt"), body));
}

export const apiSendTerminalInput = async (node: string, id: string, data: Uint8Array): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/input"), { data: bytesToBase64(data) }));

export const apiResizeTerminal = async (node: string, id: string, columns: number, rows: number): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/resize"), { columns, rows }));

export const apiSetSessionConfig = async (node: string, id: string, configId: string, value: unknown): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/config"), { configId, value }));

export const apiSetSessionMode = async (node: string, id: string, modeId: string): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/mode"), { modeId }));

export type ElicitationAction = "accept" | "decline" | "cancel";

/** The form's values travel only with "accept". */
export async function apiAnswerElicitation(
  node: string,
  id: string,
  request: string,
  action: ElicitationAction,
  content?: Record<string, unknown>,
): Promise<void> {
  const body = action === "accept" && content !== undefined ? { request, action, content } : { request, action };
  return answered(sessionRequest("POST", sessionPath(node, id, "/elicitation"), body));
}

export const apiAnswerPermission = async (node: string, id: string, request: string, option: string): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/permission"), { request, option }));

export const apiCancelTurn = async (node: string, id: string): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/cancel"), {}));

export const apiRemoveQueuedPrompt = async (node: string, id: string, item: string): Promise<void> =>
  answered(sessionRequest("DELETE", sessionPath(node, id, `/queue/${segment(item)}`)));

export const apiEndSession = async (node: string, id: string): Promise<void> =>
  answered(sessionRequest("DELETE", sessionPath(node, id)));

export const apiForgetSession = async (node: string, id: string): Promise<void> =>
  answered(sessionRequest("POST", sessionPath(node, id, "/forget"), {}));

/** How many sessions were ended. */
export const apiTerminateAllSessions = async (): Promise<number> =>
  asNumber(asObject(await sessionRequest("POST", "/api/sessions/terminate-all", {})).terminated);

/** The whole policy is sent; keys the decoder does not name are therefore not sent back. */
export const apiSavePolicy = async (policy: SessionPolicy): Promise<SessionPolicy> =>
  decodeSessionPolicy(await sessionRequest("PUT", "/api/sessions/policy", policy));

export const apiGetBlob = async (node: string, id: string, blob: string): Promise<BinaryAnswer> =>
  sessionBinaryGet(sessionPath(node, id, `/blobs/${segment(blob)}`), BLOB_TIMEOUT_MS);

/** A blob read as UTF-8 text; invalid sequences become replacement characters. */
export const apiGetTextBlob = async (node: string, id: string, blob: string): Promise<string> =>
  new TextDecoder("utf-8").decode((await apiGetBlob(node, id, blob)).bytes);

export const apiGetSessionFile = async (node: string, id: string, path: string): Promise<BinaryAnswer> =>
  sessionBinaryGet(sessionPath(node, id, `/file?path=${encodeURIComponent(path)}`), FILE_TIMEOUT_MS);

export const apiListResumable = async (node: string, agent: string, workspace: string): Promise<ResumableSession[]> => {
  const query = `?agent=${encodeURIComponent(agent)}&workspace=${encodeURIComponent(workspace)}`;
  const answer = await sessionRequest("GET", `${segments("/api/sessions", node)}/resumable${query}`, undefined, SLOW_READ_TIMEOUT_MS);
  return asListAt(answer, "sessions", decodeResumableSession);
};
