// Waits of the testing library (findBy…, waitFor) get five seconds rather than one: the answers
// come from a real stand-in daemon, and a loaded machine must not turn a slow answer red.
import { configure } from "@testing-library/dom";

configure({ asyncUtilTimeout: 5_000 });
