#pragma once

// The page files built into the executable, as the shell reads them. The
// table itself is generated when the executable is built (src/shell/gtk).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class AssetTable {
 public:
  virtual ~AssetTable() = default;
  // The decompressed file for a key such as "/index.html", or nullopt when
  // the key is unknown or its stream does not decode.
  virtual std::optional<std::string> get(std::string_view key) const = 0;
  // The script hash sources for serving an HTML key: the global digests,
  // then that page's own; only the global ones for any other key.
  virtual std::vector<std::string> digests(std::string_view html_key) const = 0;
};

}  // namespace quorvel
