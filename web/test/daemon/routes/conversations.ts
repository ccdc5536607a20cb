// Stored conversations and generations, and their files.
import { asString } from "@/core/records/decode";
import { mediaBytes } from "../fixtures/media";
import { bodyJson, json, type RouteTable } from "../route";
import { ok, sendBytes } from "./devices";

const noConversation = (id: string) => json({ error: `no conversation ${id}` }, 404);

export const conversationRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/conversations",
    handle: ({ daemon }) => json({ conversations: daemon.state.fixtures.conversations.map((c) => c.summary) }),
  },
  {
    method: "GET",
    path: "/api/conversations/:id",
    handle: ({ daemon, params }) => {
      const found = daemon.state.fixtures.conversations.find((c) => c.summary.Identifier === params.id);
      return found ? json({ messages: found.messages }) : noConversation(params.id!);
    },
  },
  {
    method: "PATCH",
    path: "/api/conversations/:id",
    handle: (context) => {
      const found = context.daemon.state.fixtures.conversations.find((c) => c.summary.Identifier === context.params.id);
      if (!found) return noConversation(context.params.id!);
      found.summary = { ...found.summary, Title: asString(bodyJson(context).title) };
      return ok();
    },
  },
  {
    method: "DELETE",
    path: "/api/conversations/:id",
    handle: ({ daemon, params }) => {
      const fixtures = daemon.state.fixtures;
      const before = fixtures.conversations.length;
      fixtures.conversations = fixtures.conversations.filter((c) => c.summary.Identifier !== params.id);
      return fixtures.conversations.length < before ? ok() : noConversation(params.id!);
    },
  },
  { method: "GET", path: "/api/artifacts", handle: ({ daemon }) => json(daemon.state.fixtures.generations) },
  {
    method: "DELETE",
    path: "/api/artifacts/:id",
    handle: ({ daemon, params }) => {
      const stored = daemon.state.fixtures.generations;
      stored.generations = stored.generations.filter((g) => g.identifier !== params.id);
      return ok();
    },
  },
  {
    method: "GET",
    path: "/api/artifacts/:id/:fileName",
    handle: (context) => {
      const { daemon, params } = context;
      const generation = daemon.state.fixtures.generations.generations.find((g) => g.identifier === params.id);
      const file = generation?.files.find((f) => f.fileName === params.fileName);
      if (!file) return { status: 404, text: "no such file" };
      sendBytes(context, mediaBytes(file.fileName), file.mediaType);
    },
  },
];
