/*
 * Builds the script that gives a page its bridge, reads the JSON messages that script posts and
 * writes the texts that go back. The run key ties the directions together: bridge_user_script puts
 * it into the page's closure, accept_message demands it in each message, and event_dispatch_script
 * passes it so that the page's dispatcher reacts. All three therefore need the same key during one
 * run. Nothing is kept between calls, and only the makers of the key and the nonce depend on more
 * than their arguments: they draw on the system's random source.
 */
#include "shell/bridge_protocol.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "library/json_io.hpp"
#include "library/system_calls.hpp"

namespace quorvel::shell {
namespace {

// getrandom may deliver fewer bytes than asked for, so the loop goes on at the filled offset until
// all N are there. A failure throws, so a partly filled array is never returned.
template <std::size_t N>
std::array<std::uint8_t, N> random_bytes() {
  std::array<std::uint8_t, N> bytes{};
  std::size_t filled = 0;
  while (filled < N) {
    const ssize_t got = retry_interrupted([&] { return getrandom(bytes.data() + filled, N - filled, 0); });
    if (got < 0) throw std::runtime_error("the system's random source failed");
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Same time for every key of the same length.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // OR keeps a bit that differed once, so diff ends at 0 only if every pair matched. There is no
  // early exit at the first mismatch.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// The @...@ marks stand without quotes because the values put in bring their own. postMessage,
// JSON.parse and JSON.stringify are captured once, so replacing those globals later does not
// change send. send resolves with the value or rejects with the error of the envelope that
// answer_text writes. dispatch walks a copy of the listeners, so a handler may add or remove some
// meanwhile, and rethrows a handler's error from a timer so that the remaining ones still get the
// event. The function that listen returns sends unlisten at most once, since deleting the same id
// again yields false.
const char* kScript = R"js((() => {
  'use strict';
  const KEY = @KEY@;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[@HANDLER@];
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const send = (message) => {
    message.key = KEY;
    return post(stringify(message)).then((text) => {
      const answer = parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  };
  const listeners = new Map();
  let nextListener = 1;
  const dispatch = (key, event, payloadText) => {
    if (key !== KEY) return;
    const payload = parse(payloadText);
    for (const entry of [...listeners.values()]) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event, payload });
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  };
  Object.defineProperty(window, @DISPATCH@, { value: dispatch });
  const bridge = {
    invoke(command, args) {
      return send({ kind: 'invoke', command: String(command), args: args === undefined ? {} : args });
    },
    listen(event, handler) {
      const id = nextListener++;
      const name = String(event);
      listeners.set(id, { event: name, handler });
      send({ kind: 'listen', event: name }).catch((error) => {
        listeners.delete(id);
        console.error('listening for ' + name + ' was refused: ' + error);
      });
      return () => {
        if (listeners.delete(id)) send({ kind: 'unlisten', event: name }).catch(() => {});
      };
    },
    clipboard: Object.freeze({
      writeText: (text) => send({ kind: 'facility', facility: 'clipboard', operation: 'write_text', args: { text: String(text) } }),
    }),
    dialog: Object.freeze({
      open: (options) => send({ kind: 'facility', facility: 'dialogs', operation: 'open', args: options || {} }),
      save: (options) => send({ kind: 'facility', facility: 'dialogs', operation: 'save', args: options || {} }),
    }),
    facility(name, operation, args) {
      return send({ kind: 'facility', facility: String(name), operation: String(operation), args: args === undefined ? {} : args });
    },
  };
  Object.defineProperty(window, '__QUORVEL_BRIDGE__', { value: Object.freeze(bridge), enumerable: true });
})();
)js";

// The search resumes behind the inserted text, so a replacement that contains the mark is not
// expanded again. The mark must not be empty, because an empty text is found at every position.
void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Bytes that are not UTF-8 become U+FFFD rather than ending the process.
std::string js_string(std::string_view text) { return dump_compact(nlohmann::json(std::string(text))); }

}  // namespace

std::string make_run_key() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (std::uint8_t b : random_bytes<16>()) {
    // The high half comes first: byte 0x3f adds "3", then "f".
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

std::string make_nonce() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string nonce;
  auto bytes = random_bytes<18>();  // 144 bits: 24 characters, no padding
  // Three bytes form one 24-bit number, which is cut into four 6-bit indices from the top. Bytes
  // 1, 2, 3 give 0x010203, the indices 0, 16, 8, 3 and so "AQID". The byte count must stay a
  // multiple of 3, or the last round would read past the array.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) nonce += kAlphabet[(v >> shift) & 63];
  }
  return nonce;
}

// The marks are filled one after the other, so a value put in earlier is searched again for later
// marks. A hex key from make_run_key cannot contain one.
std::string bridge_user_script(std::string_view key) {
  std::string script = kScript;
  replace_all(script, "@KEY@", js_string(key));
  replace_all(script, "@HANDLER@", js_string(kBridgeHandlerName));
  replace_all(script, "@DISPATCH@", js_string(kEventDispatchGlobal));
  return script;
}

// The payload is encoded twice: {"a":1} is dumped as JSON and then quoted as a string literal,
// which the page's dispatcher parses back. The test before the call makes the script do nothing in
// a document where the dispatcher is not defined.
std::string event_dispatch_script(std::string_view key, std::string_view event, const nlohmann::json& payload) {
  // The payload travels as JSON text so no value of it is ever code.
  return "window[" + js_string(kEventDispatchGlobal) + "] && window[" + js_string(kEventDispatchGlobal) + "](" +
         js_string(key) + ", " + js_string(event) + ", " + js_string(dump_compact(payload)) + ");";
}

bool is_app_address(std::string_view uri, bool allow_blob) {
  if (allow_blob && uri.starts_with("blob:")) uri.remove_prefix(5);
  if (!uri.starts_with(kAppOrigin)) return false;
  std::string_view rest = uri.substr(kAppOrigin.size());
  // A host that goes on after "app", as "apple" does, begins with the same text, so the next
  // character must be a slash or absent.
  return rest.empty() || rest.front() == '/';
}

// The page's address is checked before the text is parsed, so another page gets the plain refusal
// whatever it sends. The malformed answer is given only after the key has matched.
quorvel::Result<BridgeMessage> accept_message(std::string_view text, std::string_view key, std::string_view page_uri) {
  const quorvel::Failure refused = quorvel::fail(kRefusedCallText);
  const quorvel::Failure malformed = quorvel::fail(kMalformedCallText);
  if (!is_app_address(page_uri)) return refused;
  quorvel::Result<nlohmann::json> parsed = quorvel::parse_json(text, quorvel::kMaxJsonDepth + kMessageEnvelopeDepth);
  if (!parsed) return quorvel::fail(kUnreadableCallText + parsed.error());
  nlohmann::json m = std::move(parsed).value();
  if (!m.is_object()) return refused;
  auto key_it = m.find("key");
  // The type test has to come before get_ref, which throws when the value is not a string.
  if (key_it == m.end() || !key_it->is_string() || !same_key(key_it->get_ref<const std::string&>(), key))
    return refused;
  // A member of the wrong type counts as missing, while an empty string is accepted.
  auto text_of = [&m](const char* name) -> std::optional<std::string> {
    auto it = m.find(name);
    if (it == m.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto kind = text_of("kind");
  if (!kind) return malformed;
  BridgeMessage out;
  auto args = m.find("args");
  // Moving avoids copying a large document and leaves null inside m; the text members read below
  // are not touched by it. Missing args become {}, but null or an array sent by the page stays as
  // it is.
  out.args = args == m.end() ? nlohmann::json::object() : std::move(*args);
  if (*kind == "invoke") {
    auto command = text_of("command");
    if (!command) return malformed;
    out.kind = MessageKind::invoke;
    out.command = *command;
  } else if (*kind == "listen" || *kind == "unlisten") {
    auto event = text_of("event");
    if (!event) return malformed;
    out.kind = *kind == "listen" ? MessageKind::listen : MessageKind::unlisten;
    out.event = *event;
  } else if (*kind == "facility") {
    auto facility = text_of("facility");
    auto operation = text_of("operation");
    if (!facility || !operation) return malformed;
    out.kind = MessageKind::facility;
    out.facility = *facility;
    out.operation = *operation;
  } else {
    return malformed;
  }
  return out;
}

// On success the text is inserted as it stands and must already be one whole JSON value: "3" gives
// {"ok":true,"value":3}. An error is plain text and is quoted here.
std::string answer_text(bool ok, std::string_view text) {
  if (ok) return "{\"ok\":true,\"value\":" + std::string(text) + "}";
  return "{\"ok\":false,\"error\":" + js_string(text) + "}";
}

std::string text_member(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return {};
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

OpenFileDialogOptions open_dialog_options(const nlohmann::json& args) {
  OpenFileDialogOptions options{text_member(args, "title"), {}};
  if (!args.is_object()) return options;
  auto filters = args.find("filters");
  if (filters == args.end() || !filters->is_array()) return options;
  // One bad entry does not spoil the rest: extensions ["txt", 5] keep "txt". A filter without an
  // extensions array is still added, with an empty list.
  for (const auto& f : *filters) {
    if (!f.is_object()) continue;
    FileFilter filter{text_member(f, "name"), {}};
    if (auto exts = f.find("extensions"); exts != f.end() && exts->is_array())
      for (const auto& e : *exts)
        if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
    options.filters.push_back(std::move(filter));
  }
  return options;
}

// "docs/notes.md" offers "notes.md"; "docs/" offers an empty name, since nothing follows the last
// slash.
SaveFileDialogOptions save_dialog_options(const nlohmann::json& args) {
  // Only a name is offered: a folder in the page's default path is ignored.
  return {text_member(args, "title"), std::filesystem::path(text_member(args, "defaultPath")).filename().string()};
}

}  // namespace quorvel::shell
