// The "Cloud" tab of the models screen: the vendors whose models this device reaches with the
// user's key.
import { useAppStore } from "@/core/store";
import { CloudVendorCard } from "./CloudVendorCard";
import { useRuntimesLoaded } from "./useRuntimesLoaded";

export function CloudVendorsPanel() {
  const availability = useRuntimesLoaded();
  const runtimes = useAppStore((s) => s.runtimes);
  const vendors = runtimes.filter((r) => r.runtimeClass === "cloud");
  if (availability === "loading") return <p className="text-[13px] text-text-muted">Looking at this device…</p>;
  if (availability === "missing" || vendors.length === 0) {
    return <p className="text-[13px] text-text-muted">This device’s Tesselyn is older than cloud models — update it to add a key here.</p>;
  }
  return (
    <div className="flex flex-col gap-3">
      <p className="text-[13px] text-text-muted">
        Add a vendor’s key to use its models from every agent and from Chat, beside your own. The key stays on this
        device; your other devices reach its models through it.
      </p>
      {vendors.map((vendor) => (
        <CloudVendorCard key={vendor.name} runtime={vendor} />
      ))}
    </div>
  );
}
