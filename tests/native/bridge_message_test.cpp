/*
 * Checks the text exchanged between the page and the native side, in both directions. Incoming
 * text goes through parse_bridge_message, which yields either a request or an error text, while
 * call_id_of and body_piece_of read single parts from the front of the raw text. Results go out
 * through encode_reply or answer_text, and answer_deliveries cuts a long answer into pieces. The
 * remaining tests cover channel arguments and messages, strict Base64, the bridge key and the page
 * script that carries it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "base/base64.h"
#include "platform/bridge_message.h"
#include "platform/bridge_script.h"

using namespace tesselyn;
using namespace tesselyn::platform;

namespace {

// The JSON texts below spell this key out again, so a change here must be made there too.
constexpr const char* kKey = "0123456789abcdef";

// Gives one string for both outcomes, so a table can list accepted and refused calls side by side.
// The variant holds a string only when the call was refused.
std::string rejection(std::string_view text, std::size_t max = kMaxBridgeMessageBytes) {
  auto parsed = parse_bridge_message(text, kKey, max);
  auto* error = std::get_if<std::string>(&parsed);
  return error ? *error : std::string("(accepted)");
}

}  // namespace

TEST(BridgeMessage, MalformedCallsAreRejectedWithAText) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      // Without the key first, nothing is parsed at all.
      {"", std::string(kCallerRefused)},
      {"{not json", std::string(kCallerRefused)},
      {"[1,2]", std::string(kCallerRefused)},
      {R"("text")", std::string(kCallerRefused)},
      {R"({"cmd":"quit_app","key":"0123456789abcdef"})", std::string(kCallerRefused)},
      {R"({ "key":"0123456789abcdef","cmd":"quit_app"})", std::string(kCallerRefused)},
      {R"({"key":"0123456789abcdef0","cmd":"quit_app"})", std::string(kCallerRefused)},
      {R"({"key":"0123456789abcdef",not json)", "invalid bridge call: not a JSON object"},
      {R"({"key":"0123456789abcdef","key":"0123456789abcdef","cmd":"x"})",
       "invalid bridge call: the field `key` appears twice in one object"},
      {R"({"cmd":"quit_app"})", std::string(kCallerRefused)},
      {R"({"key":"wrong","cmd":"quit_app"})", std::string(kCallerRefused)},
      {R"({"key":"0123456789abcdeF","cmd":"quit_app"})", std::string(kCallerRefused)},
      {R"({"key":12,"cmd":"quit_app"})", std::string(kCallerRefused)},
      {R"({"key":"0123456789abcdef"})", "invalid bridge call: missing command name"},
      {R"({"key":"0123456789abcdef","cmd":""})", "invalid bridge call: missing command name"},
      {R"({"key":"0123456789abcdef","cmd":7})", "invalid bridge call: missing command name"},
      {R"({"key":"0123456789abcdef","cmd":"x","args":[1]})", "invalid args for command `x`: expected a JSON object"},
      {R"({"key":"0123456789abcdef","cmd":"x","args":"a"})", "invalid args for command `x`: expected a JSON object"},
      {R"({"key":"0123456789abcdef","cmd":"x","body":"@@@@"})", "invalid bridge call: the body must be base64 text"},
      {R"({"key":"0123456789abcdef","cmd":"x","body":"QUJD"})", "(accepted)"},
      {R"({"key":"0123456789abcdef","cmd":"x","body":"QUJ"})", "invalid bridge call: the body must be base64 text"},
      {R"({"key":"0123456789abcdef","cmd":"x","body":5})", "invalid bridge call: the body must be base64 text"},
      {R"({"key":"0123456789abcdef","cmd":"tray_update","args":{"state":{"reachable":true,"reachable":false}}})",
       "invalid bridge call: the field `reachable` appears twice in one object"},
      {R"({"key":"0123456789abcdef","cmd":"x","cmd":"quit_app"})",
       "invalid bridge call: the field `cmd` appears twice in one object"},
      {R"({"key":"0123456789abcdef","cmd":"x","args":{"a":{"k":1},"b":{"k":1}}})", "(accepted)"},
  };
  // The key has to match at the very start of the text. A correct key after `cmd`, or after a
  // space behind the brace, is refused like a wrong one, and so is the right key with one more
  // character. Once the key has matched, the error names the actual problem. Duplicate names are
  // refused within one object, but `k` may occur in both `a` and `b`.
  for (const auto& c : cases) EXPECT_EQ(rejection(c.text), c.expected) << c.text;
}

TEST(BridgeMessage, DeepNestingIsRefusedBeforeParsing) {
  // The outer object and `args` are two levels already, so depth - 2 brackets make the total equal
  // to depth. Passing '0' as the closing character leaves the brackets unclosed.
  auto nested = [](std::size_t depth, char open, char close) {
    return R"({"key":"0123456789abcdef","cmd":"x","args":{"a":)" + std::string(depth - 2, open) +
           std::string(depth - 2, close) + "}}";
  };
  // The limit itself is still accepted; one level more is refused.
  EXPECT_EQ(rejection(nested(kMaxBridgeNesting, '[', ']')), "(accepted)");
  EXPECT_EQ(rejection(nested(kMaxBridgeNesting + 1, '[', ']')), "invalid bridge call: the call is nested too deeply");
  // A million unclosed brackets would exhaust the parser's stack: refused after the first few.
  EXPECT_EQ(rejection(nested(1'000'000, '[', '0')), "invalid bridge call: the call is nested too deeply");
  // Brackets inside texts (escaped quotes included) are not nesting.
  const std::string in_text = R"({"key":"0123456789abcdef","cmd":"x","args":{"a":"\"[[[)" + std::string(200, '[') + "\"}}";
  // The text starts with an escaped quote. A nesting count that took it for the end of the string
  // would count the brackets after it.
  EXPECT_EQ(rejection(in_text), "(accepted)");
}

TEST(BridgeMessage, OversizedCallIsRefusedBeforeParsing) {
  const std::string call = R"({"key":"0123456789abcdef","cmd":"x","args":{"pad":")" + std::string(200, 'a') + "\"}}";
  // The size limit is inclusive: a call of exactly max bytes passes, and the same call fails when
  // max is one byte smaller.
  EXPECT_EQ(rejection(call, call.size()), "(accepted)");
  EXPECT_EQ(rejection(call, call.size() - 1), "invalid bridge call: the call is too large");
}

TEST(BridgeMessage, AcceptedCallKeepsArgumentOrderAndDecodesTheBody) {
  auto parsed = parse_bridge_message(
      R"({"key":"0123456789abcdef","cmd":"plugin:fs|write_file","args":{"zeta":1,"alpha":{"b":2,"a":1}},"body":"AP8QIA=="})",
      kKey);
  ASSERT_TRUE(std::holds_alternative<InvokeRequest>(parsed));
  const auto& request = std::get<InvokeRequest>(parsed);
  EXPECT_EQ(request.command, "plugin:fs|write_file");
  // Neither the arguments nor the nested object may be sorted: `zeta` stays before `alpha`, and
  // `b` before `a`.
  EXPECT_EQ(request.args.dump(), R"({"zeta":1,"alpha":{"b":2,"a":1}})");
  // "AP8Q" decodes to 00 ff 10 and "IA==" to the single byte 20, so a leading zero byte and a byte
  // above 127 both survive.
  EXPECT_EQ(request.body, (std::vector<std::uint8_t>{0x00, 0xff, 0x10, 0x20}));

  auto bare = parse_bridge_message(R"({"key":"0123456789abcdef","cmd":"quit_app","args":null})", kKey);
  ASSERT_TRUE(std::holds_alternative<InvokeRequest>(bare));
  // A null `args` counts as no arguments and becomes an empty object, so a handler gets an object
  // either way.
  EXPECT_EQ(std::get<InvokeRequest>(bare).args, Json::object());
  EXPECT_TRUE(std::get<InvokeRequest>(bare).body.empty());
}

TEST(BridgeMessage, RepliesCarryJsonOrBase64Bytes) {
  EXPECT_EQ(encode_reply(ok(nullptr)), R"({"json":null})");
  EXPECT_EQ(encode_reply(ok(Json{{"z", 1}, {"a", "say \"hi\""}})), R"({"json":{"z":1,"a":"say \"hi\""}})");
  // The trailing zero byte must be encoded too: 41 42 43 gives "QUJD" and 00 gives "AA==".
  EXPECT_EQ(encode_reply(ok_bytes({'A', 'B', 'C', 0})), R"({"bytes":"QUJDAA=="})");
  // Text that is not UTF-8 must not throw on the main thread.
  EXPECT_EQ(encode_reply(ok(std::string("a\xff"))), "{\"json\":\"a\xEF\xBF\xBD\"}");
}

TEST(BridgeMessage, TheCallsIdIsReadRightAfterTheKey) {
  struct Case {
    std::string text;
    std::optional<std::uint64_t> id;
  } cases[] = {
      {R"({"key":"k","id":7,"cmd":"x"})", 7},
      {R"({"key":"k\"q","id":8})", 8},
      {R"({"key":"k","id":9007199254740992,"cmd":"x"})", 9007199254740992u},
      {R"({"key":"k","id":9007199254740993,"cmd":"x"})", std::nullopt},  // not exact in the page's numbers
      {R"({"key":"k","id":0,"cmd":"x"})", std::nullopt},
      {R"({"key":"k","id":-1,"cmd":"x"})", std::nullopt},
      {R"({"key":"k","id":1.5,"cmd":"x"})", std::nullopt},
      {R"({"key":"k","id":"3","cmd":"x"})", std::nullopt},
      {R"({"key":"k","cmd":"x","id":3})", std::nullopt},  // anywhere else it is not read
      {R"({"id":3,"key":"k"})", std::nullopt},
      {R"({"key":"k","id":3)", std::nullopt},
      {"", std::nullopt},
  };
  // Accepted ids run from 1 to 9007199254740992, which is 2^53. The next integer has no exact
  // double and would round to 2^53, so an answer could name another call. The digits must be
  // followed by a comma or a closing brace, which rules out 1.5 and a text that ends after the
  // number. The key is skipped here, not compared, and an escaped quote inside it does not end it.
  for (const auto& c : cases) EXPECT_EQ(call_id_of(c.text), c.id) << c.text;
}

TEST(BridgeMessage, AnswersNameTheirCallAndReachThePageAsTheirOwnText) {
  EXPECT_EQ(answer_text(4, ok(Json{{"z", 1}, {"a", 2}})), R"({"id":4,"json":{"z":1,"a":2}})");
  // Byte 250 encodes to "+g==", which shows the standard alphabet with "+" rather than the URL
  // form with "-".
  EXPECT_EQ(answer_text(5, ok_bytes({1, 2, 3, 250})), R"({"id":5,"bytes":"AQID+g=="})");
  // An error text is repaired like a JSON value: the stray byte ff becomes U+FFFD, written as EF
  // BF BD.
  EXPECT_EQ(answer_text(6, fail("said \"no\"\xff")), "{\"id\":6,\"error\":\"said \\\"no\\\"\xEF\xBF\xBD\"}");
  // A short answer goes as its own text, which no header starts with.
  EXPECT_EQ(answer_deliveries(1, R"({"id":1,"json":"café </script>"})"),
            std::vector<std::string>{R"({"id":1,"json":"café </script>"})"});
}

TEST(BridgeMessage, ALongAnswerGoesInPiecesCutBetweenCharacters) {
  // "é" is two bytes and "𝄞" four: no piece may end inside one.
  const std::string answer = "{\"id\":9,\"json\":\"ab\xC3\xA9\xF0\x9D\x84\x9Ex\"}";
  struct Case {
    std::size_t piece_bytes;
    std::vector<std::string> deliveries;
  } cases[] = {
      {19, {"9+{\"id\":9,\"json\":\"ab", "9=\xC3\xA9\xF0\x9D\x84\x9Ex\"}"}},
      {21, {"9+{\"id\":9,\"json\":\"ab\xC3\xA9", "9=\xF0\x9D\x84\x9Ex\"}"}},
      {10, {"9+{\"id\":9,\"j", "9+son\":\"ab\xC3\xA9", "9=\xF0\x9D\x84\x9Ex\"}"}},
      {27, {answer}},
  };
  // The answer has 27 bytes, with "é" at bytes 18 and 19 and the four-byte character at 20 to 23.
  // A limit of 19 would cut inside "é", so the first piece stops after 18 bytes; 21 falls back to
  // 20. The header "9+" means more follows and "9=" marks the last piece, and these two characters
  // do not count towards the limit. At 27 the answer fits and goes without a header.
  for (const auto& c : cases) EXPECT_EQ(answer_deliveries(9, answer, c.piece_bytes), c.deliveries) << c.piece_bytes;
}

TEST(BridgeMessage, BodyPiecesAreReadOnlyInTheirOneShape) {
  struct Case {
    std::string text;
    std::optional<std::uint64_t> ack;
    std::string piece;
  } cases[] = {
      {R"({"key":"k","id":4,"ack":5,"piece":"QUJD"})", 5, "QUJD"},
      {R"({"key":"k","id":4,"ack":5,"piece":""})", 5, ""},
      {R"({"key":"k","id":4,"piece":"QUJD"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":0,"piece":"QUJD"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":-5,"piece":"QUJD"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":9007199254740993,"piece":"QUJD"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":5,"piece":"QU\"JD"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":5,"piece":"QUJD","cmd":"x"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"cmd":"x","args":{"ack":5,"piece":"QUJD"}})", std::nullopt, ""},
      {R"({"key":"k","ack":5,"piece":"QUJD"})", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":5,"piece":"QUJD")", std::nullopt, ""},
      {R"({"key":"k","id":4,"ack":5,"piece":5})", std::nullopt, ""},
  };
  // A piece is read only when `key`, `id`, `ack` and `piece` stand in this order with nothing
  // after them but the closing brace. An ordinary call that has `ack` and `piece` inside its
  // `args` is therefore not mistaken for one. The `ack` number has the same range as an id, and an
  // empty piece is valid.
  for (const auto& c : cases) {
    auto piece = body_piece_of(c.text);
    EXPECT_EQ(piece ? std::optional<std::uint64_t>(piece->ack) : std::nullopt, c.ack) << c.text;
    if (piece) EXPECT_EQ(std::string(piece->base64), c.piece) << c.text;
  }
}

TEST(BridgeMessage, ChannelArguments) {
  EXPECT_EQ(channel_id_of(Json("__CHANNEL__:42")), 42u);
  // The prefix must be followed by digits alone. 99999999999 is above 4294967295, the largest
  // 32-bit value, and must be refused rather than wrapped round.
  for (const Json& bad : {Json("__CHANNEL__:"), Json("__CHANNEL__:4x"), Json("__CHANNEL__:-1"), Json("channel:4"),
                          Json(42), Json("__CHANNEL__:99999999999")})
    EXPECT_FALSE(channel_id_of(bad).has_value()) << bad.dump();
}

TEST(BridgeMessage, ChannelMessagesKeepTheirKeyOrderAndBecomeValidText) {
  // "</script>" stays as it is because the message travels as text, not as script source. Only
  // what JSON requires is escaped.
  EXPECT_EQ(channel_message_text(Json{{"b", "</script>\"'\n\xff"}, {"a", 1}}),
            "{\"b\":\"</script>\\\"'\\n\xEF\xBF\xBD\",\"a\":1}");
}

TEST(BridgeMessage, Base64RoundTripAndStrictDecoding) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  // 256 bytes leave a remainder of one when split into threes, so this round trip also covers "=="
  // padding.
  EXPECT_EQ(base64_decode(base64_encode(all)), all);
  // Empty text is a valid encoding of no bytes, which differs from the nullopt of a refusal.
  EXPECT_EQ(base64_decode(""), std::vector<std::uint8_t>{});
  // The last two literals join into "QU===", which has five characters and so is not a multiple of
  // four.
  for (const char* bad : {"A", "AB=C", "A=BC", "QUJD QUJD", "QU=="  "="}) EXPECT_FALSE(base64_decode(bad)) << bad;
}

TEST(BridgeMessage, SecretsAreFreshAndComparedExactly) {
  const std::string a = new_bridge_key(), b = new_bridge_key();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  // 64 lowercase hex digits carry 256 bits.
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(same_secret(a, a));
  EXPECT_FALSE(same_secret(a, b));
  // A correct prefix is not enough; the lengths must agree as well.
  EXPECT_FALSE(same_secret(a, a.substr(0, 63)));
}

TEST(BridgeMessage, PageScriptCarriesTheKeyOnce) {
  const std::string script = bridge_script("feedface");
  // Finding the quoted key shows that it was filled in, and the next check shows that no
  // placeholder is left.
  EXPECT_NE(script.find("const KEY = \"feedface\";"), std::string::npos);
  EXPECT_EQ(script.find("@KEY@"), std::string::npos);
  EXPECT_NE(script.find("__TESSELYN_HOST__"), std::string::npos);
  EXPECT_NE(script.find("__TESSELYN_SETTLE__"), std::string::npos);
}
