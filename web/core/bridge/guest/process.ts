// Guest module: restarting the application (after an update has been installed).
import { invoke } from "../host";

export const relaunch = () => invoke<null>("plugin:process|restart");
