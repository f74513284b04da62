/*
 * Pins down which JSON texts are accepted, how values are written out, and how both work on files.
 * Parsing and file reading hand back a Result, so refusals are checked through its error text or
 * system error number. The file tests tie the halves together: what the atomic write leaves on
 * disk is the pretty form, and reading it gives an equal value.
 */
#include "library/json_io.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace quorvel::testing;  // TempFolder and the file helpers

// Builds text with exactly `depth` levels, arrays at even levels and objects at odd ones, so both
// kinds count towards the limit. nested(3) gives [{"k":[1]}].
std::string nested(std::size_t depth, std::string_view inner = "1") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
  text += inner;
  // Closes from the innermost level outwards. The test compares before it decrements, so the body
  // sees depth-1 down to 0 and a depth of 0 runs no pass.
  for (std::size_t i = depth; i-- > 0;) text += i % 2 ? "}" : "]";
  return text;
}

TEST(ParseJson, RefusesWhatTheStoreMustNotAccept) {
  const struct {
    const char* label;
    // Texts holding a NUL are built with an explicit length, because a string made from a plain
    // literal would end at the NUL.
    std::string text;
  } refused[] = {
      {"byte-order mark", "\xEF\xBB\xBF{}"},
      {"empty", ""},
      {"comment", "{} // note"},
      {"trailing content", "{} {}"},
      {"trailing content after a NUL", std::string("{}\0{", 3)},
      {"a NUL inside a string", std::string("\"a\0b\"", 5)},
      {"not UTF-8 in a string", "\"caf\xE9\""},
      {"one level too deep", nested(kMaxJsonDepth + 1)},
      {"hostile depth", std::string(1'000'000, '[')},
  };
  for (const auto& c : refused) {
    Result<json> parsed = parse_json(c.text);
    EXPECT_FALSE(parsed.ok()) << c.label;
    if (!parsed.ok()) {
      // The messages are meant to be shown, so the JSON library's own exception prefix must not
      // come through.
      EXPECT_FALSE(parsed.error().starts_with("[json.exception")) << parsed.error();
    }
  }
}

TEST(ParseJson, AcceptsTheDeepestAllowedAndCountsOnlyRealNesting) {
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)).ok());
  // Brackets inside strings, escaped quotes included, are not nesting.
  const std::string brackets = "[\"\\\"" + std::string(2000, '[') + "\"]";
  Result<json> parsed = parse_json(brackets);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // The decoded string is one quote plus 2000 brackets, hence 2001.
  EXPECT_EQ((*parsed)[0].get<std::string>().size(), 2001u);
}

TEST(ParseJson, ObjectsAreSortedAndTheLastDuplicateWins) {
  Result<json> parsed = parse_json(R"({"title":"a","body":"x","title":"b"})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(dump_compact(*parsed), R"({"body":"x","title":"b"})");
}

TEST(DumpJson, PrettyHasTwoSpacesSortedKeysAndNoFinalLineBreak) {
  const json doc = json::parse(R"({"id":"a","body":"x\ny","createdAt":"t","tags":[],"extra":{},
                                   "nested":{"z":[1,2.5,true,null],"a":"é"}})");
  EXPECT_EQ(dump_pretty(doc),
            "{\n"
            "  \"body\": \"x\\ny\",\n"
            "  \"createdAt\": \"t\",\n"
            "  \"extra\": {},\n"
            "  \"id\": \"a\",\n"
            "  \"nested\": {\n"
            "    \"a\": \"é\",\n"
            "    \"z\": [\n"
            "      1,\n"
            "      2.5,\n"
            "      true,\n"
            "      null\n"
            "    ]\n"
            "  },\n"
            "  \"tags\": []\n"
            "}");
}

TEST(DumpJson, InvalidUtf8IsReplacedInsteadOfThrowing) {
  // By default the JSON library's dump throws on such a byte, so both dump functions have to ask
  // for replacement.
  const json doc = {{"location", "/home/w/caf\xE9"}};
  EXPECT_EQ(dump_compact(doc), "{\"location\":\"/home/w/caf\uFFFD\"}");
  EXPECT_EQ(dump_pretty(doc), "{\n  \"location\": \"/home/w/caf\uFFFD\"\n}");
  ordered_json reply;
  reply["status"] = "failed";
  reply["failed"] = json::array({"\xFF: Permission denied"});
  EXPECT_EQ(dump_compact(reply), "{\"status\":\"failed\",\"failed\":[\"\uFFFD: Permission denied\"]}");
}

TEST(DumpJson, RepliesKeepTheirOrderAndDocumentsInsideStaySorted) {
  ordered_json reply;
  reply["preferencesSaved"] = false;
  reply["preferencesError"] = nullptr;
  // The conversion starts from a sorted json value, so "body" comes before "title" here, while the
  // reply around it keeps its insertion order.
  reply["doc"] = to_ordered(json::parse(R"({"title":"t","body":"b"})"));
  EXPECT_EQ(dump_compact(reply),
            R"({"preferencesSaved":false,"preferencesError":null,"doc":{"body":"b","title":"t"}})");
}

TEST(JsonFiles, WriteThenReadBack) {
  TempFolder dir;
  const json doc = json::parse(R"({"b":[1,{"c":null}],"a":"x"})");
  ASSERT_TRUE(write_json_file_atomic(dir / "prefs.json", doc).ok());
  EXPECT_EQ(read_bytes(dir / "prefs.json"), dump_pretty(doc));
  Result<json> read = read_json_file(dir / "prefs.json");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, doc);
  // The temporary neighbour must be gone once the write has succeeded.
  EXPECT_FALSE(fs::exists(dir / "prefs.tmp"));
}

TEST(JsonFiles, UnusableFilesAreRefused) {
  TempFolder dir;
  write_bytes(dir / "bom.json", "\xEF\xBB\xBF{\"id\":\"a\"}");
  write_bytes(dir / "latin1.json", "{\"title\":\"caf\xE9\"}");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.json");

  EXPECT_FALSE(read_json_file(dir / "bom.json").ok());
  EXPECT_EQ(read_json_file(dir / "latin1.json").error(), "Not valid UTF-8 text");
  EXPECT_EQ(read_json_file(dir / "fifo.json").error(), "Not a regular file");  // and no hang
  // For failed system calls the error number is kept beside the text, so a missing file can be
  // told from an unreadable one.
  EXPECT_EQ(read_json_file(dir / "folder.json").os_error(), EISDIR);
  EXPECT_EQ(read_json_file(dir / "missing.json").os_error(), ENOENT);
}

}  // namespace
}  // namespace quorvel
