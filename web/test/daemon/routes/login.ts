// The browser sign-in: started with POST, followed with GET until it is ready or failed.
import { json, type RouteTable } from "../route";
import { startedLogin } from "../fixtures/login";

export const loginRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/login",
    handle: ({ daemon }) => {
      const fixtures = daemon.state.fixtures;
      fixtures.login = startedLogin(fixtures.loginPlan);
      fixtures.loginPolls = 0;
      return json(fixtures.login);
    },
  },
  {
    method: "GET",
    path: "/api/login",
    handle: ({ daemon }) => {
      const fixtures = daemon.state.fixtures;
      const plan = fixtures.loginPlan;
      const under = fixtures.login.phase !== "" && fixtures.login.phase !== "ready" && fixtures.login.phase !== "failed";
      if (under && plan.outcome !== "pending" && ++fixtures.loginPolls > plan.pollsBeforeOutcome) {
        fixtures.login = { ...fixtures.login, phase: plan.outcome, failureReason: plan.outcome === "failed" ? plan.failureReason : "" };
      }
      return json(fixtures.login);
    },
  },
];
