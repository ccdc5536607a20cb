// The user's devices, what they serve or could start, their profiles, the conversation list, the
// manager of another device whose panel is open, and the start flows.

import { apiListConversations } from "@/core/api/conversations";
import { apiStartNodeSetup, apiStartSetup } from "@/core/api/setup";
import { apiGetStatus, apiListAllCapabilities, apiListCapabilities, apiListNodes } from "@/core/api/status";
import type { ConversationSummary } from "@/core/records/conversations";
import type { Capability, FleetNode, NodeProfile, StatusAnswer } from "@/core/records/status";
import type { FleetSlice, SelectionSlot } from "./fleetTypes";
import { keepEqual } from "../keepEqual";
import type { ManagerRegistry, NodeManager } from "./nodeManager";
import { orNull } from "../orNull";
import { reconcileSelections } from "./selections";
import { requestSequence } from "../sequence";
import { startFlowActions } from "./startFlows";
import { isThisDevice } from "../thisDevice";
import type { AppState, GetState, SetState, SliceCreator, StoreDeps } from "../types";

const listOrEmpty = async <T>(request: () => Promise<T[]>): Promise<T[]> => (await orNull(request)) ?? [];

function managerRegistry(get: GetState, deps: StoreDeps): ManagerRegistry {
  const managers = new Map<string, NodeManager>();
  let create = deps.createNodeManager;
  return {
    provide: (given) => {
      create = given;
    },
    managerFor: (hostname, onChange) => {
      const open = get().managedNode;
      if (open?.hostname === hostname) return open;
      const known = managers.get(hostname);
      if (known) return known;
      if (!create) return null;
      // Managers of other devices pause their watch loops with the store's own pauses.
      const created = create(hostname, onChange, () => void get().refresh(), deps.sleep);
      managers.set(hostname, created);
      return created;
    },
  };
}

/** The devices and capabilities, each kept when alike, with the selections they leave. */
function fleetChange(held: AppState, nodes: FleetNode[], capabilities: Capability[]): Partial<AppState> {
  const kept = keepEqual(held.capabilities, capabilities);
  return { nodes: keepEqual(held.nodes, nodes), capabilities: kept, ...reconcileSelections(held, kept) };
}

function fleetCore(set: SetState, get: GetState, registry: ManagerRegistry) {
  // Two refreshes may overlap; the one asked for later decides, whichever answers last.
  const refreshes = requestSequence();
  // An event channel is fresher than what a refresh is still fetching: the fleet channel than its
  // devices and capabilities, the node channel than its status, the conversations channel than
  // its conversation list.
  const fleetReads = requestSequence();
  const statusReads = requestSequence();
  const conversationReads = requestSequence();
  const startables = requestSequence();
  const bumpVersion = () => set({ managedNodeVersion: get().managedNodeVersion + 1 });

  return {
    selectCapability: (slot: SelectionSlot, capability: Capability) => {
      if (slot !== "chat") {
        set({ [slot]: { ...get()[slot], selected: capability } });
        return;
      }
      set({ selectedCapability: capability });
      if (capability.residency !== "ready") return;
      // A model that is on the device but idle is warmed for chat; the answer does not matter.
      const { node, identifier } = capability;
      const request = isThisDevice(get, node) ? apiStartSetup("chat", identifier) : apiStartNodeSetup(node, "chat", identifier);
      request.catch(() => undefined);
    },

    refresh: async () => {
      const ticket = refreshes.next();
      const fleetTicket = fleetReads.next();
      const statusTicket = statusReads.next();
      const conversationsTicket = conversationReads.next();
      // Without an answer the last status stays and the daemon counts as unreachable. The window
      // waits for this status at start-up: the requests go out together, not one after another.
      const [status, conversations] = await Promise.all([orNull(apiGetStatus), listOrEmpty(apiListConversations)]);
      const enrolled = status?.enrolled === true;
      // A failed device list keeps the last one (so does a failed status, which tells nothing of
      // the devices): one lost answer must not make every device look gone from the network.
      const [nodes, capabilities] = await Promise.all([
        status === null ? null : enrolled ? orNull(apiListNodes) : [],
        enrolled ? listOrEmpty(apiListCapabilities) : [],
      ]);
      if (!refreshes.isCurrent(ticket)) return;
      get().reportReachability(status !== null);
      const held = get();
      set({
        ...(status && statusReads.isCurrent(statusTicket) ? { status: keepEqual(held.status, status) } : {}),
        ...(conversationReads.isCurrent(conversationsTicket) ? { conversations: keepEqual(held.conversations, conversations) } : {}),
        ...(fleetReads.isCurrent(fleetTicket) ? fleetChange(held, nodes ?? held.nodes, capabilities) : {}),
      });
    },

    refreshStartable: async () => {
      const ticket = startables.next();
      const startable = get().status?.enrolled
        ? (await listOrEmpty(apiListAllCapabilities)).filter((c) => c.state !== undefined && c.state !== "serving")
        : [];
      if (startables.isCurrent(ticket)) set({ startableCapabilities: startable });
    },

    applyFleet: (nodes: FleetNode[], capabilities: Capability[], profiles?: NodeProfile[]) => {
      fleetReads.invalidate();
      const held = get();
      set({
        ...fleetChange(held, nodes, capabilities),
        ...(profiles ? { profiles: keepEqual(held.profiles, Object.fromEntries(profiles.map((p) => [p.hostname, p]))) } : {}),
      });
    },

    applyStatus: (status: StatusAnswer) => {
      statusReads.invalidate();
      set({ status: keepEqual(get().status, status) });
    },

    applyConversations: (list: ConversationSummary[]) => {
      conversationReads.invalidate();
      set({ conversations: keepEqual(get().conversations, list) });
    },

    toggleNodeManagement: (hostname: string) => {
      if (get().managedNode?.hostname === hostname) {
        set({ managedNode: null });
        return;
      }
      const manager = registry.managerFor(hostname, bumpVersion);
      if (!manager) return;
      manager.onChange = bumpVersion;
      set({ managedNode: manager });
      manager.refresh().catch(() => undefined);
    },

    provideNodeManagers: registry.provide,
  };
}

export const fleetSlice: SliceCreator<FleetSlice> = (set, get, deps) => {
  const registry = managerRegistry(get, deps);
  return {
    conversations: [],
    nodes: [],
    capabilities: [],
    startableCapabilities: [],
    profiles: {},
    managedNode: null,
    managedNodeVersion: 0,
    startFlows: {},
    ...fleetCore(set, get, registry),
    ...startFlowActions(set, get, deps, registry),
  };
};
