// The fleet slice's state and actions, with the start flows and selection slots they name, apart
// from their implementation so that the store's whole state can be named without reaching it.

import type { ConversationSummary } from "@/core/records/conversations";
import type { DisplacedModel, StartPlan } from "@/core/records/setup";
import type { Capability, FleetNode, NodeProfile, StatusAnswer } from "@/core/records/status";
import type { NodeManager, NodeManagerFactory } from "./nodeManager";
import type { StudioSlotName } from "../studio/studioSlot";

/** The selection a capability fills: the chat's or a studio slot's. */
export type SelectionSlot = "chat" | StudioSlotName;

export type StartFlow =
  | { phase: "planning"; target: Capability }
  | { phase: "confirm"; target: Capability; prognosis: StartPlan; costs: string[] }
  | { phase: "refused"; target: Capability; prognosis: StartPlan; stopping: string | null; stopFailure: string | null }
  | { phase: "starting"; target: Capability; note: string }
  | { phase: "failed"; target: Capability; reason: string };

export interface StartFlowActions {
  planStart: (capability: Capability) => Promise<void>;
  confirmStart: (modality: string) => Promise<void>;
  stopAndReplan: (modality: string, displaced: DisplacedModel) => Promise<void>;
  dismissStart: (modality: string) => void;
}

export interface FleetSlice extends StartFlowActions {
  conversations: ConversationSummary[];
  nodes: FleetNode[];
  capabilities: Capability[];
  /** Known but not serving: installed, available or unsupported. */
  startableCapabilities: Capability[];
  profiles: Record<string, NodeProfile>;
  managedNode: NodeManager | null;
  /** Raised whenever the open manager reports a change, so that views selecting it re-render. */
  managedNodeVersion: number;
  startFlows: Record<string, StartFlow>;
  selectCapability: (slot: SelectionSlot, capability: Capability) => void;
  refresh: () => Promise<void>;
  refreshStartable: () => Promise<void>;
  applyFleet: (nodes: FleetNode[], capabilities: Capability[], profiles?: NodeProfile[]) => void;
  /** This device's status from its event channel. */
  applyStatus: (status: StatusAnswer) => void;
  applyConversations: (list: ConversationSummary[]) => void;
  toggleNodeManagement: (hostname: string) => void;
  /** Gives the store the builder of other devices' managers, which live with the models screens. */
  provideNodeManagers: (create: NodeManagerFactory) => void;
}
