/*
 * Turns a requested path into a table entry and prepares the headers, policy and page text that go
 * with it. find_served_asset settles the key, and content_type_for and answer_headers judge by a
 * key's ending, so they need the key that answered and not the requested path. policy_with_sources
 * and with_style_nonce must be given the same nonce for one answer, because the browser matches
 * the policy's nonce against the style element's. The functions keep no state between calls.
 */
#include "app-config/asset_serving.hpp"

#include <array>
#include <utility>

namespace quorvel {

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  // The size check comes first because the subtraction is unsigned and would wrap round for a text
  // shorter than the tail.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Appends the sources to the named directive, keeping every other directive
// and the policy's order; a missing directive is added at the end.
std::string add_to_directive(std::string_view policy, std::string_view name, const std::string& sources) {
  std::string out;
  bool found = false;
  std::size_t start = 0;
  while (start < policy.size()) {
    std::size_t end = policy.find(';', start);
    // The last directive may lack its semicolon; it then runs to the end of the policy, and start
    // = end + 1 ends the loop.
    if (end == std::string_view::npos) end = policy.size();
    std::string_view part = policy.substr(start, end - start);
    std::size_t lead = part.find_first_not_of(' ');
    std::string_view trimmed = lead == std::string_view::npos ? std::string_view{} : part.substr(lead);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    // Blank parts, as in "a;; b", are dropped, and the kept ones are joined by one space and
    // closed with a semicolon.
    if (!trimmed.empty()) {
      if (!out.empty()) out += ' ';
      out += trimmed;
      // The name is compared whole, up to the first space, so "script-src" does not match
      // "script-src-elem". A directive without values has no space, and then the whole part is its
      // name.
      std::string_view directive = trimmed.substr(0, trimmed.find(' '));
      if (directive == name) {
        out += ' ';
        out += sources;
        found = true;
      }
      out += ';';
    }
    start = end + 1;
  }
  if (!found) {
    if (!out.empty()) out += ' ';
    out += std::string(name) + ' ' + sources + ';';
  }
  return out;
}

}  // namespace

std::optional<ServedAsset> find_served_asset(const AssetTable& assets, std::string_view path) {
  std::string base(path.empty() ? "/" : path);
  if (base.front() != '/') base.insert(base.begin(), '/');
  std::string trimmed = base;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // "/docs/" gives "/docs/", "/docs/.html", "/docs/index.html" and "/index.html". For "/" the
  // trimmed form is replaced by an empty string, otherwise the third key would start with two
  // slashes.
  const std::array<std::string, 4> keys{base, base + ".html", (trimmed == "/" ? "" : trimmed) + "/index.html",
                                        "/index.html"};
  for (const auto& key : keys) {
    // The key is returned with the bytes because a fallback changes it: an unknown "/x.js" is
    // answered by "/index.html" and must be typed as HTML.
    if (auto bytes = assets.get(key)) return ServedAsset{key, std::move(*bytes)};
  }
  return std::nullopt;
}

bool is_html_key(std::string_view key) { return ends_with(key, ".html"); }

std::string content_type_for(std::string_view key) {
  struct Type {
    std::string_view extension, type;
  };
  static constexpr std::array<Type, 9> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  // The comparison is case-sensitive, so "/A.PNG" gets the general binary type. The dot belongs to
  // the extension, which keeps ".mjs" from matching ".js".
  for (const auto& t : kTypes)
    if (ends_with(key, t.extension)) return std::string(t.type);
  return "application/octet-stream";
}

std::vector<HeaderField> answer_headers(std::string_view key, std::string_view html_policy) {
  std::vector<HeaderField> headers{
      {"Content-Type", content_type_for(key)}, {"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
  if (is_html_key(key) && !html_policy.empty()) headers.push_back({"Content-Security-Policy", std::string(html_policy)});
  return headers;
}

std::string policy_with_sources(std::string_view policy, const std::vector<std::string>& script_hashes,
                                std::string_view style_nonce) {
  std::string hashes;
  for (const auto& h : script_hashes) {
    if (!hashes.empty()) hashes += ' ';
    hashes += h;
  }
  std::string out(policy);
  // Without hashes the step is skipped; otherwise a policy lacking script-src would gain an empty
  // one, which permits no scripts.
  if (!hashes.empty()) out = add_to_directive(out, "script-src", hashes);
  if (!style_nonce.empty()) out = add_to_directive(out, "style-src", "'nonce-" + std::string(style_nonce) + "'");
  return out;
}

std::string with_style_nonce(std::string html, std::string_view nonce) {
  std::size_t at = 0;
  while ((at = html.find(kStyleNoncePlaceholder, at)) != std::string::npos) {
    html.replace(at, kStyleNoncePlaceholder.size(), nonce);
    // The search resumes behind the inserted nonce, so inserted text is not scanned again and the
    // loop ends whatever the nonce contains.
    at += nonce.size();
  }
  return html;
}

}  // namespace quorvel
