// Who a device can be shared with, how a grant names its subject, and the grant a form makes.
import {
  FOLDER_PERMISSIONS,
  type AccessChange,
  type AccessDevice,
  type AccessGrant,
  type AccessRolePreset,
  type AccessSpace,
} from "@/core/records/access";

export interface SubjectOption {
  value: string;
  label: string;
}

const everyoneIn = (name: string) => `Everyone in ${name}`;

export function subjectOptions(device: AccessDevice, spaces: readonly AccessSpace[]): SubjectOption[] {
  if (!device.personal) {
    const own = spaces.find((space) => space.spaceId === device.spaceId);
    return [
      { value: `space:${device.spaceId ?? ""}`, label: everyoneIn(device.spaceName ?? "") },
      ...(own?.members ?? [])
        .filter((member) => member.role === "member")
        .map((member) => ({ value: `person:${member.userId}`, label: member.name })),
    ];
  }
  // Each person once, where first met; the name last seen for them.
  const people = new Map<string, string>();
  for (const space of spaces) for (const member of space.members) people.set(member.userId, member.name);
  return [
    ...[...people].map(([userId, name]) => ({ value: `person:${userId}`, label: name })),
    ...spaces
      .filter((space) => space.rules?.membersMayShare === true)
      .map((space) => ({ value: `space:${space.spaceId}`, label: everyoneIn(space.name) })),
  ];
}

export function grantSubjectName(kind: string, id: string, spaces: readonly AccessSpace[]): string {
  if (kind === "space") return everyoneIn(spaces.find((space) => space.spaceId === id)?.name ?? "a space");
  for (const space of spaces) {
    const member = space.members.find((candidate) => candidate.userId === id);
    if (member) return member.name || "someone";
  }
  return "someone";
}

/** What a grant gives, then its end in the user's local format when it has a readable one. */
export function grantDetails(grant: AccessGrant): string {
  const what = grant.resource
    ? `${grant.resource.kind} ${grant.resource.name}`
    : (Array.isArray(grant.permissions) ? grant.permissions : []).join(", ");
  const until = grant.expiresAt ? new Date(grant.expiresAt) : null;
  return until && !Number.isNaN(until.getTime()) ? `${what} · until ${until.toLocaleString()}` : what;
}

export interface GrantForm {
  subject: string;
  preset: AccessRolePreset;
  folder: string;
  /** A local date-and-time input's value ("2026-12-24T18:00"), or empty. */
  expiry: string;
}

/** The grant a filled form sends; null while no subject is chosen. */
export function grantChange(nodeId: string, form: GrantForm): AccessChange | null {
  const split = form.subject.indexOf(":");
  if (split < 0) return null;
  // Split at the first ":" only: an identifier may hold more.
  const subject = { kind: form.subject.slice(0, split), id: form.subject.slice(split + 1) };
  const folder = form.folder.trim();
  const expires = form.expiry === "" ? null : new Date(form.expiry);
  const expiresAt = expires && !Number.isNaN(expires.getTime()) ? expires.toISOString() : null;
  return folder !== ""
    ? { action: "grant", nodeId, subject, permissions: [...FOLDER_PERMISSIONS], resource: { kind: "folder", name: folder }, expiresAt }
    : { action: "grant", nodeId, subject, preset: form.preset, expiresAt };
}
