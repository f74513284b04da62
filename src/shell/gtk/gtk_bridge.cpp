/*
 * Takes the page's script messages, passes accepted ones to the command sink, the listener counts
 * or the facility sink, and sends each answer back by id. A message is parked in pending_ under a
 * fresh id, and its Reply knows only that id and posts to the loop, so other threads can answer
 * without touching WebKit objects. The signal handler and the posted answers hold a plain pointer
 * to the bridge, which therefore has to outlive them.
 */
#include "shell/gtk/gtk_bridge.hpp"

#include <utility>

#include "shell/facility_calls.hpp"
#include "shell/gtk/gtk_loop.hpp"

namespace quorvel::shell::gtk {

ScriptBridge::ScriptBridge(const AppContext& context, MainWindow& window, CommandSink commands,
                           FacilitySink facilities)
    : context_(context),
      window_(window),
      commands_(std::move(commands)),
      facilities_(std::move(facilities)),
      key_(make_run_key()) {}

void ScriptBridge::attach(WebKitUserContentManager* content) {
  // The signal's detail is the handler name, so messages for other handlers don't arrive here.
  // Connecting before registering leaves no moment in which a message could come in unheard.
  std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  g_signal_connect(content, signal.c_str(), G_CALLBACK(&ScriptBridge::on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandlerName.data(),
                                                                         nullptr);
  if (context_.script_interface) {
    // Only the top frame gets this script, and with it the key; subframes do not.
    std::string source = bridge_user_script(key_);
    GOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
  }
}

// Success means the script was handed to the view, not that a listener ran: no completion callback
// is passed.
Status ScriptBridge::emit(std::string_view event, const nlohmann::json& payload) {
  if (!window_.view) return fail("there is no page to send the event to");
  std::string script = event_dispatch_script(key_, event, payload);
  webkit_web_view_evaluate_javascript(window_.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

std::size_t ScriptBridge::listener_count(std::string_view event) const {
  // Uses find, not operator[], so asking about an unknown event gives 0 and adds no entry.
  auto it = listeners_.find(event);
  return it == listeners_.end() ? 0 : it->second;
}

gboolean ScriptBridge::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                         gpointer self) {
  auto* bridge = static_cast<ScriptBridge*>(self);
  std::uint64_t id = bridge->next_reply_++;
  // Both references are needed because the answer is sent after this handler has returned, when
  // WebKit's own may be gone.
  bridge->pending_.emplace(id, PendingReply{decltype(PendingReply::reply)(webkit_script_message_reply_ref(reply)),
                                            GObjectRef<JSCContext>::share(jsc_value_get_context(value))});
  Reply answer([bridge, id](ReplyOutcome outcome) {
    post_to_loop([bridge, id, outcome = std::move(outcome)] { bridge->send_answer(id, outcome); });
  });
  // A message that is not a string leaves the text empty and takes the same check as the rest.
  std::string text;
  if (jsc_value_is_string(value)) {
    GText s(jsc_value_to_string(value));
    if (s) text = s.get();
  }
  const char* page = bridge->window_.view ? webkit_web_view_get_uri(bridge->window_.view) : nullptr;
  // The key and the page's address are checked before anything runs.
  auto message = accept_message(text, bridge->key_, page ? page : "");
  if (!message) {
    answer.reject(message.error());
    // TRUE tells WebKit the reply is taken care of, here too, since the rejection is only posted
    // and goes out later.
    return TRUE;
  }
  bridge->handle_message(std::move(*message), std::move(answer));
  return TRUE;
}

void ScriptBridge::send_answer(std::uint64_t id, const ReplyOutcome& outcome) {
  auto it = pending_.find(id);
  // A second answer to the same id finds no entry and is dropped.
  if (it == pending_.end()) return;
  PendingReply pending = std::move(it->second);
  pending_.erase(it);
  std::string text = answer_text(outcome.ok, outcome.text);
  auto value = GObjectRef<JSCValue>::adopt(jsc_value_new_string(pending.context.get(), text.c_str()));
  // Failures also go back as a returned string; answer_text puts the ok flag into the text.
  webkit_script_message_reply_return_value(pending.reply.get(), value.get());
}

void ScriptBridge::handle_message(BridgeMessage message, Reply reply) {
  switch (message.kind) {
    case MessageKind::invoke: {
      // The call lives only until the sink returns, so a sink that finishes later must move out
      // what it needs.
      CommandCall call{std::move(message.command), std::move(message.args), &window_, std::move(reply)};
      guarded([&] { commands_(call); });
      return;
    }
    case MessageKind::listen:
    case MessageKind::unlisten: {
      std::string_view op = message.kind == MessageKind::listen ? "listen" : "unlisten";
      if (!context_.capability.allows(window_.label(), "events", op)) {
        reply.reject(not_allowed_text("events", op, window_.label()));
        return;
      }
      // Listening twice and unlistening once leaves 1. An unlisten at 0 stays at 0, where the
      // unsigned count would otherwise wrap, and still resolves.
      auto& count = listeners_[message.event];
      if (message.kind == MessageKind::listen)
        ++count;
      else if (count > 0)
        --count;
      reply.resolve(nlohmann::json(nullptr));
      return;
    }
    case MessageKind::facility:
      facilities_(message, std::move(reply));
      return;
  }
}

}  // namespace quorvel::shell::gtk
