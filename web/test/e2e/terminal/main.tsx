// The terminal view alone, for browser tests: it shows the session named by the test, in a box
// whose size the test changes.
import { createRoot } from "react-dom/client";
import "./styles.css";
import { TerminalView } from "@/sessions/terminal/TerminalView";

const target = (window as unknown as { __terminalTarget: { node: string; identifier: string } }).__terminalTarget;
createRoot(document.getElementById("root")!).render(
  <div id="box" style={{ display: "flex", flexDirection: "column", width: 800, height: 400 }}>
    <TerminalView node={target.node} identifier={target.identifier} />
  </div>,
);
