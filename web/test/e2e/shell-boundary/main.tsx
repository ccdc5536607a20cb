// A screen that fails inside the page's own boundary, reporting through the page's own outbox.
// `window.screenFails` decides whether the screen throws, so that "Try again" can recover it.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { ScreenErrorBoundary } from "@/shell/problems/ScreenErrorBoundary";
import { reportProblem } from "@/shell/problems/reportProblem";

declare global {
  interface Window {
    screenFails: boolean;
  }
}
window.screenFails = true;

function ConversationList() {
  if (window.screenFails) throw new TypeError("conversations is not iterable");
  return <p>conversations</p>;
}

function Page() {
  const [screen, setScreen] = useState("chat");
  return (
    <>
      <button type="button" onClick={() => setScreen(screen === "chat" ? "network" : "chat")}>
        switch screen
      </button>
      <ScreenErrorBoundary key={screen} screen={screen} report={reportProblem}>
        <ConversationList />
      </ScreenErrorBoundary>
    </>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
