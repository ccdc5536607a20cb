import { useEffect, useState } from "react";
import { Wordmark } from "./wordmark";

const exitMilliseconds = 450;

// Covers its container while the daemon connects; fades out instead of vanishing, and comes back
// at once when the connection drops again during the fade.
export function ConnectingVeil({ visible }: { visible: boolean }) {
  const [present, setPresent] = useState(visible);

  useEffect(() => {
    if (visible) {
      setPresent(true);
      return;
    }
    const removal = setTimeout(() => setPresent(false), exitMilliseconds);
    return () => clearTimeout(removal);
  }, [visible]);

  if (!visible && !present) return null;
  return (
    <div className={visible ? "veil" : "veil exit"} data-testid="connecting-veil">
      <Wordmark width={168} alt="Tesselyn is connecting" />
    </div>
  );
}
