// The rules of a space the user runs: the role members start as, and whether they may share.
import { useState } from "react";
import { accessRolePresets, type AccessChange, type AccessSpace } from "@/core/records/access";
import { Button } from "@/core/ui/button";
import { Checkbox } from "@/core/ui/checkbox";
import { hasOption } from "@/core/ui/native-select";
import { AccessCard, SmallSelect } from "./AccessCard";

const memberPresets = accessRolePresets.filter((preset) => preset.value !== "admin");

export function SpaceRulesCard({ space, change }: { space: AccessSpace; change: (body: AccessChange) => void }) {
  // Starts from the rules first shown; a reload does not reset what the user is choosing.
  const [preset, setPreset] = useState(space.rules?.defaultPreset ?? "user");
  const [mayShare, setMayShare] = useState(space.rules?.membersMayShare === true);
  return (
    <AccessCard
      title={`What members of ${space.name} can do`}
      description="Admins hold everything on the space’s machines. Nobody reaches a member’s own device unless that member shares it."
    >
      <div className="flex items-center gap-2 text-[13px]">
        Members start as
        <SmallSelect label="Members start as" value={preset} options={memberPresets} onChange={setPreset} />
      </div>
      <label className="flex items-center gap-2.5 text-[13px]">
        <Checkbox checked={mayShare} onCheckedChange={(ticked) => setMayShare(ticked === true)} />
        Members may share their own devices with the whole space
      </label>
      <div>
        {/* A preset members cannot start as ("admin", or one this page does not know) is not offered, so not sent. */}
        <Button
          size="sm"
          disabled={!hasOption(memberPresets, preset)}
          onClick={() =>
            change({ action: "rules", spaceId: space.spaceId, defaultPreset: preset, membersMayShare: mayShare })
          }
        >
          Save
        </Button>
      </div>
    </AccessCard>
  );
}
