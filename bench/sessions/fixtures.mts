// A large network for the benchmarks: sessions spread over devices and projects, some ended,
// some with sub-agents, one in ten waiting for the user.
import type { SessionDevice } from "@/core/records/sessions";
import { decodeSessionDevice } from "@/core/records/sessions";

export function manySessionDevices(total: number, deviceCount: number, thisHost = "bench"): SessionDevice[] {
  const perDevice = Math.ceil(total / deviceCount);
  return Array.from({ length: deviceCount }, (_, d) => {
    const node = d === 0 ? thisHost : `device-${String(d).padStart(2, "0")}`;
    const projects = Array.from({ length: 12 }, (_, p) => ({ name: `project-${p}`, path: `/work/project-${p}`, remote: p % 3 === 0 ? `git@x:team/project-${p}.git` : "" }));
    const sessions = Array.from({ length: Math.min(perDevice, total - d * perDevice) }, (_, i) => {
      const minute = (d * perDevice + i) % 50_000;
      const parent = i % 7 === 6 ? `s-${d}-${i - 1}` : "";
      return {
        identifier: `s-${d}-${i}`,
        kind: i % 4 === 0 ? "terminal" : "agent",
        agent: i % 4 === 0 ? "shell" : "codex",
        workspace: `/work/project-${i % 15}/src`,
        state: i % 3 === 0 ? "killed" : "running",
        startedAt: new Date(Date.UTC(2025, 0, 1) + minute * 60_000).toISOString(),
        awaitingPermission: i % 10 === 0,
        working: i % 5 === 0,
        parentIdentifier: parent,
        label: parent ? `helper ${i}` : "",
        title: i % 2 === 0 ? `Task ${i}` : "",
      };
    });
    return decodeSessionDevice({ node, thisDevice: d === 0, online: d % 5 !== 4, supported: true, enabled: true, agents: ["codex", "shell"], projects, sessions });
  });
}
