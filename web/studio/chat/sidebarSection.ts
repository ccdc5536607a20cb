// What the sidebar's chat section loads on demand, in one chunk of its own.
export { ChatList } from "./ChatList";
export { NewChatButton } from "./NewChatButton";
