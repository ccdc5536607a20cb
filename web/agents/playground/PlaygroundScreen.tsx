import { useEffect, useState } from "react";
import { useAppStore } from "@/core/store";
import { RequestColumn } from "./RequestColumn";
import { ResponsePanel, type AnswerView } from "./ResponsePanel";
import { useGatewayCall } from "./useGatewayCall";

// Calls the gateway exactly as an outside tool would and shows the raw answer. Requests carry this
// window's control token through the daemon transport; the curl line names a gateway key instead,
// so the token is never shown or copied.
export function PlaygroundScreen() {
  const [view, setView] = useState<AnswerView>("body");
  const { answer, send, stop, drawn } = useGatewayCall((streamed) => setView(streamed ? "text" : "body"));

  useEffect(() => {
    const store = useAppStore.getState();
    if (store.modelsAvailability !== "ready") void store.loadModels();
  }, []);

  return (
    <div className="grid grid-cols-1 gap-5 xl:grid-cols-2">
      <RequestColumn running={answer?.state === "running"} onSend={send} onStop={stop} />
      <ResponsePanel answer={answer} view={view} onView={setView} onDrawn={drawn} />
    </div>
  );
}
