// Guest module: the application's version, as the shell knows it.
import { invoke } from "../host";

export const getVersion = () => invoke<string>("plugin:app|version");
