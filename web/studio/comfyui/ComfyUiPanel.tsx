// The ComfyUI interface of this device or of another device of the account, in a frame. The
// panel only finds the interface and frames it; what happens inside belongs to ComfyUI.
import { Link } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { apiGetTunnels, apiOpenTunnel } from "@/core/api/tunnels";
import { errorMessageOr } from "@/core/display/errors";
import type { TunnelsOverview } from "@/core/records/tunnels";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { openUrl } from "@/core/host/opener";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/core/ui/select";
import { Spinner } from "@/core/ui/spinner";
import {
  cannotFrameText,
  COMFYUI_FORWARDABLE,
  comfyPlaces,
  forwardAddress,
  frameableAddress,
  noOverview,
  silentText,
  THIS_DEVICE,
  type ComfyPlace,
} from "./comfyPlaces";
import { useFrameReach } from "./useFrameReach";

/** The address of the chosen place: this device's at once, another's once its forward is open. */
function useComfyAddress(chosen: ComfyPlace | null) {
  const [address, setAddress] = useState("");
  const [error, setError] = useState("");
  const choice = useRef(0);
  const node = chosen?.node ?? null;
  const localUrl = chosen?.localUrl ?? "";

  useEffect(() => {
    const ticket = ++choice.current;
    setAddress("");
    setError("");
    if (node === null) return;
    if (node === THIS_DEVICE) {
      setAddress(localUrl);
      return;
    }
    // The forward stays open: the daemon closes it once it has been idle for a while.
    apiOpenTunnel(node, COMFYUI_FORWARDABLE).then(
      (forward) => {
        if (ticket === choice.current) setAddress(forwardAddress(forward));
      },
      (failure: unknown) => {
        if (ticket === choice.current) setError(errorMessageOr(failure, "could not open a forward to ComfyUI"));
      },
    );
    return () => void (choice.current += 1);
  }, [node, localUrl]);

  return { address, error };
}

function NoComfyUi() {
  const openDevices = useAppStore((s) => s.openDevices);
  return (
    <div className="flex flex-col items-start gap-3 px-7 text-[13px] text-text-muted">
      <p>
        None of your devices runs ComfyUI yet. Install it on a device with a good graphics card from Settings › Runtimes, and
        switch on “Let my other devices open its web interface” there to open it from the others.
      </p>
      <Button variant="outline" size="sm" onClick={() => openDevices("runtimes")}>
        Open Runtimes
      </Button>
    </div>
  );
}

export function ComfyUiPanel() {
  const runtimes = useAppStore((s) => s.runtimes);
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const hostname = useAppStore((s) => s.status?.hostname ?? "");
  const [overview, setOverview] = useState<TunnelsOverview | null>(null);
  const [picked, setPicked] = useState<string | null>(null);

  useEffect(() => {
    let shown = true;
    void loadRuntimes();
    apiGetTunnels().then(
      (answer) => shown && setOverview(answer),
      () => shown && setOverview(noOverview),
    );
    return () => void (shown = false);
  }, [loadRuntimes]);

  const places = useMemo(() => comfyPlaces(runtimes, overview ?? noOverview, hostname), [runtimes, overview, hostname]);
  const chosen = places.find((place) => place.node === picked) ?? places[0] ?? null;
  const { address, error } = useComfyAddress(overview === null ? null : chosen);
  // Only an address the frame may show is asked about.
  const { reach, frameKey, frameLoaded } = useFrameReach(frameableAddress(address) ? address : "");

  if (overview === null) return <div className="px-7 text-[13px] text-text-muted">Looking for ComfyUI on your devices…</div>;
  if (chosen === null) return <NoComfyUi />;

  const framed = address !== "" && frameableAddress(address);
  let shownError = error;
  if (shownError === "" && address !== "") {
    if (!framed) shownError = cannotFrameText(address);
    else if (reach === "silent") shownError = silentText(address);
  }
  return (
    <div className="flex min-h-0 flex-1 flex-col" data-testid="comfyui-panel">
      <div className="flex items-center gap-3 px-7 pb-3">
        <Select value={chosen.node} onValueChange={setPicked}>
          <SelectTrigger size="sm" aria-label="Device" className="w-64">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {places.map((place) => (
              <SelectItem key={place.node} value={place.node}>
                {place.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Button variant="outline" size="sm" disabled={address === ""} onClick={() => void openUrl(address)}>
          <Link /> Open in browser
        </Button>
        {shownError !== "" && <span className="text-[12px] text-[#F87171]" role="alert">{shownError}</span>}
      </div>
      <div className="relative min-h-0 flex-1 border-t border-border">
        {framed && (
          <iframe
            key={frameKey}
            title="ComfyUI"
            src={address}
            onLoad={frameLoaded}
            className="absolute inset-0 size-full border-0 bg-background"
          />
        )}
        {address === "" && error === "" && (
          <div className="flex h-full items-center justify-center gap-1 text-[13px] text-text-muted">
            <Spinner /> Connecting to ComfyUI…
          </div>
        )}
      </div>
    </div>
  );
}
