// What the sidebar's sessions section loads on demand, in one chunk of its own.
export { SessionsMenu } from "./SessionsMenu";
export { SessionList } from "./SessionList";
