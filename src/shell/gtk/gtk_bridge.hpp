#pragma once

// The script bridge of the window's page on WebKit: the page's calls come in
// as script messages with a reply, are checked against the run's key and the
// page's address, and go on as commands, listener changes or facility calls;
// their answers and the host's events go back as script.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app-config/app_context.hpp"
#include "shell/bridge_protocol.hpp"
#include "shell/command.hpp"
#include "shell/gtk/glib_holders.hpp"
#include "shell/gtk/gtk_main_window.hpp"
#include "shell/reply.hpp"

namespace quorvel::shell::gtk {

class ScriptBridge {
 public:
  // Where the page's calls go, on the event loop.
  using CommandSink = std::function<void(CommandCall&)>;
  using FacilitySink = std::function<void(const BridgeMessage&, Reply)>;

  ScriptBridge(const AppContext& context, MainWindow& window, CommandSink commands, FacilitySink facilities);
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  // Takes the page's messages from `content` and, when the configuration
  // turns the script interface on, defines it in the page before any of the
  // page's scripts run.
  void attach(WebKitUserContentManager* content);

  // Hands one event to the page's listeners.
  Status emit(std::string_view event, const nlohmann::json& payload);
  std::size_t listener_count(std::string_view event) const;
  // A new document starts without listeners.
  void forget_listeners() { listeners_.clear(); }

 private:
  // One page call waiting for its answer; touched on the event loop only.
  struct PendingReply {
    GOwned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
    GObjectRef<JSCContext> context;
  };

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self);
  void send_answer(std::uint64_t id, const ReplyOutcome& outcome);
  void handle_message(BridgeMessage message, Reply reply);

  const AppContext& context_;
  MainWindow& window_;
  CommandSink commands_;
  FacilitySink facilities_;
  std::string key_;
  std::map<std::string, std::size_t, std::less<>> listeners_;
  std::map<std::uint64_t, PendingReply> pending_;
  std::uint64_t next_reply_ = 1;
};

}  // namespace quorvel::shell::gtk
