// itt_token_test.cpp - the quoting tokenizer and the plain one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_text.h"
#include "itt.h"

namespace {

std::vector<std::string> gOutput;
void Capture(const char* pText) { gOutput.emplace_back(pText); }

// Takes the line by value because the tokenizer wants writable text. Only the first call passes
// the line; the null calls go on from a position the tokenizer keeps, so two lines can't be cut in
// turns.
std::vector<std::string> Tokens(std::string line) {
  std::vector<std::string> tokens;
  for (char* p = ITT_GetToken(line.data(), " \t"); p != nullptr; p = ITT_GetToken(nullptr, " \t")) {
    tokens.emplace_back(p);
  }
  return tokens;
}

TEST(IttGetToken, QuotesAndEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
    std::vector<std::string> warnings;
  };
  // Quotes may open and close inside a token, and escapes count only within them. \0 ends the
  // token's text early, and an unknown escape such as \q leaves just its letter. In the line a\tb
  // \" the backslash is plain text, so the quote after it opens a string that never closes.
  const std::vector<Case> cases = {
      {"  a\t b  ", {"a", "b"}, {}},
      {"\"a b\" c", {"a b", "c"}, {}},
      {"x\"a b\"y", {"xa by"}, {}},
      {"\"\\t\"", {"\t"}, {}},
      {"\"\\x41\\x42 C\"", {"AB C"}, {}},
      {"\"\\X4a\"", {"J"}, {}},
      {"\"a\\0b\"", {"a"}, {}},
      {"\"\\\\ \\\"\"", {"\\ \""}, {}},
      {"\"\\n\\r\\a\\b\\f\\v\\q\"", {"\n\r\a\b\f\vq"}, {}},
      {"a\\tb \\\"", {"a\\tb", "\\"}, {"!Warning: string not closed"}},
      {"\"open ended", {"open ended"}, {"!Warning: string not closed"}},
      {"\"tail\\", {"tail"}, {"!Warning: string not closed", "!Warning: escape still active"}},
      {"   ", {}, {}},
  };
  HostSetTextSink(Capture);
  for (const Case& c : cases) {
    gOutput.clear();
    EXPECT_EQ(Tokens(c.line), c.tokens) << c.line;
    EXPECT_EQ(gOutput, c.warnings) << c.line;
  }
  HostSetTextSink(nullptr);
}

TEST(IttGetToken, AnEmptyRestEndsTheSequence) {
  std::string line = "one";
  EXPECT_STREQ(ITT_GetToken(line.data(), " "), "one");
  EXPECT_EQ(ITT_GetToken(nullptr, " "), nullptr);
  // Asking again after the end still gives null.
  EXPECT_EQ(ITT_GetToken(nullptr, " "), nullptr);
}

TEST(IttGetWord, SplitsAtDelimitersOnly) {
  // To this function quotes and backslashes are ordinary characters.
  std::string line = " a\"b \\t  c";
  std::vector<std::string> words;
  for (char* p = ITT_GetWord(line.data(), " "); p != nullptr; p = ITT_GetWord(nullptr, " ")) {
    words.emplace_back(p);
  }
  EXPECT_THAT(words, testing::ElementsAre("a\"b", "\\t", "c"));
}

}  // namespace
