import { describe, expect, it } from "vitest";
import { heldPauses, testStore, until } from "@/test/store/storeTesting";
import { useStandin } from "@/test/daemon/useStandin";

const harness = useStandin();
const requests = () => harness.daemon.log.map((entry) => `${entry.method} ${entry.path}`);
const bodyOf = (path: string) => JSON.parse(harness.daemon.log.find((entry) => entry.path === path)!.body);

describe("sign-in", () => {
  it("opens the verification address, follows the daemon until ready and attaches an enrolled device", async () => {
    const pauses = heldPauses();
    const { store, openUrl } = testStore({ sleep: pauses.sleep });
    harness.daemon.state.status = { ...harness.daemon.state.status, enrolled: true };
    store.setState({ status: harness.daemon.state.status });
    const signIn = store.getState().beginLogin();
    await until(() => pauses.waiting === 1, "the first pause");
    expect(openUrl).toHaveBeenCalledWith("https://login.example.test/device?code=WXYZ-1234");
    expect(store.getState().login.userCode).toBe("WXYZ-1234");

    harness.daemon.state.fixtures.login = { ...harness.daemon.state.fixtures.login, phase: "ready" };
    pauses.releaseOne();
    await signIn;
    expect(bodyOf("/api/enroll")).toEqual({ hostname: "", role: "" });
    expect(store.getState().login.phase).toBe("");
    expect(requests()).toContain("GET /api/nodes");
  });

  it("on a device that is not enrolled a finished sign-in only reloads the set-up answer", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "GET", path: "/api/login", reply: { status: 200, body: '{"phase":"ready"}', contentType: "application/json" } });
    await store.getState().beginLogin();
    expect(requests()).toContain("GET /api/setup");
    expect(requests()).not.toContain("POST /api/enroll");
    expect(store.getState().setup?.suggestedHostname).toBe("atlas");
  });

  it("an answer without any address opens nothing and still follows the sign-in", async () => {
    const { store, openUrl } = testStore();
    harness.daemon.script({ method: "POST", path: "/api/login", reply: { status: 200, body: '{"phase":"waiting"}', contentType: "application/json" } });
    harness.daemon.script({ method: "GET", path: "/api/login", reply: { status: 200, body: '{"phase":"failed","failureReason":"expired"}', contentType: "application/json" } });
    await store.getState().beginLogin();
    expect(openUrl).not.toHaveBeenCalled();
    expect(store.getState().login).toMatchObject({ phase: "failed", failureReason: "expired" });
  });

  it("a cancel during the pause writes nothing more, even when the daemon has meanwhile finished", async () => {
    const pauses = heldPauses();
    const { store } = testStore({ sleep: pauses.sleep });
    const signIn = store.getState().beginLogin();
    await until(() => pauses.waiting === 1, "the first pause");
    store.getState().cancelLogin();
    harness.daemon.state.fixtures.login = { ...harness.daemon.state.fixtures.login, phase: "ready" };
    pauses.releaseOne();
    await signIn;
    expect(store.getState().login.phase).toBe("");
    expect(requests().filter((r) => r === "GET /api/login")).toEqual([]);
  });

  it("a failed poll is skipped and the next pass goes on", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "GET", path: "/api/login", times: 1, reply: { status: 500, body: "busy" } });
    harness.daemon.script({ method: "GET", path: "/api/login", reply: { status: 200, body: '{"phase":"failed"}', contentType: "application/json" } });
    await store.getState().beginLogin();
    expect(store.getState().login.phase).toBe("failed");
    expect(requests().filter((r) => r === "GET /api/login")).toHaveLength(2);
  });

  it("a refused start fails the sign-in with the client's words", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "POST", path: "/api/login", reply: { status: 503, body: "no coordinator" } });
    await store.getState().beginLogin();
    expect(store.getState().login.phase).toBe("failed");
    expect(store.getState().login.failureReason).toContain("no coordinator");
  });
});

describe("enrollment and onboarding", () => {
  it("enroll reports success before the refresh and stores the answered status", async () => {
    const { store } = testStore();
    const reports: (string | null)[] = [];
    await store.getState().enroll("https://control.example.test", "key-1", "atlas", (error) => reports.push(error));
    expect(reports).toEqual([null]);
    expect(bodyOf("/api/enroll")).toEqual({ controlUrl: "https://control.example.test", authenticationKey: "key-1", hostname: "atlas" });
    expect(store.getState().status).toMatchObject({ enrolled: true, hostname: "atlas" });
  });

  it("a refused enrollment hands the daemon's words to the caller and changes nothing", async () => {
    const { store } = testStore();
    const reports: (string | null)[] = [];
    await store.getState().enroll("https://control.example.test", "  ", "atlas", (error) => reports.push(error));
    expect(reports).toHaveLength(1);
    expect(reports[0]).toContain("the enrollment key is empty");
    expect(store.getState().status).toBeNull();
  });

  it("completing onboarding opens the set-up guide with the new status", async () => {
    const { store } = testStore();
    const reports: (string | null)[] = [];
    await store.getState().completeOnboarding("atlas", "client", (error) => reports.push(error));
    expect(reports).toEqual([null]);
    expect(store.getState()).toMatchObject({ setupGuideActive: true, status: { hostname: "atlas", role: "client" } });
  });

  it("a callback that throws does not make the action throw", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "POST", path: "/api/enroll", reply: { status: 500, body: "" } });
    await expect(
      store.getState().completeOnboarding("atlas", "both", () => {
        throw new Error("screen went away");
      }),
    ).resolves.toBeUndefined();
    expect(store.getState().setupGuideActive).toBe(false);
  });

  it("closing the set-up guide goes to the sessions screen", async () => {
    const { store } = testStore();
    store.getState().openSetupGuide();
    await store.getState().closeSetupGuide();
    expect(store.getState()).toMatchObject({ setupGuideActive: false, screen: "sessions" });
  });
});

describe("removing this device", () => {
  it("disconnects, empties what belonged to the account and keeps sessions and runtimes", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "GET", path: "/api/status", reply: { status: 500, body: "restarting" } });
    const sessions = { policy: {} as never, devices: [] };
    const runtimes = [{ name: "ollama" }] as never[];
    store.setState({ sessions, runtimes, setupGuideActive: true, screen: "chat", turns: [{ kind: "turn", role: "user", content: "hi" }] });
    store.setState({ status: harness.daemon.state.status, image: { ...store.getState().image, generating: true } });
    const reports: (string | null)[] = [];
    await store.getState().removeThisDevice(false, (error) => reports.push(error));
    expect(bodyOf("/api/reset")).toEqual({ scope: "disconnect" });
    expect(reports).toEqual([]);
    const state = store.getState();
    expect(state).toMatchObject({ screen: "sessions", status: null, setupGuideActive: false, turns: [], managedNode: null });
    expect(state.image.generating).toBe(false);
    expect(state.sessions).toBe(sessions);
    expect(state.runtimes).toBe(runtimes);
  });

  it("a refused removal reports its text and resets nothing", async () => {
    const { store } = testStore();
    harness.daemon.script({ method: "POST", path: "/api/reset", reply: { status: 500, body: "" } });
    store.setState({ screen: "settings" });
    const reports: (string | null)[] = [];
    await store.getState().removeThisDevice(true, (error) => reports.push(error));
    expect(reports).toEqual(["agent answered 500 on /api/reset: "]);
    expect(store.getState().screen).toBe("settings");
  });
});
