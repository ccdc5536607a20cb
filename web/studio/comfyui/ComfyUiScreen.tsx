// The studio's ComfyUI page: its title over the panel that frames the interface.
import { ComfyUiPanel } from "./ComfyUiPanel";

export function ComfyUiScreen() {
  return (
    <div className="flex h-full min-h-0 flex-col">
      <h1 className="px-7 pt-6 pb-4 text-[20px] font-semibold">ComfyUI</h1>
      <ComfyUiPanel />
    </div>
  );
}
