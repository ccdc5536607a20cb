// The voice to speak with, picked from the model's voices in a menu that opens upwards.
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/core/ui/dropdown-menu";

export function VoiceMenu({ voices, chosen, onChoose }: { voices: readonly string[]; chosen: string; onChoose: (voice: string) => void }) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger className="shrink-0 rounded-[10px] border border-border bg-surface px-3 py-[13px] text-[13px]">
        {chosen || "voice"} ▾
      </DropdownMenuTrigger>
      <DropdownMenuContent side="top" align="start" sideOffset={4}>
        {voices.map((voice) => (
          <DropdownMenuItem key={voice} onSelect={() => onChoose(voice)}>
            {voice}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
