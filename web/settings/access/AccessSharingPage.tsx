// "Access & sharing": who may use this device, then what it offers the user's other devices.
import { SpacesAccessSection } from "./SpacesAccessSection";
import { SessionSharingSection } from "../sharing/SessionSharingSection";

export function AccessSharingPage() {
  return (
    <div className="flex flex-col gap-8">
      <SpacesAccessSection />
      <SessionSharingSection />
    </div>
  );
}
