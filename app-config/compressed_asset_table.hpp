#pragma once

// The asset table over brotli streams built into the executable. Every get
// decompresses its stream afresh; nothing is cached.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app-config/asset_table.hpp"

namespace quorvel {

struct CompressedAsset {
  std::string_view key;  // "/index.html"
  std::span<const unsigned char> stream;
};

class CompressedAssetTable final : public AssetTable {
 public:
  CompressedAssetTable(std::span<const CompressedAsset> assets, std::vector<std::string> global_digests,
                       std::map<std::string, std::vector<std::string>, std::less<>> page_digests);

  std::optional<std::string> get(std::string_view key) const override;
  std::vector<std::string> digests(std::string_view html_key) const override;

 private:
  std::unordered_map<std::string_view, std::span<const unsigned char>> streams_;
  std::vector<std::string> global_digests_;
  std::map<std::string, std::vector<std::string>, std::less<>> page_digests_;
};

// One brotli stream fed to the decoder in 4,096-byte pieces; nullopt when it
// ends early or does not decode.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> stream);

}  // namespace quorvel
