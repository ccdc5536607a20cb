// The small client of the access cards and its four endpoints. Its failures carry the status and
// the parsed answer, since a 409 on a space change holds the sessions it would disconnect.
import type {
  AccessChange,
  AccessDevice,
  AccessListAnswer,
  AccessOverview,
  AccessSpace,
  SpaceInUse,
} from "@/core/records/access";
import { isRecord } from "@/core/records/decode";
import { isJsonObject } from "@/core/transport/errors";
import { jsonInit, readText, timedFetch } from "@/core/transport/timedFetch";
import { STANDARD_TIMEOUT_MS } from "@/core/transport/timeouts";

export class AccessRequestError extends Error {
  readonly status: number;
  readonly body: unknown;

  constructor(status: number, body: unknown) {
    const error = isJsonObject(body) ? body.error : undefined;
    super(typeof error === "string" ? error : `the device answered ${status}`);
    this.name = "AccessRequestError";
    this.status = status;
    this.body = body;
  }
}

/** The parsed answer; an empty body reads as an empty object. A 2xx body that is not JSON fails. */
export async function accessRequest(method: string, path: string, body?: unknown): Promise<unknown> {
  const { response, value: text } = await timedFetch(path, jsonInit(method, body), STANDARD_TIMEOUT_MS, readText);
  const ok = response.status >= 200 && response.status <= 299;
  let parsed: unknown = {};
  if (text !== "") {
    try {
      parsed = JSON.parse(text);
    } catch (error) {
      if (ok) throw error;
    }
  }
  if (!ok) throw new AccessRequestError(response.status, parsed);
  return parsed;
}

/** A list's entries that are objects; a list that is not one reads as empty. */
const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value.filter(isRecord) as T[]) : []);

const spacesOf = (answer: unknown): SpaceInUse[] =>
  listOf<SpaceInUse>(isJsonObject(answer) ? answer.spaces : undefined).map((space) => ({
    ...space,
    openSessions: listOf(space.openSessions),
  }));

export const apiGetSpacesInUse = async (): Promise<SpaceInUse[]> => spacesOf(await accessRequest("GET", "/api/spaces-in-use"));

export const apiSetSpaceInUse = async (user: string, inUse: boolean, confirm = false): Promise<SpaceInUse[]> =>
  spacesOf(await accessRequest("PUT", "/api/spaces-in-use", { user, inUse, confirm }));

/** Lists that are not lists read as empty and entries that are not objects are dropped, so one odd answer cannot break the page. */
export async function apiGetAccess(): Promise<AccessOverview> {
  const answer = await accessRequest("GET", "/api/access");
  const overview = isJsonObject(answer) ? answer : {};
  return {
    spaces: listOf<AccessSpace>(overview.spaces).map((space) => ({ ...space, members: listOf(space.members) })),
    devices: listOf<AccessDevice>(overview.devices).map((device) => ({ ...device, grants: listOf(device.grants) })),
  };
}

export const apiChangeAccess = async (change: AccessChange): Promise<void> => {
  await accessRequest("POST", "/api/access", change);
};

export const apiGetAccessList = async (): Promise<AccessListAnswer> =>
  (await accessRequest("GET", "/api/access-list")) as AccessListAnswer;
