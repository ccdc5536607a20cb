// The first half of "Access & sharing": spaces this device uses, how it is shared, and grants.
import { AccessListCard } from "./AccessListCard";
import { AccessPanel } from "./AccessPanel";
import { SpacesInUseCard } from "./SpacesInUseCard";

export function SpacesAccessSection() {
  return (
    <div className="flex max-w-[48rem] flex-col gap-4">
      <SpacesInUseCard />
      <AccessListCard />
      <AccessPanel />
    </div>
  );
}
