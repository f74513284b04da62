/*
 * Collects the host's registrations for a platform and delivers page commands to a handler. Each
 * setter stores its value, appends its name to steps_ and returns the builder for chaining;
 * setting one twice replaces the value but leaves two steps. No order is enforced, as
 * check_complete looks only at the stored values.
 */
#include "shell/app.hpp"

#include <utility>

namespace quorvel::shell {

// handler must not be empty, since calling an empty std::function throws; check_complete rules
// that out for a builder's own.
void deliver_command(const CommandHandler& handler, AppHandle& app, CommandCall& call) {
  if (!handler(app, call)) call.reply.reject(command_not_found_text(call.command));
}

AppBuilder& AppBuilder::add_dialogs(std::shared_ptr<Dialogs> d) {
  dialogs = std::move(d);
  steps_.emplace_back("dialogs");
  return *this;
}

AppBuilder& AppBuilder::add_clipboard(std::shared_ptr<Clipboard> c) {
  clipboard = std::move(c);
  steps_.emplace_back("clipboard");
  return *this;
}

AppBuilder& AppBuilder::on_command(CommandHandler handler) {
  command_handler = std::move(handler);
  steps_.emplace_back("command");
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  window_event_handler = std::move(handler);
  steps_.emplace_back("window-event");
  return *this;
}

AppBuilder& AppBuilder::menu(MenuBuilder builder) {
  menu_builder = std::move(builder);
  steps_.emplace_back("menu");
  return *this;
}

AppBuilder& AppBuilder::on_menu_event(MenuEventHandler handler) {
  menu_event_handler = std::move(handler);
  steps_.emplace_back("menu-event");
  return *this;
}

// The first failed test returns, so with dialogs and menu both missing only the dialogs are named.
Status AppBuilder::check_complete() const {
  if (!dialogs) return fail("no dialog facility was added");
  if (!clipboard) return fail("no clipboard facility was added");
  if (!command_handler) return fail("no command handler was set");
  if (!window_event_handler) return fail("no window-event listener was added");
  if (!menu_builder) return fail("no menu was set");
  if (!menu_event_handler) return fail("no menu-event listener was added");
  return {};
}

}  // namespace quorvel::shell
