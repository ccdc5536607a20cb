import { describe, expect, it } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { accessRequest, AccessRequestError, apiGetAccess, apiGetSpacesInUse, apiSetSpaceInUse } from "./access";

const standin = useStandin();

describe("accessRequest", () => {
  it.each([
    ["a text error", 403, '{"error":"only admins"}', "only admins"],
    ["an empty body", 500, "", "the device answered 500"],
    ["a body that is not JSON", 502, "<html>bad gateway</html>", "the device answered 502"],
    ["an error that is not text", 400, '{"error":{"code":7}}', "the device answered 400"],
  ])("a refusal with %s reads %j", async (_, status, body, message) => {
    standin.daemon.script({ path: "/api/access", reply: { status, body, contentType: "application/json" } });
    const failure = await accessRequest("GET", "/api/access").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(AccessRequestError);
    expect(failure).toMatchObject({ message, status });
  });

  it("a 409 carries its parsed body", async () => {
    standin.daemon.script({ path: "/api/spaces-in-use", reply: { status: 409, body: '{"openSessions":[{"title":"t"}]}', contentType: "application/json" } });
    await expect(accessRequest("PUT", "/api/spaces-in-use", {})).rejects.toMatchObject({ status: 409, body: { openSessions: [{ title: "t" }] } });
  });

  it("a success whose body is not JSON fails with the reader's error; an empty one is an empty object", async () => {
    standin.daemon.script({ path: "/api/access-list", times: 1, reply: { status: 200, body: "not json", contentType: "text/plain" } as never });
    await expect(accessRequest("GET", "/api/access-list")).rejects.toBeInstanceOf(SyntaxError);
    standin.daemon.script({ path: "/api/access-list", times: 1, reply: { status: 200, body: "" } as never });
    await expect(accessRequest("GET", "/api/access-list")).resolves.toEqual({});
  });

  it("sends a JSON body with its content type, and none without one", async () => {
    await accessRequest("POST", "/api/access", { action: "revoke", grantId: "g" });
    await accessRequest("GET", "/api/access");
    const [post, get] = standin.daemon.log.slice(-2);
    expect(post).toMatchObject({ method: "POST", body: '{"action":"revoke","grantId":"g"}' });
    expect(post!.headers["content-type"]).toBe("application/json");
    expect(get).toMatchObject({ method: "GET", body: "" });
    expect(get!.headers["content-type"]).toBeUndefined();
  });

  it("an overview whose lists are not lists reads as empty", async () => {
    standin.daemon.script({ path: "/api/access", reply: { status: 200, body: '{"spaces":{},"devices":[{"nodeId":"n","grants":null}]}' } as never });
    expect(await apiGetAccess()).toEqual({ spaces: [], devices: [{ nodeId: "n", grants: [] }] });
  });

  const junk = [null, 7, "x", true, []];
  it.each([
    [
      "spaces and their members",
      "/api/access",
      { spaces: [...junk, { spaceId: "s", members: [...junk, { userId: "u" }] }], devices: [] },
      () => apiGetAccess(),
      { spaces: [{ spaceId: "s", members: [{ userId: "u" }] }], devices: [] },
    ],
    [
      "devices and their grants",
      "/api/access",
      { spaces: [], devices: [...junk, { nodeId: "n", grants: [...junk, { id: "g" }] }] },
      () => apiGetAccess(),
      { spaces: [], devices: [{ nodeId: "n", grants: [{ id: "g" }] }] },
    ],
    [
      "spaces in use and their open sessions",
      "/api/spaces-in-use",
      { spaces: [...junk, { user: "u", openSessions: [...junk, { title: "t" }] }] },
      () => apiGetSpacesInUse(),
      [{ user: "u", openSessions: [{ title: "t" }] }],
    ],
    [
      "spaces in use after a change, without open sessions",
      "/api/spaces-in-use",
      { spaces: [{ user: "u" }, null] },
      () => apiSetSpaceInUse("u", true),
      [{ user: "u", openSessions: [] }],
    ],
  ])("drops the entries of %s that are not objects", async (_, path, body, read, expected) => {
    standin.daemon.script({ path, reply: { status: 200, body: JSON.stringify(body) } as never });
    expect(await read()).toEqual(expected);
  });
});
