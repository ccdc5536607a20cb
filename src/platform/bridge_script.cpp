#include "platform/bridge_script.h"

namespace tesselyn::platform {

namespace {

// The page-side API, one frozen global:
//
//   window.__TESSELYN_HOST__.invoke(cmd, args = {}, options = {}) -> Promise
//     cmd      a host command ("quit_app") or a plugin command ("plugin:http|fetch")
//     args     a plain object, sent as JSON text (key order kept); Channel and Resource
//              values inside it are written as their ids
//     options  { body: Uint8Array | ArrayBuffer }  raw bytes for the few commands that take them
//     resolves with the JSON result, or a Uint8Array for a raw-bytes result;
//     rejects with an Error whose message is the native side's failure text
//   new window.__TESSELYN_HOST__.Channel(onmessage?)
//     .id; .onmessage = (message) => {}   native messages, delivered in the order sent
//     .close()                            stops delivery
//   new window.__TESSELYN_HOST__.Resource(rid)
//     .rid; .close() -> Promise           releases the native handle ("plugin:resources|close")
//
// Calls from any other frame or origin carry no key and are dropped by the native side.
constexpr const char* kScript = R"js((() => {
  "use strict";
  const KEY = "@KEY@";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.invoke;
  if (!handler || window.__TESSELYN_HOST__) return;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify, parse = JSON.parse;
  const channels = new Map();
  const pending = new Map();
  const partial = new Map();
  // Larger bodies go ahead of their call in pieces of this many bytes (a multiple of three, so
  // that each piece is Base64 of its own), each after the host took the one before: no one
  // message, and no burst of them, holds the host's main thread long.
  const PIECE = 786432;
  let nextChannel = 1, nextCall = 1;

  function toBase64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    const raw = atob(text);
    const out = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  }

  class Channel {
    constructor(onmessage) {
      this.id = nextChannel++;
      this.onmessage = typeof onmessage === "function" ? onmessage : () => {};
      channels.set(this.id, this);
    }
    close() { channels.delete(this.id); }
    toJSON() { return "__CHANNEL__:" + this.id; }
  }

  class Resource {
    constructor(rid) { this.rid = rid; }
    close() { return invoke("plugin:resources|close", { rid: this.rid }); }
    toJSON() { return this.rid; }
  }

  // While a body goes out in pieces, later calls wait behind it: the host sees calls in the
  // order they were made.
  let sending = null;

  function answered(id) {
    return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
  }

  async function sendPieces(id, bytes) {
    for (let at = 0; at < bytes.length; at += PIECE) {
      const ack = nextCall++;
      const taken = answered(ack);
      post(stringify({ key: KEY, id, ack, piece: toBase64(bytes.subarray(at, at + PIECE)) }));
      await taken;
    }
  }

  // Each call carries an id right after the key; the host answers it by a message of its own.
  function invoke(cmd, args, options) {
    const id = nextCall++;
    return new Promise((resolve, reject) => {
      try {
        const call = { key: KEY, id, cmd: String(cmd), args: args === undefined ? {} : args };
        const body = options && options.body;
        const bytes = body === undefined || body === null ? null : body instanceof Uint8Array ? body : new Uint8Array(body);
        if (bytes && bytes.length <= PIECE) call.body = toBase64(bytes);
        const message = stringify(call);
        const inPieces = bytes && bytes.length > PIECE;
        if (!inPieces && !sending) {
          pending.set(id, { resolve, reject });
          post(message);
          return;
        }
        // A copy: the caller may change its buffer once invoke has returned.
        const later = inPieces ? bytes.slice() : null;
        const turn = (sending || Promise.resolve())
          .then(() => (later ? sendPieces(id, later) : undefined))
          .then(() => {
            try {
              pending.set(id, { resolve, reject });
              post(message);
            } catch (e) {
              pending.delete(id);
              reject(e instanceof Error ? e : new Error(String(e)));
            }
          }, reject);
        sending = turn;
        turn.then(() => {
          if (sending === turn) sending = null;
        });
      } catch (e) {
        pending.delete(id);
        reject(e instanceof Error ? e : new Error(String(e)));
      }
    });
  }

  // An answer is its JSON text; a large one comes in pieces of it, each headed by its call's id
  // and "+" while more follow or "=" on the last.
  function settle(text) {
    if (text[0] !== "{") {
      const at = text.search(/[+=]/);
      if (at < 1) return;
      const id = text.slice(0, at);
      const pieces = partial.get(id) || [];
      pieces.push(text.slice(at + 1));
      if (text[at] === "+") return void partial.set(id, pieces);
      partial.delete(id);
      text = pieces.join("");
    }
    const answer = parse(text);
    const call = pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if ("error" in answer) call.reject(new Error(answer.error));
    else call.resolve("bytes" in answer ? fromBase64(answer.bytes) : answer.json);
  }

  Object.freeze(Channel.prototype);
  Object.freeze(Resource.prototype);
  Object.defineProperty(window, "__TESSELYN_HOST__", {
    value: Object.freeze({ invoke, Channel: Object.freeze(Channel), Resource: Object.freeze(Resource) }),
  });
  Object.defineProperty(window, "__TESSELYN_SETTLE__", { value: (text) => void settle(text) });
  Object.defineProperty(window, "__TESSELYN_DELIVER__", {
    value: (id, text) => {
      const channel = channels.get(id);
      if (channel) channel.onmessage(parse(text));
    },
  });
})();
)js";

}  // namespace

std::string bridge_script(const std::string& key) {
  std::string script = kScript;
  const std::string marker = "@KEY@";
  script.replace(script.find(marker), marker.size(), key);
  return script;
}

}  // namespace tesselyn::platform
