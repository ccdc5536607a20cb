// One device: who it is assigned to (a space's machine), its grants, and a form to give another.
import { useState } from "react";
import {
  accessRolePresets,
  type AccessChange,
  type AccessDevice,
  type AccessRolePreset,
  type AccessSpace,
  type MachinePrivacy,
} from "@/core/records/access";
import { Button } from "@/core/ui/button";
import { Input } from "@/core/ui/input";
import { hasOption } from "@/core/ui/native-select";
import { AccessCard, SmallSelect } from "./AccessCard";
import { grantChange, grantDetails, grantSubjectName, subjectOptions } from "./grantSubjects";

const privacyOptions: readonly { value: MachinePrivacy; label: string }[] = [
  { value: "open", label: "Open to admins" },
  { value: "private", label: "Private to the person it is assigned to" },
];

interface Props {
  device: AccessDevice;
  spaces: readonly AccessSpace[];
  change: (body: AccessChange) => void;
}

export function DeviceSharingCard({ device, spaces, change }: Props) {
  const space = spaces.find((candidate) => candidate.spaceId === device.spaceId);
  const options = subjectOptions(device, spaces);
  const [subject, setSubject] = useState(options[0]?.value ?? "");
  const [preset, setPreset] = useState<AccessRolePreset>("user");
  const [folder, setFolder] = useState("");
  const [expiry, setExpiry] = useState("");
  const [assigned, setAssigned] = useState(device.assignedUserId ?? "");
  const [privacy, setPrivacy] = useState<MachinePrivacy>(device.privacy ?? "open");
  const assignees = space ? [{ value: "", label: "nobody" }, ...space.members.map((m) => ({ value: m.userId, label: m.name }))] : [];
  // A select shows no choice for a value it does not offer (a member who left, a privacy this
  // page does not know, a subject gone after a reload): such a value is never sent.
  const subjectChosen = hasOption(options, subject);
  const machineChosen = hasOption(assignees, assigned) && hasOption(privacyOptions, privacy);
  const grant = () => {
    const body = subjectChosen ? grantChange(device.nodeId, { subject, preset, folder, expiry }) : null;
    if (body) change(body);
  };

  return (
    <AccessCard
      title={device.name}
      description={device.personal ? "Your device: nobody reaches it unless you share it." : `${device.spaceName ?? ""}'s machine.`}
    >
      {!device.personal && space && (
        <div className="flex flex-wrap items-center gap-2 text-[13px]">
          Assigned to
          <SmallSelect
            label="Assigned to"
            value={assigned}
            options={assignees}
            onChange={setAssigned}
          />
          <SmallSelect label="Who may reach it" value={privacy} options={privacyOptions} onChange={setPrivacy} />
          <Button
            size="sm"
            variant="outline"
            disabled={!machineChosen}
            onClick={() =>
              change({ action: "machine", spaceId: space.spaceId, nodeId: device.nodeId, assignedUserId: assigned || null, privacy })
            }
          >
            Save
          </Button>
        </div>
      )}
      {device.grants.length > 0 && (
        <ul className="flex flex-col rounded-md border border-border" aria-label={`Grants on ${device.name}`}>
          {device.grants.map((entry) => (
            <li key={entry.id} className="flex items-center gap-2 border-b border-border px-3 py-1.5 text-[13px] last:border-b-0">
              <span className="min-w-0 flex-1 truncate">
                {grantSubjectName(entry.subjectKind, entry.subjectId, spaces)}
                <span className="text-text-muted"> · {grantDetails(entry)}</span>
              </span>
              <Button size="sm" variant="ghost" onClick={() => change({ action: "revoke", grantId: entry.id })}>
                Remove
              </Button>
            </li>
          ))}
        </ul>
      )}
      {options.length === 0 ? (
        <div className="text-xs text-text-muted">
          {device.personal
            ? "You can share a device with people you share a space with."
            : "Invite members to the space first."}
        </div>
      ) : (
        <div className="grid gap-2 sm:grid-cols-2">
          <SmallSelect label="Share with" value={subject} options={options} onChange={setSubject} />
          <SmallSelect label="Role" value={preset} options={accessRolePresets} onChange={setPreset} />
          <Input
            className="h-8 text-xs"
            placeholder="Only this folder (optional)"
            value={folder}
            onChange={(event) => setFolder(event.target.value)}
          />
          <Input
            className="h-8 text-xs"
            type="datetime-local"
            aria-label="Until"
            value={expiry}
            onChange={(event) => setExpiry(event.target.value)}
          />
          <Button size="sm" className="sm:col-span-2" disabled={!subjectChosen} onClick={grant}>
            {device.personal ? "Share" : "Give"}
          </Button>
        </div>
      )}
    </AccessCard>
  );
}
