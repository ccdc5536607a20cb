import type { GatewayModel } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";

const none: readonly GatewayModel[] = [];

/** The model directory's models; one empty list while it is not loaded, so the selector is stable. */
export const useDirectoryModels = (): readonly GatewayModel[] =>
  useAppStore((state) => state.modelDirectory?.models ?? none);
