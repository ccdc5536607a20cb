// Settings › User: the account, relay usage, updates, privacy, start at login, the
// applications menu, legal links and removing this device.
import { ScreenFrame } from "@/core/ui/screen-frame";
import { AccountCard } from "./AccountCard";
import { ApplicationsMenuCard } from "./ApplicationsMenuCard";
import { LegalCard } from "./LegalCard";
import { PrivacyCard } from "./PrivacyCard";
import { RelayUsageCard } from "./RelayUsageCard";
import { RemoveDeviceCard } from "./RemoveDeviceCard";
import { StartAtLoginCard } from "./StartAtLoginCard";
import { UpdatesCard } from "./UpdatesCard";

export function UserSettingsContent() {
  return (
    <div className="flex flex-col gap-5">
      <AccountCard />
      <RelayUsageCard />
      <UpdatesCard />
      <PrivacyCard />
      <StartAtLoginCard />
      <ApplicationsMenuCard />
      <LegalCard />
      <RemoveDeviceCard />
    </div>
  );
}

export function UserSettingsPage() {
  return (
    <ScreenFrame title="User">
      <UserSettingsContent />
    </ScreenFrame>
  );
}
