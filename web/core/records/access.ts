// Spaces, the machines this device draws on, and who may use which device. Used as the daemon
// sends them: the access cards read only the fields below.

export interface OpenSpaceSession {
  title: string;
  agent: string;
  node: string;
}

export interface SpaceInUse {
  /** The space's account identifier: the key of a change. */
  user: string;
  name: string;
  devices: number;
  inUse: boolean;
  openSessions: OpenSpaceSession[];
}

export type SpaceRole = "owner" | "admin" | "member";

export interface SpaceMember {
  userId: string;
  name: string;
  role: SpaceRole;
}

export interface AccessSpace {
  spaceId: string;
  name: string;
  role: SpaceRole;
  rules: { defaultPreset: AccessRolePreset; membersMayShare: boolean };
  members: SpaceMember[];
}

export type MachinePrivacy = "open" | "private";

export interface AccessGrant {
  id: string;
  subjectKind: "person" | "space";
  subjectId: string;
  permissions: string[];
  resource: { kind: string; name: string } | null;
  expiresAt: string | null;
}

export interface AccessDevice {
  nodeId: string;
  name: string;
  personal: boolean;
  spaceId?: string;
  spaceName?: string;
  assignedUserId?: string | null;
  privacy?: MachinePrivacy;
  grants: AccessGrant[];
}

export interface AccessOverview {
  spaces: AccessSpace[];
  devices: AccessDevice[];
}

export interface AccessListAnswer {
  live: boolean;
  privacy: string;
  assignedTo: string;
  people?: number;
}

export type AccessRolePreset = "user" | "operator" | "developer" | "admin";

export const accessRolePresets: readonly { value: AccessRolePreset; label: string }[] = [
  { value: "user", label: "User: see it, use its models" },
  { value: "operator", label: "Operator: also manage models and agents" },
  { value: "developer", label: "Developer: also terminal, agents, folders, ports" },
  { value: "admin", label: "Admin: everything" },
];

export const FOLDER_PERMISSIONS = ["storage.read", "storage.write"] as const;

/** The four changes POST /api/access takes. */
export type AccessChange =
  | { action: "rules"; spaceId: string; defaultPreset: AccessRolePreset; membersMayShare: boolean }
  | { action: "machine"; spaceId: string; nodeId: string; assignedUserId: string | null; privacy: MachinePrivacy }
  | {
      action: "grant";
      nodeId: string;
      subject: { kind: string; id: string };
      preset?: AccessRolePreset;
      permissions?: string[];
      resource?: { kind: "folder"; name: string };
      expiresAt: string | null;
    }
  | { action: "revoke"; grantId: string };
