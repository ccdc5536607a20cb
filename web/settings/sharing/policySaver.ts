// The page's policy saver over the store's sessions answer.
import { usePolicySaver } from "@/core/display/policy";
import { useAppStore } from "@/core/store";

const storeOperations = {
  currentPolicy: () => useAppStore.getState().sessions?.policy ?? null,
  reloadSessions: () => useAppStore.getState().loadSessions(),
};

export const useStorePolicySaver = () => usePolicySaver(storeOperations);
