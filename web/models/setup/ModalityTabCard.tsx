// One modality tab of the Models screen for this device.
import { modalityLabel, resultUnit } from "@/core/display/vocabulary";
import { useAppStore } from "@/core/store";
import { TitledSectionCard } from "@/core/ui/titled-section-card";
import { LlmModalitySetupCard } from "./LlmModalitySetupCard";
import { ModalitySetupSection } from "./ModalitySetupSection";
import { thisDeviceMachine } from "./SetupMachine";

const subtitles: Record<string, string> = {
  chat: "The model your devices chat with. Serving replaces the previous chat model.",
  coding: "Completes code for your editor plugins. Serves beside the chat model — the two run together.",
  image: "Images and video share one engine on this machine — serving one replaces the other.",
  video: "Images and video share one engine on this machine — serving one replaces the other.",
  voice: "Speaks for every device on your account — no GPU needed, voices run on the processor.",
  speechToText: "Turns speech into text for every device on your account — record or pick audio in the Transcribe tab.",
};

export const isLlmModality = (modality: string) => modality === "chat" || modality === "coding";

export function ModalityTabCard({ modality }: { modality: string }) {
  const machine = useAppStore(thisDeviceMachine);
  return (
    <TitledSectionCard title={`${modalityLabel(modality)} on this machine`} subtitle={subtitles[modality]}>
      {machine.setup === null ? (
        <div className="text-[13px] text-text-faint">Looking at this machine…</div>
      ) : isLlmModality(modality) ? (
        <LlmModalitySetupCard machine={machine} modality={modality} />
      ) : (
        <ModalitySetupSection machine={machine} modality={modality} resultUnit={resultUnit(modality)} />
      )}
    </TitledSectionCard>
  );
}
