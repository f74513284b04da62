/*
 * Checks the bridge between page and shell: which messages are let in and what the page is told
 * about the others, which addresses count as the app's, how keys, scripts and answers are written,
 * and how dialog options are read. The tests share the fixed kKey and kPage. Where a table is
 * used, each row's `why` is printed on failure and names the case.
 */
#include "shell/bridge_protocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>


#include "library/json_io.hpp"

namespace quorvel::shell {
namespace {

constexpr const char* kKey = "00112233445566778899aabbccddeeff";
constexpr const char* kPage = "quorvel://app/index.html";

std::string message(const nlohmann::json& m) { return m.dump(); }

TEST(BridgeProtocol, AcceptsOnlyWellFormedMessagesWithThisRunsKeyFromTheAppPage) {
  // The one valid message; most refused cases below are copies of it with a single field changed,
  // so each tests one rule.
  nlohmann::json invoke{{"key", kKey}, {"kind", "invoke"}, {"command", "quorvel_load"}, {"args", {{"a", 1}}}};
  auto ok = accept_message(message(invoke), kKey, kPage);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->kind, MessageKind::invoke);
  EXPECT_EQ(ok->command, "quorvel_load");
  EXPECT_EQ(ok->args, (nlohmann::json{{"a", 1}}));

  struct Case {
    const char* why;
    std::string text;
    std::string page;
    // Rows without a fourth value expect the general refusal. A wrong key or page gets no detail,
    // while a bad command or kind under the right key does.
    std::string answer = kRefusedCallText;  // what the page is told
  };
  // Works on a copy, so `invoke` stays intact. A null value removes the field: with("key",
  // nullptr) gives a message without a key.
  auto with = [&](const char* field, nlohmann::json value) {
    nlohmann::json m = invoke;
    if (value.is_null()) m.erase(field); else m[field] = value;
    return message(m);
  };
  const Case refused[] = {
      {"wrong key", with("key", "ffeeddccbbaa99887766554433221100"), kPage},
      {"short key", with("key", "0011"), kPage},
      {"no key", with("key", nullptr), kPage},
      {"key not text", with("key", 5), kPage},
      {"no command", with("command", nullptr), kPage, kMalformedCallText},
      {"unknown kind", with("kind", "eval"), kPage, kMalformedCallText},
      {"not json", "invoke quorvel_load", kPage,
       kUnreadableCallText + quorvel::parse_json("invoke quorvel_load").error()},
      {"not an object", "[1]", kPage},
      {"another site", message(invoke), "https://example.com/"},
      {"a look-alike host", message(invoke), "quorvel://app.example/index.html"},
      {"a local file", message(invoke), "file:///tmp/index.html"},
      {"no page yet", message(invoke), ""},
  };
  for (const auto& c : refused) {
    auto result = accept_message(c.text, kKey, c.page);
    ASSERT_FALSE(result) << c.why;
    EXPECT_EQ(result.error(), c.answer) << c.why;
  }

  auto listen = accept_message(message({{"key", kKey}, {"kind", "listen"}, {"event", "quorvel-menu"}}), kKey, kPage);
  ASSERT_TRUE(listen);
  EXPECT_EQ(listen->kind, MessageKind::listen);
  EXPECT_EQ(listen->event, "quorvel-menu");
  auto facility = accept_message(
      message({{"key", kKey}, {"kind", "facility"}, {"facility", "clipboard"}, {"operation", "write_text"}}), kKey,
      kPage);
  ASSERT_TRUE(facility);
  EXPECT_EQ(facility->args, nlohmann::json::object()) << "missing arguments read as an empty object";
}

TEST(BridgeProtocol, AppAddressesAndBlobDownloads) {
  EXPECT_TRUE(is_app_address("quorvel://app/index.html"));
  EXPECT_TRUE(is_app_address("quorvel://app"));
  // Again a longer host with the same beginning: the name must end after "app".
  EXPECT_FALSE(is_app_address("quorvel://apps/index.html"));
  EXPECT_FALSE(is_app_address("blob:quorvel://app/5b1c"));
  // The second argument admits blob addresses, but only those whose inner address is the app's.
  EXPECT_TRUE(is_app_address("blob:quorvel://app/5b1c", true));
  EXPECT_FALSE(is_app_address("blob:https://example.com/5b1c", true));
  EXPECT_FALSE(is_app_address("data:text/html,hi", true));
}

// `text` is `length` characters, each of `alphabet`.
bool made_of(const std::string& text, std::size_t length, std::string_view alphabet) {
  return text.size() == length && text.find_first_not_of(alphabet) == std::string::npos;
}

TEST(BridgeProtocol, KeysAndNoncesAreFreshAndWellFormed) {
  std::string a = make_run_key(), b = make_run_key();
  // 32 hex digits stand for 16 bytes.
  EXPECT_TRUE(made_of(a, 32, "0123456789abcdef")) << a;
  EXPECT_NE(a, b);
  std::string n = make_nonce();
  // The alphabet has 64 characters and is the URL-safe one, without "+", "/" or "=".
  EXPECT_TRUE(made_of(n, 24, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-")) << n;
  EXPECT_NE(n, make_nonce());
}

TEST(BridgeProtocol, ScriptsCarryTextsAsLiteralsOnly) {
  std::string script = bridge_user_script(kKey);
  EXPECT_NE(script.find("const KEY = \"00112233445566778899aabbccddeeff\";"), std::string::npos);
  EXPECT_NE(script.find("__QUORVEL_BRIDGE__"), std::string::npos);

  // The payload tries to close the string and the call. Its quote is escaped twice, once as JSON
  // text and once as a script literal, so it arrives as \\\" and ends nothing.
  std::string dispatch = event_dispatch_script(kKey, "quorvel-menu", nlohmann::json("\"); alert(1); ("));
  // The payload is a string literal of JSON text, never code.
  EXPECT_NE(dispatch.find(R"("\"\\\"); alert(1); (\"")"), std::string::npos) << dispatch;
  // A successful value is already JSON and goes in as it stands, whereas an error is plain text
  // and gets quoted.
  EXPECT_EQ(answer_text(true, "{\"a\":1}"), R"({"ok":true,"value":{"a":1}})");
  EXPECT_EQ(answer_text(false, "bad \"x\""), R"({"ok":false,"error":"bad \"x\""})");
}

TEST(BridgeProtocol, TextsThatAreNotUtf8ReachThePageWithReplacementCharacters) {
  // A system message in a Latin-1 locale.
  EXPECT_EQ(answer_text(false, "nicht m\xf6glich"), "{\"ok\":false,\"error\":\"nicht m\xef\xbf\xbdglich\"}");
  // The byte ff never occurs in UTF-8, and the JSON library's default dump throws on such text.
  // The three bytes looked for are U+FFFD, the replacement character.
  std::string dispatch = event_dispatch_script(kKey, "quorvel-menu", nlohmann::json("id\xff"));
  EXPECT_NE(dispatch.find("id\xef\xbf\xbd"), std::string::npos) << dispatch;
}

TEST(BridgeProtocol, DialogOptionsTakeOnlyWellTypedMembers) {
  using nlohmann::json;
  struct Case {
    const char* why;
    json args;
    OpenFileDialogOptions open;
    SaveFileDialogOptions save;
  };
  // Each row's arguments go through both readers. In the row with wrong types, the name 5 becomes
  // empty, 7 and null drop out of the extensions and leave "md", and the entries 3 and "x" vanish,
  // without the whole call being refused.
  const Case cases[] = {
      {"the page's usual call",
       {{"title", "Pick"}, {"defaultPath", "Draft.md"}, {"filters", {{{"name", "Text"}, {"extensions", {"txt", "md"}}}}}},
       {"Pick", {{"Text", {"txt", "md"}}}},
       {"Pick", "Draft.md"}},
      {"no options", json(nullptr), {}, {}},
      {"not an object", json::array({1, 2}), {}, {}},
      {"members of the wrong type",
       {{"title", 5}, {"defaultPath", false}, {"filters", {{{"name", 5}, {"extensions", {"md", 7, nullptr}}}, 3, "x"}}},
       {"", {{"", {"md"}}}},
       {}},
      {"filters not a list", {{"filters", {{"name", "Text"}}}}, {}, {}},
      {"a folder in the default path is not offered", {{"defaultPath", "/etc/../home/x/notes.md"}}, {}, {"", "notes.md"}},
  };
  for (const auto& c : cases) {
    OpenFileDialogOptions open = open_dialog_options(c.args);
    EXPECT_EQ(open.title, c.open.title) << c.why;
    EXPECT_EQ(open.filters, c.open.filters) << c.why;
    SaveFileDialogOptions save = save_dialog_options(c.args);
    EXPECT_EQ(save.title, c.save.title) << c.why;
    EXPECT_EQ(save.suggested_name, c.save.suggested_name) << c.why;
  }
}

// A save whose document is nested `depth` levels deep.
std::string save_message(std::size_t depth) {
  // A depth of 2 gives "[[]]".
  std::string doc;
  for (std::size_t i = 0; i < depth; ++i) doc += '[';
  for (std::size_t i = 0; i < depth; ++i) doc += ']';
  return std::string(R"({"key":")") + kKey + R"(","kind":"invoke","command":"quorvel_library_save","args":{"doc":)" +
         doc + R"(,"prefs":null}})";
}

TEST(BridgeProtocol, OneDepthCapForMessagesAndFilesAndTheRealReasonWhenRefused) {
  // As deep as a file may be: the store decides about it.
  auto deepest = accept_message(save_message(quorvel::kMaxJsonDepth), kKey, kPage);
  ASSERT_TRUE(deepest) << deepest.error();
  // The message and its `args` wrap the document in two more objects, so the cap for messages has
  // to lie above the one for files.
  EXPECT_EQ(quorvel::json_depth(deepest->args.at("doc")), quorvel::kMaxJsonDepth);
  // 600 is moderately too deep; 100'000 is a depth at which plain recursion could exhaust the
  // stack.
  for (const std::size_t depth : {std::size_t{600}, std::size_t{100'000}}) {
    auto refused = accept_message(save_message(depth), kKey, kPage);
    ASSERT_FALSE(refused) << depth;
    EXPECT_EQ(refused.error(), std::string(kUnreadableCallText) + "JSON nesting is deeper than 514 levels") << depth;
  }
  // What the page's JSON.stringify writes for a lone surrogate.
  std::string lone = R"({"key":")" + std::string(kKey) + R"(","kind":"invoke","command":"quorvel_library_save","args":{"doc":{"body":"a\ud800b"}}})";
  auto surrogate = accept_message(lone, kKey, kPage);
  ASSERT_FALSE(surrogate);
  EXPECT_TRUE(surrogate.error().starts_with(kUnreadableCallText)) << surrogate.error();
  // Looks for one word only, so the parser may phrase the rest as it likes.
  EXPECT_NE(surrogate.error().find("surrogate"), std::string::npos) << surrogate.error();
}

}  // namespace
}  // namespace quorvel::shell
