#pragma once

// How the shell answers a request of the window from the asset table: which
// key serves a path, its content type, and the policy an HTML answer carries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app-config/asset_table.hpp"

namespace quorvel {

inline constexpr std::string_view kStyleNoncePlaceholder = "__SHELL_STYLE_NONCE__";

struct ServedAsset {
  std::string key;    // the key that answered
  std::string bytes;  // decompressed
};

// Tries the path, the path with ".html", the path with "/index.html", then
// "/index.html"; nullopt only when all four fail.
std::optional<ServedAsset> find_served_asset(const AssetTable& assets, std::string_view path);

// "text/html; charset=utf-8" for ".html", a script type for ".js", and so on.
std::string content_type_for(std::string_view key);
bool is_html_key(std::string_view key);

// The configured policy with the hash sources added to script-src and the
// nonce source to style-src. A directive the policy lacks is appended.
std::string policy_with_sources(std::string_view policy, const std::vector<std::string>& script_hashes,
                                std::string_view style_nonce);

struct HeaderField {
  std::string name, value;
};

// The headers of an answer: its type, no caching, no sniffing, and for HTML
// alone the policy. Scripts carry none: a worker runs under its own
// answer's policy, and the page's would refuse the proofreader's
// WebAssembly.
std::vector<HeaderField> answer_headers(std::string_view key, std::string_view html_policy);

// Every placeholder of the page's style element replaced by the nonce.
std::string with_style_nonce(std::string html, std::string_view nonce);

}  // namespace quorvel
