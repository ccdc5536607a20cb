// Spaces this device uses, the access overview and its four changes, as a daemon with one space
// the user administers, a space machine and a personal device holds them.
import type { AccessDevice, AccessGrant, AccessListAnswer, AccessSpace, SpaceInUse } from "@/core/records/access";
import { bodyJson, json, type RouteTable } from "../route";
import type { Standin } from "../server";

export interface AccessFixtures {
  spacesInUse: SpaceInUse[];
  spaces: AccessSpace[];
  devices: AccessDevice[];
  accessList: AccessListAnswer;
}

export function initialAccess(): AccessFixtures {
  return {
    spacesInUse: [
      { user: "acme", name: "Acme", devices: 3, inUse: true, openSessions: [{ title: "Fix the build", agent: "codex", node: "build-01" }] },
      { user: "home-lab", name: "", devices: 1, inUse: false, openSessions: [] },
    ],
    spaces: [
      {
        spaceId: "acme",
        name: "Acme",
        role: "admin",
        rules: { defaultPreset: "user", membersMayShare: true },
        members: [
          { userId: "u-ana", name: "Ana", role: "admin" },
          { userId: "u-bo", name: "Bo", role: "member" },
        ],
      },
    ],
    devices: [
      { nodeId: "n-laptop", name: "laptop", personal: true, grants: [] },
      {
        nodeId: "n-build",
        name: "build-01",
        personal: false,
        spaceId: "acme",
        spaceName: "Acme",
        assignedUserId: null,
        privacy: "open",
        grants: [],
      },
    ],
    accessList: { live: true, privacy: "", assignedTo: "", people: 2 },
  };
}

const held = new WeakMap<Standin, AccessFixtures>();

/** The access state of one stand-in; tests change it directly. */
export function accessFixtures(daemon: Standin): AccessFixtures {
  let fixtures = held.get(daemon);
  if (!fixtures) held.set(daemon, (fixtures = initialAccess()));
  return fixtures;
}

let grantCount = 0;

export const accessRoutes: RouteTable = [
  { method: "GET", path: "/api/spaces-in-use", handle: ({ daemon }) => json({ spaces: accessFixtures(daemon).spacesInUse }) },
  {
    method: "PUT",
    path: "/api/spaces-in-use",
    handle: (context) => {
      const { user, inUse, confirm } = bodyJson(context);
      const fixtures = accessFixtures(context.daemon);
      const space = fixtures.spacesInUse.find((entry) => entry.user === user);
      if (!space) return json({ error: `you are not in ${String(user)}` }, 404);
      if (inUse === false && space.openSessions.length > 0 && confirm !== true) {
        return json({ error: "open sessions would be disconnected", openSessions: space.openSessions }, 409);
      }
      space.inUse = inUse === true;
      if (!space.inUse) space.openSessions = [];
      return json({ spaces: fixtures.spacesInUse });
    },
  },
  {
    method: "GET",
    path: "/api/access",
    handle: ({ daemon }) => json({ spaces: accessFixtures(daemon).spaces, devices: accessFixtures(daemon).devices }),
  },
  { method: "GET", path: "/api/access-list", handle: ({ daemon }) => json(accessFixtures(daemon).accessList) },
  {
    method: "POST",
    path: "/api/access",
    handle: (context) => {
      const body = bodyJson(context);
      const fixtures = accessFixtures(context.daemon);
      const device = fixtures.devices.find((entry) => entry.nodeId === body.nodeId);
      switch (body.action) {
        case "rules": {
          const space = fixtures.spaces.find((entry) => entry.spaceId === body.spaceId);
          if (!space) return json({ error: "no such space" }, 404);
          if (space.role === "member") return json({ error: "only the space's admins change its rules" }, 403);
          space.rules = { defaultPreset: body.defaultPreset as AccessSpace["rules"]["defaultPreset"], membersMayShare: body.membersMayShare === true };
          return json({ ok: true });
        }
        case "machine": {
          if (!device || device.personal) return json({ error: "not a machine of that space" }, 400);
          device.assignedUserId = typeof body.assignedUserId === "string" ? body.assignedUserId : null;
          device.privacy = body.privacy === "private" ? "private" : "open";
          return json({ ok: true });
        }
        case "grant": {
          if (!device) return json({ error: "no such device" }, 404);
          const subject = body.subject as { kind?: string; id?: string } | undefined;
          if (!subject?.kind || !subject.id) return json({ error: "a grant needs a subject" }, 400);
          const resource = body.resource as AccessGrant["resource"] | undefined;
          device.grants.push({
            id: `g-${++grantCount}`,
            subjectKind: subject.kind === "space" ? "space" : "person",
            subjectId: subject.id,
            permissions: Array.isArray(body.permissions) ? (body.permissions as string[]) : [String(body.preset)],
            resource: resource ?? null,
            expiresAt: typeof body.expiresAt === "string" ? body.expiresAt : null,
          });
          return json({ ok: true });
        }
        case "revoke": {
          for (const entry of fixtures.devices) entry.grants = entry.grants.filter((grant) => grant.id !== body.grantId);
          return json({ ok: true });
        }
        default:
          return json({ error: "unknown action" }, 400);
      }
    },
  },
];
