// How this device is shared, when it is live; hidden when the daemon cannot say.
import { useEffect, useState } from "react";
import { apiGetAccessList } from "@/core/api/access";
import type { AccessListAnswer } from "@/core/records/access";
import { AccessCard } from "./AccessCard";

export function accessListText(answer: AccessListAnswer): string {
  if (answer.privacy === "private") {
    return (
      `A company machine, private to ${answer.assignedTo || "the person it is assigned to"}: the space's admins ` +
      "manage its runners, models and settings, but not its terminal, files or sessions."
    );
  }
  if (answer.privacy === "open") {
    return `A company machine${answer.assignedTo ? ` assigned to ${answer.assignedTo}` : ""}, open to the space's admins.`;
  }
  const people = typeof answer.people === "number" && Number.isFinite(answer.people) ? answer.people : 0;
  return `Shared with ${people} ${people === 1 ? "person" : "people"}.`;
}

export function AccessListCard() {
  const [answer, setAnswer] = useState<AccessListAnswer | null>(null);
  useEffect(() => {
    let shown = true;
    apiGetAccessList().then(
      (list) => shown && setAnswer(list),
      () => undefined,
    );
    return () => {
      shown = false;
    };
  }, []);
  if (answer?.live !== true) return null;
  return <AccessCard title="This device" description={accessListText(answer)} />;
}
