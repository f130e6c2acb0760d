// monkey_script.cpp - reading and playing the scripts of monkey_script.h.
#include "monkey_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

#include "apl.h"
#include "ios_kbd.h"
#include "isc_factory.h"
#include "setup_keys.h"

namespace monkey {
namespace {

// Turns script text into steps and plays them, and turns bytes back into send text. ReadScript
// hands each line to ReadStep, whose helpers return nothing for what they cannot read; that empty
// result travels up and becomes one error with the line's number. The steps gather in order in the
// Script, while an exit or shutdown line sets a field of it instead. PlayScript then drives the
// Actions step by step until a state check fails. SendParts goes the other way through the same
// word table that ReadPart uses, so the two must agree on names and escapes.
struct NamedWord {
  ISC_FACTORY_SETTING setting;
  const char* pName;
};
// SendParts takes the first entry that matches, so a cut start shared by both words is written
// under the first name; it reads back as the same bytes either way.
constexpr std::array kWords{NamedWord{ISC_FACTORY_SETTING::SERVICE_WORD, "service-word"},
                            NamedWord{ISC_FACTORY_SETTING::REMOTE_SERVICE_WORD, "remote-service-word"}};

std::string WordOf(const NamedWord& word) { return ISC_GetFactorySetting(word.setting); }

// The index is the number compared with APL_GetState(), so the order must follow the state values:
// "service" reads as 2.
constexpr std::array<const char*, 5> kStateNames{"init", "on", "service", "standby", "off"};

std::optional<std::uint8_t> KeyOf(std::string_view name) { return setup_space::KeyOf(name); }

std::optional<std::uint32_t> StateOf(std::string_view name) {
  for (std::size_t i = 0; i < kStateNames.size(); ++i) {
    if (name == kStateNames[i]) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> Number(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "12x" stops early at the x, an empty text has no number, and a
  // value above 4294967295 is out of range; each gives nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a quoted text starting at `at`; `at` moves past its end.
std::optional<std::string> Unquoted(std::string_view line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string bytes;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      return bytes;
    }
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++at >= line.size()) return std::nullopt;
    switch (line[at]) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case '\\': bytes += '\\'; break;
      case '"': bytes += '"'; break;
      case 'x': {
        // Both hex digits must lie inside the line before they are looked at.
        if (at + 2 >= line.size()) return std::nullopt;
        const int high = HexDigit(line[at + 1]);
        const int low = HexDigit(line[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For \x1B this is 1 * 16 + 11 = 27.
        bytes += static_cast<char>(high * 16 + low);
        // This stops on the second digit; the loop's own ++at then steps past it.
        at += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  // The line ended before the closing quote.
  return std::nullopt;
}

// One part of a send at `at` (after blanks), appended to `bytes`; `at`
// moves past it.
bool ReadPart(std::string_view text, std::size_t& at, std::string& bytes) {
  // The caller must have checked that `at` is inside the text, as SendBytes does.
  if (text[at] == '"') {
    std::optional<std::string> part = Unquoted(text, at);
    if (!part) return false;
    std::uint32_t times = 1;
    if (at < text.size() && text[at] == '*') {
      // find gives npos when no blank follows, and min turns that into the end of the text. In
      // "ab"*3 the number is what lies between the star and that end.
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::optional<std::uint32_t> n = Number(text.substr(at + 1, end - at - 1));
      if (!n) return false;
      times = *n;
      at = end;
    }
    for (std::uint32_t i = 0; i < times; ++i) bytes += *part;
    return true;
  }
  const std::size_t end = std::min(text.find(' ', at), text.size());
  const std::string_view name = text.substr(at, end - at);
  at = end;
  for (const NamedWord& word : kWords) {
    const std::string whole = WordOf(word);
    if (name == word.pName) {
      bytes += whole;
      return true;
    }
    const std::string_view prefix = std::string_view(word.pName);
    if (name.size() > prefix.size() + 1 && name.substr(0, prefix.size()) == prefix &&
        name[prefix.size()] == ':') {
      const std::optional<std::uint32_t> n = Number(name.substr(prefix.size() + 1));
      // A count beyond the word's length is refused here, because substr would quietly shorten it.
      if (!n || *n > whole.size()) return false;
      bytes += whole.substr(0, *n);
      return true;
    }
  }
  return false;
}

std::optional<std::string> SendBytes(std::string_view text) {
  std::string bytes;
  std::size_t at = 0;
  bool any = false;
  for (;;) {
    while (at < text.size() && text[at] == ' ') ++at;
    // A '#' counts as a comment only where a part would start; inside quotes Unquoted has already
    // consumed it. `any` tells a send of "", which is valid and empty, from a send with no parts,
    // which is refused.
    if (at >= text.size() || text[at] == '#') return any ? std::optional(bytes) : std::nullopt;
    if (!ReadPart(text, at, bytes)) return std::nullopt;
    any = true;
  }
}

// The words of a line after its first, up to a comment.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || text[at] == '#') break;
    const std::size_t end = text.find(' ', at);
    words.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? text.size() : end;
  }
  return words;
}

std::optional<ScriptStep> ReadStep(std::string_view line, std::optional<ExitPlan>& exit) {
  const std::size_t space = line.find(' ');
  const std::string_view verb = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
  ScriptStep step;
  if (verb == "send") {
    std::optional<std::string> bytes = SendBytes(rest);
    if (!bytes) return std::nullopt;
    step.kind = ScriptStep::Kind::kSend;
    step.bytes = std::move(*bytes);
    return step;
  }
  if (verb == "exit") {
    // The bytes, then the pause after the last blank.
    const std::size_t blank = rest.rfind(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    // The split is at the last blank because the quoted bytes may hold blanks themselves. The
    // pause must therefore end the line: a trailing blank leaves Number an empty text, and the
    // line is refused.
    std::optional<std::string> bytes = SendBytes(rest.substr(0, blank));
    const std::optional<std::uint32_t> pause = Number(rest.substr(blank + 1));
    if (!bytes) return std::nullopt;
    if (!pause) return std::nullopt;
    // The plan leaves through the reference, and a later exit line replaces an earlier one. The
    // returned step only tells ReadScript that the line was read.
    exit = ExitPlan{std::move(*bytes), *pause};
    step.kind = ScriptStep::Kind::kExit;
    return step;
  }
  const std::vector<std::string_view> words = Words(rest);
  if ((verb == "key" || verb == "hold") && words.size() == 2) {
    const std::optional<std::uint8_t> key = KeyOf(words[0]);
    const std::optional<std::uint32_t> ms = Number(words[1]);
    if (!key || !ms) return std::nullopt;
    step.kind = verb == "key" ? ScriptStep::Kind::kKey : ScriptStep::Kind::kHold;
    step.key = *key;
    step.ms = *ms;
    return step;
  }
  if ((verb == "onoff" || verb == "run") && words.size() == 1) {
    const std::optional<std::uint32_t> ms = Number(words[0]);
    if (!ms) return std::nullopt;
    step.kind = verb == "onoff" ? ScriptStep::Kind::kOnOff : ScriptStep::Kind::kRun;
    step.ms = *ms;
    return step;
  }
  if (verb == "state" && words.size() == 1) {
    const std::optional<std::uint32_t> state = StateOf(words[0]);
    if (!state) return std::nullopt;
    step.kind = ScriptStep::Kind::kState;
    step.state = *state;
    return step;
  }
  // An unknown verb ends here, and so does a known one with too few or too many words.
  return std::nullopt;
}

}  // namespace

std::string KeyName(std::uint8_t key) { return setup_space::KeyName(key); }

namespace {

std::string Quoted(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char c : bytes) {
    // A plain char may be signed; without the cast a byte such as 0x9C could be negative, fail the
    // range test wrongly and index outside kHex. Here it gives \x9C, always with the two digits
    // Unquoted requires.
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\' || c == '"') {
      text += '\\';
      text += c;
    } else if (byte >= ' ' && byte <= '~') {
      text += c;
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  return text + "\"";
}

}  // namespace

std::string SendParts(const std::string& bytes) {
  // The access words (whole, or the start of one a cut line ends with) by
  // their names, the rest quoted.
  std::string parts;
  std::string plain;
  // Writes the plain bytes gathered so far as one quoted part. It must run before a word's name is
  // appended, or the parts would change order.
  const auto flush = [&] {
    if (plain.empty()) return;
    parts += (parts.empty() ? "" : " ") + Quoted(plain);
    plain.clear();
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    bool named = false;
    // A word is looked for only directly after "EM\r"; the same characters elsewhere stay quoted.
    if (at >= 3 && bytes.compare(at - 3, 3, "EM\r") == 0) {
      for (const NamedWord& word : kWords) {
        const std::string whole = WordOf(word);
        std::size_t n = 0;
        while (n < whole.size() && at + n < bytes.size() && bytes[at + n] == whole[n]) ++n;
        // A partial match counts only if the bytes end with it. Four matching characters at the
        // very end become :4, but followed by a differing byte they stay plain.
        if (n == 0 || (n < whole.size() && at + n < bytes.size())) continue;
        flush();
        parts += std::string(parts.empty() ? "" : " ") + word.pName +
                 (n < whole.size() ? ":" + std::to_string(n) : std::string());
        at += n;
        named = true;
        break;
      }
    }
    if (!named) plain += bytes[at++];
  }
  flush();
  return parts;
}

std::optional<Script> ReadScript(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  Script script;
  std::string line;
  // Blank and comment lines are counted too, so the number matches the line in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    // The word must fill the rest of the line; with a trailing blank or comment it goes to
    // ReadStep, which refuses it. Reading continues after it.
    if (std::string_view(line).substr(first) == "shutdown") {
      script.shutdown = true;
      continue;
    }
    std::optional<ScriptStep> step = ReadStep(std::string_view(line).substr(first), script.exit);
    if (!step) {
      error = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
      return std::nullopt;
    }
    step->lineNumber = number;
    if (step->kind != ScriptStep::Kind::kExit) script.steps.push_back(std::move(*step));
  }
  return script;
}

std::optional<std::string> PlayScript(const Script& script, Actions& actions,
                                      const std::function<void(const ScriptStep&)>& before) {
  for (const ScriptStep& step : script.steps) {
    // Runs ahead of state checks too, so the caller has seen the step that fails.
    before(step);
    switch (step.kind) {
      case ScriptStep::Kind::kKey: actions.Key(step.key, step.ms); break;
      case ScriptStep::Kind::kHold: actions.Hold(step.key, step.ms); break;
      case ScriptStep::Kind::kOnOff: actions.OnOff(step.ms); break;
      case ScriptStep::Kind::kSend: actions.Send(step.bytes); break;
      case ScriptStep::Kind::kRun: actions.Run(step.ms); break;
      case ScriptStep::Kind::kExit: break;
      case ScriptStep::Kind::kState:
        // The check takes the state as the earlier steps left it and runs no firmware time itself;
        // a run step before it gives a change time to happen.
        if (APL_GetState() != step.state) {
          const std::uint32_t now = APL_GetState();
          // The current state may lie outside the table and then prints as "?"; the expected one
          // came from StateOf, so it is a valid index.
          return "line " + std::to_string(step.lineNumber) + ": the state is " +
                 (now < kStateNames.size() ? kStateNames[now] : "?") + ", not " +
                 kStateNames[step.state] + ": the script no longer meets its situation";
        }
        break;
    }
  }
  return std::nullopt;
}

}  // namespace monkey
