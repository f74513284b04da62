/*
 * Checks how compressed page files are stored, looked up and turned into answers. Real brotli
 * streams are made at run time and put in a table, so decoding, key fallback and header building
 * run on known contents without the assets built into the executable. The table tests come first,
 * then lookup, policy text, content types and headers. The last test joins the steps, using the
 * key that a lookup returned to build the headers.
 */
#include "app-config/asset_serving.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <random>

#include "app-config/compressed_asset_table.hpp"

namespace quorvel {
namespace {

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // The size goes in as the buffer's capacity and comes back as the number of bytes written, so
  // the resize below drops the unused tail. Left in place, that tail would be part of the stream
  // handed to the table.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// Incompressible text, so the stream spans many 4,096-byte pieces.
std::string noise(std::size_t size) {
  // The fixed seed gives the same text on every run. Adding 0 to 89 to '!' (33) keeps each
  // character between 33 and 122, which is printable ASCII.
  std::mt19937 random(7);
  std::string text(size, ' ');
  for (auto& c : text) c = static_cast<char>('!' + random() % 90);
  return text;
}

// The value of the header `name` among `fields`; none when it is not there.
std::optional<std::string> header(const std::vector<HeaderField>& fields, std::string_view name) {
  for (const auto& f : fields)
    if (f.name == name) return f.value;
  return std::nullopt;
}

// Member order matters: members are initialised as declared, and the assets hold spans into the
// compressed vectors, so texts, streams, assets and table must follow one another. A copied
// Fixture would still have spans into the original's vectors.
struct Fixture {
  std::string page = "<!doctype html><style nonce=\"__SHELL_STYLE_NONCE__\"></style>";
  std::string script = "console.log(1);";
  std::string big = noise(60000);
  std::vector<unsigned char> page_z = compress(page), script_z = compress(script), big_z = compress(big);
  std::vector<CompressedAsset> assets{{"/index.html", page_z}, {"/a.js", script_z}, {"/big.js", big_z}};
  CompressedAssetTable table{assets, {"'sha256-G'"}, {{"/index.html", {"'sha256-P1'", "'sha256-P2'"}}}};
};

TEST(CompressedAssetTable, DecompressesEveryStreamAndRefusesBrokenOnes) {
  Fixture f;
  EXPECT_EQ(f.table.get("/index.html"), f.page);
  EXPECT_EQ(f.table.get("/big.js"), f.big);
  EXPECT_EQ(f.table.get("/missing.js"), std::nullopt);
  EXPECT_EQ(f.table.get("index.html"), std::nullopt) << "keys match exactly";

  // The first half of a good stream starts decoding normally and then runs out of input, a
  // different failure from bytes that are malformed from the start.
  std::vector<unsigned char> cut(f.big_z.begin(), f.big_z.begin() + f.big_z.size() / 2);
  std::vector<unsigned char> garbage{0xff, 0xff, 0xff, 0x00, 0x13};
  std::vector<CompressedAsset> broken{{"/cut.js", cut}, {"/garbage.js", garbage}};
  CompressedAssetTable bad{broken, {}, {}};
  EXPECT_EQ(bad.get("/cut.js"), std::nullopt);
  EXPECT_EQ(bad.get("/garbage.js"), std::nullopt);
}

TEST(CompressedAssetTable, DigestsAreGlobalThenThePagesOwn) {
  Fixture f;
  EXPECT_EQ(f.table.digests("/index.html"), (std::vector<std::string>{"'sha256-G'", "'sha256-P1'", "'sha256-P2'"}));
  EXPECT_EQ(f.table.digests("/a.js"), (std::vector<std::string>{"'sha256-G'"}));
}

TEST(AssetServing, LookupFallsBackThroughTheFourKeys) {
  Fixture f;
  struct Case {
    std::string path, key;
  } cases[] = {
      {"/a.js", "/a.js"},
      {"/index", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/nothing/here.js", "/index.html"},
  };
  // "/index" is found by adding ".html", and the empty path by adding "/index.html".
  // "/nothing/here.js" misses on its first three keys and gets the start page.
  for (const auto& c : cases) {
    auto served = find_served_asset(f.table, c.path);
    ASSERT_TRUE(served) << c.path;
    EXPECT_EQ(served->key, c.key) << c.path;
  }
  std::vector<CompressedAsset> none;
  CompressedAssetTable empty{none, {}, {}};
  // Without "/index.html" in the table even the last fallback misses, the one way to get nullopt.
  EXPECT_EQ(find_served_asset(empty, "/a.js"), std::nullopt);
}

TEST(AssetServing, HtmlPolicyGetsHashesAndNonceInTheirDirectives) {
  const std::string policy = "default-src 'none'; script-src 'self' 'unsafe-inline' blob:; style-src 'self' 'unsafe-inline'; worker-src 'self' blob:;";
  EXPECT_EQ(policy_with_sources(policy, {"'sha256-A'", "'sha256-B'"}, "n1"),
            "default-src 'none'; script-src 'self' 'unsafe-inline' blob: 'sha256-A' 'sha256-B'; "
            "style-src 'self' 'unsafe-inline' 'nonce-n1'; worker-src 'self' blob:;");
  // With neither directive present, both are appended, script-src first, and default-src keeps its
  // 'none'.
  EXPECT_EQ(policy_with_sources("default-src 'none';", {"'sha256-A'"}, "n"),
            "default-src 'none'; script-src 'sha256-A'; style-src 'nonce-n';");
  EXPECT_EQ(with_style_nonce("<style nonce=\"__SHELL_STYLE_NONCE__\">", "abc"), "<style nonce=\"abc\">");
}

TEST(AssetServing, ContentTypesFollowTheExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for("/proofreader-worker.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for("/x.bin"), "application/octet-stream");
  EXPECT_TRUE(is_html_key("/index.html"));
  EXPECT_FALSE(is_html_key("/shell-adapter.js"));
}

TEST(AssetServing, OnlyHtmlAnswersCarryThePolicy) {
  const std::string policy = "default-src 'none'; script-src 'self' 'sha256-A';";
  const auto page = answer_headers("/index.html", policy);
  EXPECT_EQ(header(page, "Content-Security-Policy"), policy);
  EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
  // The worker compiles WebAssembly, which the page's policy would refuse.
  for (const char* key : {"/proofreader-worker.js", "/shell-adapter.js"}) {
    const auto script = answer_headers(key, policy);
    EXPECT_EQ(header(script, "Content-Security-Policy"), std::nullopt) << key;
    EXPECT_EQ(header(script, "Content-Type"), "text/javascript; charset=utf-8") << key;
    EXPECT_EQ(header(script, "X-Content-Type-Options"), "nosniff") << key;
  }
}

TEST(AssetServing, TheCheckerModuleIsServedAsItsOwnBytesWithTheWebAssemblyType) {
  // Every byte value, NULs included, behind the module's magic number.
  std::string module("\0asm\x01\0\0\0", 8);
  // Since 7 is odd, each round yields all 256 byte values once, shifted by the round number. The
  // module is 8 + 300 * 256 = 76,808 bytes long.
  for (int round = 0; round < 300; ++round)
    for (int byte = 0; byte < 256; ++byte) module += static_cast<char>((byte * 7 + round) % 256);
  const auto module_z = compress(module);
  std::vector<CompressedAsset> assets{{"/proofreader-checker.wasm", module_z}};
  CompressedAssetTable table{assets, {}, {}};
  const auto served = find_served_asset(table, "/proofreader-checker.wasm");
  ASSERT_TRUE(served);
  // A missed lookup would still succeed with the start page, so the key is compared too.
  EXPECT_EQ(served->key, "/proofreader-checker.wasm");
  EXPECT_EQ(served->bytes, module);

  const auto headers = answer_headers(served->key, "default-src 'none';");
  EXPECT_EQ(header(headers, "Content-Type"), "application/wasm");
  EXPECT_EQ(header(headers, "X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(header(headers, "Content-Security-Policy"), std::nullopt);
}

}  // namespace
}  // namespace quorvel
