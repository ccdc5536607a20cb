// The three kinds of answer a call of the page gets; on their own, so that code which only answers
// (a backend's transfer, its tests) needs nothing else of the application object.
#include "platform/app.h"

namespace tesselyn::platform {

InvokeResult ok(Json value) {
  InvokeResult r;
  r.value = std::move(value);
  return r;
}

InvokeResult ok_bytes(std::vector<std::uint8_t> bytes) {
  InvokeResult r;
  r.kind = InvokeResult::Kind::bytes;
  r.bytes = std::move(bytes);
  return r;
}

InvokeResult fail(std::string text) {
  InvokeResult r;
  r.kind = InvokeResult::Kind::error;
  r.error = std::move(text);
  return r;
}

}  // namespace tesselyn::platform
