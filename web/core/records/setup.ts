// A device's set-up state: its hardware, the catalogs graded for it, the engines it offers,
// the progress of each modality's set-up, its runners and the plan for starting a model.

import {
  asBoolean,
  asList,
  asNullable,
  asNullableNumber,
  asNumber,
  asObject,
  asString,
  asStringList,
  asStringMap,
} from "./decode";

export interface ModalityAssessment {
  modality: string;
  grade: string;
  note: string;
}

export function decodeModalityAssessment(value: unknown): ModalityAssessment {
  const o = asObject(value);
  return { modality: asString(o.modality), grade: asString(o.grade), note: asString(o.note) };
}

export interface GraphicsRemediation {
  tier: string;
  summary: string;
  requiresElevation: boolean;
  requiresRestart: boolean;
  downloadUrl: string;
  packageManagerCommand: string;
  vendorInstallerUrl: string;
}

export function decodeGraphicsRemediation(value: unknown): GraphicsRemediation {
  const o = asObject(value);
  return {
    tier: asString(o.tier),
    summary: asString(o.summary),
    requiresElevation: asBoolean(o.requiresElevation),
    requiresRestart: asBoolean(o.requiresRestart),
    downloadUrl: asString(o.downloadUrl),
    packageManagerCommand: asString(o.packageManagerCommand),
    vendorInstallerUrl: asString(o.vendorInstallerUrl),
  };
}

export interface GraphicsReport {
  detectedVendor: string;
  detectedDriverVersion: string;
  minimumDriverVersion: string;
  driverSatisfiesMinimum: boolean;
  vulkanLoaderPresent: boolean;
  nativeBackend: string;
  selectedBackends: Record<string, string>;
  nativeBackends: Record<string, string>;
  remediation: GraphicsRemediation | null;
}

export function decodeGraphicsReport(value: unknown): GraphicsReport {
  const o = asObject(value);
  return {
    detectedVendor: asString(o.detectedVendor),
    detectedDriverVersion: asString(o.detectedDriverVersion),
    minimumDriverVersion: asString(o.minimumDriverVersion),
    // Without a verdict the driver is assumed fine, so no warning is shown on a guess.
    driverSatisfiesMinimum: asBoolean(o.driverSatisfiesMinimum, true),
    vulkanLoaderPresent: asBoolean(o.vulkanLoaderPresent),
    nativeBackend: asString(o.nativeBackend),
    selectedBackends: asStringMap(o.selectedBackends),
    nativeBackends: asStringMap(o.nativeBackends),
    remediation: asNullable(o.remediation, decodeGraphicsRemediation),
  };
}

export interface ChatModelOption {
  name: string;
  modelName: string;
  ollamaTag: string;
  ggufFileName: string;
  ggufGigabytes: number;
  grade: string;
  tokensPerSecond: number;
  recommended: boolean;
  downloadable: boolean;
  installed: boolean;
  qualityTier: string;
  speedGrade: string;
  specialty: string;
  describedBy: string;
}

export function decodeChatModelOption(value: unknown): ChatModelOption {
  const o = asObject(value);
  return {
    name: asString(o.name),
    modelName: asString(o.modelName),
    ollamaTag: asString(o.ollamaTag),
    ggufFileName: asString(o.ggufFileName),
    ggufGigabytes: asNumber(o.ggufGigabytes),
    grade: asString(o.grade),
    tokensPerSecond: asNumber(o.tokensPerSecond),
    recommended: asBoolean(o.recommended),
    downloadable: asBoolean(o.downloadable),
    installed: asBoolean(o.installed),
    qualityTier: asString(o.qualityTier),
    speedGrade: asString(o.speedGrade),
    specialty: asString(o.specialty),
    describedBy: asString(o.describedBy),
  };
}

export interface MediaModelOption {
  name: string;
  identifier: string;
  fileGigabytes: number;
  downloadGigabytes: number;
  grade: string;
  secondsPerResult: number;
  recommended: boolean;
  downloadable: boolean;
  qualityTier: string;
  speedGrade: string;
  installed: boolean;
}

export function decodeMediaModelOption(value: unknown): MediaModelOption {
  const o = asObject(value);
  return {
    name: asString(o.name),
    identifier: asString(o.identifier),
    fileGigabytes: asNumber(o.fileGigabytes),
    downloadGigabytes: asNumber(o.downloadGigabytes),
    grade: asString(o.grade),
    secondsPerResult: asNumber(o.secondsPerResult),
    recommended: asBoolean(o.recommended),
    downloadable: asBoolean(o.downloadable),
    qualityTier: asString(o.qualityTier),
    speedGrade: asString(o.speedGrade),
    installed: asBoolean(o.installed),
  };
}

export interface HardwareProfile {
  platform: string;
  gpuName: string;
  gpuMemoryGigabytes: number;
  systemMemoryGigabytes: number;
  usableMemoryGigabytes: number;
  suggestedRole: string;
  graphics: GraphicsReport | null;
  assessments: ModalityAssessment[];
  chatOptions: ChatModelOption[];
  codingOptions: ChatModelOption[];
  imageOptions: MediaModelOption[];
  speechToTextOptions: MediaModelOption[];
  videoOptions: MediaModelOption[];
  threeDimensionalOptions: MediaModelOption[];
  musicOptions: MediaModelOption[];
  voiceOptions: MediaModelOption[];
}

export function decodeHardwareProfile(value: unknown): HardwareProfile {
  const o = asObject(value);
  return {
    platform: asString(o.platform),
    gpuName: asString(o.gpuName),
    gpuMemoryGigabytes: asNumber(o.gpuMemoryGigabytes),
    systemMemoryGigabytes: asNumber(o.systemMemoryGigabytes),
    usableMemoryGigabytes: asNumber(o.usableMemoryGigabytes),
    suggestedRole: asString(o.suggestedRole, "both"),
    graphics: asNullable(o.graphics, decodeGraphicsReport),
    assessments: asList(o.assessments, decodeModalityAssessment),
    chatOptions: asList(o.chatOptions, decodeChatModelOption),
    codingOptions: asList(o.codingOptions, decodeChatModelOption),
    imageOptions: asList(o.imageOptions, decodeMediaModelOption),
    speechToTextOptions: asList(o.speechToTextOptions, decodeMediaModelOption),
    videoOptions: asList(o.videoOptions, decodeMediaModelOption),
    threeDimensionalOptions: asList(o.threeDimensionalOptions, decodeMediaModelOption),
    musicOptions: asList(o.musicOptions, decodeMediaModelOption),
    voiceOptions: asList(o.voiceOptions, decodeMediaModelOption),
  };
}

export interface OllamaSetup {
  installed: boolean;
  running: boolean;
  phase: string;
  downloadPercent: number;
  failureReason: string;
  pullModel: string;
  pullPercent: number;
  pullActive: boolean;
  pullFailure: string;
  models: string[];
}

export function decodeOllamaSetup(value: unknown): OllamaSetup {
  const o = asObject(value);
  return {
    installed: asBoolean(o.installed),
    running: asBoolean(o.running),
    phase: asString(o.phase),
    downloadPercent: asNumber(o.downloadPercent),
    failureReason: asString(o.failureReason),
    pullModel: asString(o.pullModel),
    pullPercent: asNumber(o.pullPercent),
    pullActive: asBoolean(o.pullActive),
    pullFailure: asString(o.pullFailure),
    models: asStringList(o.models),
  };
}

export interface EngineOffer {
  engine: string;
  version: string;
  backend: string;
  variant: string;
  nativeBackend: string;
  fallbackReason: string;
  sizeBytes: number;
  modelFileName: string;
  modelGigabytes: number;
  unavailableNote: string;
}

export function decodeEngineOffer(value: unknown): EngineOffer {
  const o = asObject(value);
  return {
    engine: asString(o.engine),
    version: asString(o.version),
    backend: asString(o.backend),
    variant: asString(o.variant),
    nativeBackend: asString(o.nativeBackend),
    fallbackReason: asString(o.fallbackReason),
    sizeBytes: asNumber(o.sizeBytes),
    modelFileName: asString(o.modelFileName),
    modelGigabytes: asNumber(o.modelGigabytes),
    unavailableNote: asString(o.unavailableNote),
  };
}

export interface SetupProgress {
  phase: string;
  enginePercent: number;
  modelFileName: string;
  failureReason: string;
  downloadOnly: boolean;
}

export function decodeSetupProgress(value: unknown): SetupProgress {
  const o = asObject(value);
  return {
    phase: asString(o.phase),
    enginePercent: asNumber(o.enginePercent),
    modelFileName: asString(o.modelFileName),
    failureReason: asString(o.failureReason),
    downloadOnly: asBoolean(o.downloadOnly),
  };
}

export interface RunnerStatus {
  name: string;
  state: string;
  port: number;
  restarts: number;
  failureReason: string;
  lastUsedAt: string | null;
  inFlight: number | null;
}

export function decodeRunnerStatus(value: unknown): RunnerStatus {
  const o = asObject(value);
  const lastUsedAt = asString(o.lastUsedAt);
  return {
    name: asString(o.name),
    state: asString(o.state),
    port: asNumber(o.port),
    restarts: asNumber(o.restarts),
    failureReason: asString(o.failureReason),
    lastUsedAt: lastUsedAt === "" ? null : lastUsedAt,
    inFlight: asNullableNumber(o.inFlight),
  };
}

export interface ModalitySetup {
  engineOffer: EngineOffer | null;
  setup: SetupProgress;
  runner: RunnerStatus | null;
}

export function decodeModalitySetup(value: unknown): ModalitySetup {
  const o = asObject(value);
  return {
    engineOffer: asNullable(o.engineOffer, decodeEngineOffer),
    setup: decodeSetupProgress(o.setup),
    runner: asNullable(o.runner, decodeRunnerStatus),
  };
}

/** Video has catalog options only, so it has no entry of its own here. */
export interface SetupAnswer {
  hardware: HardwareProfile;
  suggestedHostname: string;
  starterModel: string;
  ollama: OllamaSetup;
  chat: ModalitySetup;
  coding: ModalitySetup;
  speechToText: ModalitySetup;
  image: ModalitySetup;
  threeDimensional: ModalitySetup;
  music: ModalitySetup;
  voice: ModalitySetup;
}

export function decodeSetupAnswer(value: unknown): SetupAnswer {
  const o = asObject(value);
  return {
    hardware: decodeHardwareProfile(o.hardware),
    suggestedHostname: asString(o.suggestedHostname),
    starterModel: asString(o.starterModel),
    ollama: decodeOllamaSetup(o.ollama),
    chat: decodeModalitySetup(o.chat),
    coding: decodeModalitySetup(o.coding),
    speechToText: decodeModalitySetup(o.speechToText),
    image: decodeModalitySetup(o.image),
    threeDimensional: decodeModalitySetup(o.threeDimensional),
    music: decodeModalitySetup(o.music),
    voice: decodeModalitySetup(o.voice),
  };
}

export interface Runner {
  modality: string;
  engineName: string;
  modelFileName: string;
  modelIdentifier: string;
  status: RunnerStatus;
}

export function decodeRunner(value: unknown): Runner {
  const o = asObject(value);
  return {
    modality: asString(o.modality),
    engineName: asString(o.engineName),
    modelFileName: asString(o.modelFileName),
    modelIdentifier: asString(o.modelIdentifier),
    status: decodeRunnerStatus(o.status),
  };
}

export interface DisplacedModel {
  modality: string;
  name: string;
  gigabytes: number;
}

export function decodeDisplacedModel(value: unknown): DisplacedModel {
  const o = asObject(value);
  // Some daemons write these keys capitalised; the lower-case key wins when it holds a value.
  const pick = (lower: string, upper: string): unknown => o[lower] ?? o[upper];
  return {
    modality: asString(pick("modality", "Modality")),
    name: asString(pick("name", "Name")),
    gigabytes: asNumber(pick("gigabytes", "Gigabytes")),
  };
}

export interface StartPlan {
  modality: string;
  model: string;
  modelFileName: string;
  fits: boolean;
  refusal: string;
  displaces: DisplacedModel[];
  stopFirst: DisplacedModel[];
  requiredGigabytes: number;
  usableGigabytes: number;
  downloadGigabytes: number;
  estimatedMinutes: number;
  summary: string;
}

export function decodeStartPlan(value: unknown): StartPlan {
  const o = asObject(value);
  return {
    modality: asString(o.modality),
    model: asString(o.model),
    modelFileName: asString(o.modelFileName),
    fits: asBoolean(o.fits),
    refusal: asString(o.refusal),
    displaces: asList(o.displaces, decodeDisplacedModel),
    stopFirst: asList(o.stopFirst, decodeDisplacedModel),
    requiredGigabytes: asNumber(o.requiredGigabytes),
    usableGigabytes: asNumber(o.usableGigabytes),
    downloadGigabytes: asNumber(o.downloadGigabytes),
    estimatedMinutes: asNumber(o.estimatedMinutes),
    summary: asString(o.summary),
  };
}
