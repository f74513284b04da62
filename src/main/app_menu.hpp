#pragma once

// The application menu and the page zoom. Four View items zoom the page
// natively; every other item of our own goes to the page as "quorvel-menu".

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app-config/app_context.hpp"
#include "shell/app.hpp"

namespace quorvel {

inline constexpr std::string_view kMenuEvent = "quorvel-menu";

inline constexpr std::array<std::uint32_t, 10> ZOOM_STEPS{50, 67, 80, 90, 100, 110, 125, 150, 175, 200};

// File, Edit, View and Help, built once while the application is built.
shell::MenuBar build_app_menu(shell::AppHandle& app);

// The zoom a zoom item leads to from `current`; nullopt for other ids.
std::optional<std::uint32_t> zoom_after(std::string_view id, std::uint32_t current);

// Handles one menu event. `zoom_percent` is the handler's own state, 100 at
// start, changed only after the web view took the new zoom.
void handle_menu_event(shell::AppHandle& app, const shell::MenuEvent& event,
                       std::uint32_t& zoom_percent);

}  // namespace quorvel
