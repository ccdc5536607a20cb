// The Models screen: the fleet's model directory, this device's models, and cloud vendors.
import { useState } from "react";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { CloudVendorsPanel } from "../runtimes/CloudVendorsPanel";
import { ModelDirectoryTable } from "./ModelDirectoryTable";
import { ThisDeviceModelsTab } from "./ThisDeviceModelsTab";

const tabs = [
  { value: "fleet", label: "Your devices" },
  { value: "device", label: "This device" },
  { value: "cloud", label: "Cloud" },
];

export function ModelsScreen() {
  const [tab, setTab] = useState("fleet");
  return (
    <ScreenFrame
      title="Models"
      description="Every model on your devices, by the name any agent can use."
      tabs={tabs}
      selectedTab={tab}
      onSelectTab={setTab}
    >
      {tab === "fleet" && <ModelDirectoryTable />}
      {tab === "device" && <ThisDeviceModelsTab />}
      {tab === "cloud" && <CloudVendorsPanel />}
    </ScreenFrame>
  );
}
