// What the set-up widgets read and call: one machine's set-up answer, downloads, runners and
// disk, with its set-up actions. This device's machine comes from the store; another device's is
// its manager.
import type { Downloads, InstalledModels } from "@/core/records/downloads";
import type { ChatModelOption, HardwareProfile, MediaModelOption, ModalitySetup, Runner, SetupAnswer } from "@/core/records/setup";
import type { AppState } from "@/core/store";
import type { OnError } from "@/core/store/callbacks";

export interface SetupMachine {
  setup: SetupAnswer | null;
  downloads: Downloads | null;
  runners: Runner[];
  inventory: InstalledModels;
  chosenSetupModels: Record<string, string>;
  /** `onError` hears a start the machine refuses; another device shows that at its panel's top instead. */
  beginModalitySetup: (modality: string, model?: string, onError?: OnError) => Promise<void>;
  downloadModel: (modality: string, model: string, onError?: OnError) => Promise<void>;
  cancelDownload: (modality: string, model: string, onError?: OnError) => Promise<void>;
  dismissDownloads: (modality: string) => Promise<void>;
  stopServing: (modality: string, onError?: OnError) => Promise<void>;
  dismissSetup: (modality: string) => Promise<void>;
  watchModalitySetup: (modality: string) => Promise<void>;
}

type MachineInputs = [
  AppState["setup"],
  AppState["downloads"],
  AppState["runners"],
  AppState["installedModels"],
  AppState["installedGroups"],
  AppState["ungroupedModels"],
  AppState["chosenSetupModels"],
];

let lastInputs: MachineInputs | null = null;
let lastMachine: SetupMachine | null = null;

/** This device as a machine; the same object until one of its members changes. */
export function thisDeviceMachine(state: AppState): SetupMachine {
  const inputs: MachineInputs = [
    state.setup,
    state.downloads,
    state.runners,
    state.installedModels,
    state.installedGroups,
    state.ungroupedModels,
    state.chosenSetupModels,
  ];
  if (lastMachine && lastInputs && inputs.every((value, index) => value === lastInputs![index])) return lastMachine;
  lastInputs = inputs;
  lastMachine = {
    setup: state.setup,
    downloads: state.downloads,
    runners: state.runners,
    inventory: { models: state.installedModels, groups: state.installedGroups, ungrouped: state.ungroupedModels },
    chosenSetupModels: state.chosenSetupModels,
    beginModalitySetup: state.beginModalitySetup,
    downloadModel: state.downloadModel,
    cancelDownload: state.cancelDownload,
    dismissDownloads: state.dismissDownloads,
    stopServing: state.stopServing,
    dismissSetup: state.dismissSetup,
    watchModalitySetup: state.watchModalitySetup,
  };
  return lastMachine;
}

/** The set-up record of a modality; video shares the image engine. */
export function modalitySetupOf(answer: SetupAnswer, modality: string): ModalitySetup | null {
  switch (modality) {
    case "chat":
      return answer.chat;
    case "coding":
      return answer.coding;
    case "image":
    case "video":
      return answer.image;
    case "3d":
      return answer.threeDimensional;
    case "music":
      return answer.music;
    case "voice":
      return answer.voice;
    case "speechToText":
      return answer.speechToText;
    default:
      return null;
  }
}

export function llmOptionsOf(hardware: HardwareProfile, modality: string): ChatModelOption[] {
  return modality === "coding" ? hardware.codingOptions : hardware.chatOptions;
}

export function mediaOptionsOf(hardware: HardwareProfile, modality: string): MediaModelOption[] {
  switch (modality) {
    case "image":
      return hardware.imageOptions;
    case "video":
      return hardware.videoOptions;
    case "3d":
      return hardware.threeDimensionalOptions;
    case "music":
      return hardware.musicOptions;
    case "voice":
      return hardware.voiceOptions;
    case "speechToText":
      return hardware.speechToTextOptions;
    default:
      return [];
  }
}
