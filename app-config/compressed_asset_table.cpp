/*
 * Looks up embedded files by key and decodes their brotli streams into strings. The constructor
 * indexes the streams and takes over the digest lists; get then finds a stream and hands it to
 * brotli_decompress, while digests joins two lists without touching the streams. After
 * construction nothing is modified, and each decode has its own decoder.
 */
#include "app-config/compressed_asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace quorvel {

std::optional<std::string> brotli_decompress(std::span<const unsigned char> stream) {
  constexpr std::size_t kPiece = 4096;
  // The deleter frees the decoder on every return path below.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::string out;
  out.reserve(stream.size());
  unsigned char buffer[kPiece];
  std::size_t offset = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    std::size_t piece = std::min(kPiece, stream.size() - offset);
    const std::uint8_t* next_in = stream.data() + offset;
    std::size_t available_in = piece;
    do {
      std::uint8_t* next_out = buffer;
      std::size_t available_out = sizeof buffer;
      // One call may fill the buffer before its input is used up. The inner loop then empties the
      // buffer into out and calls again with the input pointers where the decoder left them.
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                             &next_out, nullptr);
      out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    // Only consumed bytes count, so unread input is offered again in the next piece.
    offset += piece - available_in;
    // Success means the brotli stream is complete; bytes behind its end are ignored. An empty span
    // never gets here: it needs more input at once and yields nullopt.
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    // Needs more input: a stream that has none left ended early.
    if (offset >= stream.size()) return std::nullopt;
  }
}

CompressedAssetTable::CompressedAssetTable(std::span<const CompressedAsset> assets,
                                           std::vector<std::string> global_digests,
                                           std::map<std::string, std::vector<std::string>, std::less<>> page_digests)
    : global_digests_(std::move(global_digests)), page_digests_(std::move(page_digests)) {
  // Only views are stored, so the key text and stream bytes must outlive the table, though the
  // array of CompressedAsset need not. For a repeated key the first entry stays.
  for (const auto& asset : assets) streams_.emplace(asset.key, asset.stream);
}

std::optional<std::string> CompressedAssetTable::get(std::string_view key) const {
  auto it = streams_.find(key);
  if (it == streams_.end()) return std::nullopt;
  return brotli_decompress(it->second);
}

std::vector<std::string> CompressedAssetTable::digests(std::string_view html_key) const {
  std::vector<std::string> all = global_digests_;
  if (auto it = page_digests_.find(html_key); it != page_digests_.end())
    all.insert(all.end(), it->second.begin(), it->second.end());
  return all;
}

}  // namespace quorvel
