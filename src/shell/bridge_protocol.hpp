#pragma once

// The page side of the script bridge and the messages it sends. The user
// script defines the shell's script interface (`__QUORVEL_BRIDGE__`) before
// any page script runs; every message carries the run's key and is checked
// here before anything is dispatched. The same for every platform: a
// platform's shell only carries these texts between its web view and here.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "library/result.hpp"
#include "shell/facilities.hpp"

namespace quorvel::shell {

inline constexpr std::string_view kBridgeHandlerName = "quorvel";
inline constexpr std::string_view kAppScheme = "quorvel";
inline constexpr std::string_view kAppOrigin = "quorvel://app";
inline constexpr std::string_view kEventDispatchGlobal = "__QUORVEL_BRIDGE_EVENT__";
inline constexpr const char* kRefusedCallText = "the call was refused: it did not come from this window's page";
inline constexpr const char* kUnreadableCallText = "the call was refused: its message could not be read: ";
inline constexpr const char* kMalformedCallText = "the call was refused: its message is not a call of this bridge";
// A message wraps the page's documents two levels deep ({"args": {"doc": ...}}),
// so it may nest that much deeper than a file.
inline constexpr std::size_t kMessageEnvelopeDepth = 2;

// 128 bits from the system's random source, as 32 lower-case hex digits.
std::string make_run_key();
// A fresh random token for a style nonce (128 bits, base64url without padding).
std::string make_nonce();

// The user script, with the run's key inside its closure only.
std::string bridge_user_script(std::string_view key);

// The script that hands one event to the page's listeners.
std::string event_dispatch_script(std::string_view key, std::string_view event, const nlohmann::json& payload);

enum class MessageKind { invoke, listen, unlisten, facility };

struct BridgeMessage {
  MessageKind kind = MessageKind::invoke;
  std::string command;    // invoke
  nlohmann::json args;    // invoke and facility calls
  std::string event;      // listen, unlisten
  std::string facility;   // facility: "clipboard", "dialogs", "windows", ...
  std::string operation;  // facility: "write_text", "open", "set_title", ...
};

// The message, or the text the call is refused with: kRefusedCallText when it
// is not from this run's page (another page, a wrong or missing key); for the
// application's page the real reason when the text cannot be read (not
// JSON, not well-formed Unicode, nested deeper than the store's cap plus the
// envelope) or is not shaped like a call. The same depth-capped reader as
// for files: nothing here recurses without a bound.
quorvel::Result<BridgeMessage> accept_message(std::string_view text, std::string_view key, std::string_view page_uri);

// True for an address inside the application's origin (and its blob: URLs
// when allow_blob is set).
bool is_app_address(std::string_view uri, bool allow_blob = false);

// What the page's promise receives, as the JSON text the user script reads.
// Bytes that are not UTF-8 (a system message in a legacy locale) arrive as
// U+FFFD.
std::string answer_text(bool ok, std::string_view text);

// A text member of a facility call's arguments; empty when it is missing or
// not a text.
std::string text_member(const nlohmann::json& object, const char* name);

// The dialog facility's options as the page sent them; members of the wrong
// type are left out.
OpenFileDialogOptions open_dialog_options(const nlohmann::json& args);
SaveFileDialogOptions save_dialog_options(const nlohmann::json& args);

}  // namespace quorvel::shell
