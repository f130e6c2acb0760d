// setup_text.cpp - the text form of setup_text.h.
#include "setup_text.h"

#include <bit>
#include <cstdio>
#include <sstream>

#include "setup_keys.h"

namespace setup_space {
namespace {

// Two lower-case digits per byte without separators, so bytes 05 and ff give "05ff".
std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    std::array<char, 3> digits{};
    // The cast through uint8_t matters where char is signed: byte 80 would otherwise widen to
    // ffffff80 and be cut to "ff" by the three-character buffer.
    std::snprintf(digits.data(), digits.size(), "%02x", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
    text += digits.data();
  }
  return text;
}

// "ID:hex.hex..." split at the fields of a node of that id and its length;
// any other id or length as one run of bytes.
std::string NodeText(const Block& node) {
  std::string text = std::to_string(node.id) + ":";
  const bool known = node.id >= kFirstNode && node.id <= kLastNode;
  // The test of `known` comes first so that NodeOf is not asked for an id outside the range. A
  // node of the wrong length still keeps all its bytes in the text.
  if (!known || node.data.size() != NodeLength(NodeOf(node.id))) return text + Hex(node.data);
  std::size_t at = 0;
  for (const Field& field : NodeOf(node.id).fields) {
    if (at != 0) text += '.';
    text += Hex(std::string_view(node.data).substr(at, FieldLength(field)));
    at += FieldLength(field);
  }
  return text;
}

// Reads two bytes for kSmall, eight for kNumber and one in the default case without checking
// `bytes`; NodeComment compares the node's length with its shape before it calls this.
std::string FieldValue(const Field& field, std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  switch (field.kind) {
    // High byte first, then taken as signed: ff fe is 65534 and shows as -2.
    case FieldKind::kSmall: return std::to_string(static_cast<std::int16_t>(byte(0) << 8 | byte(1)));
    case FieldKind::kNumber: {
      std::uint64_t bits = 0;
      // The first byte ends up as the most significant: 3f f0 and six zero bytes print as 1.
      for (std::size_t i = 0; i < 8; ++i) bits = bits << 8 | byte(i);
      std::array<char, 32> number{};
      std::snprintf(number.data(), number.size(), "%.10g", std::bit_cast<double>(bits));
      return number.data();
    }
    case FieldKind::kName: {
      std::string name;
      for (const char c : bytes) {
        if (c == '\0') return "\"" + name + "\"";
        // Replacing control characters keeps the comment on one line; a newline in a name would
        // otherwise push its rest onto a line that ReadSequenceText takes for a step.
        name += c >= ' ' && c <= '~' ? c : '?';
      }
      return "\"" + name + "\" (no terminator)";
    }
    default: return std::to_string(byte(0));
  }
}

// Each result starts with '#' and ends its line, so ReadSequenceText drops it: editing a decoded
// value here changes nothing, only the hex counts.
std::string NodeComment(const Block& node) {
  const bool known = node.id >= kFirstNode && node.id <= kLastNode;
  if (!known) return "#   node " + std::to_string(node.id) + ": no setup node has this id\n";
  const NodeShape& shape = NodeOf(node.id);
  std::string text = "#   " + std::to_string(node.id) + " " + shape.pName + ":";
  // With another length the fields would be cut at wrong places, and substr throws once `at` lies
  // past the end, so only the two sizes are told.
  if (node.data.size() != NodeLength(shape)) {
    return text + " " + std::to_string(node.data.size()) + " bytes of " + std::to_string(NodeLength(shape)) + "\n";
  }
  std::size_t at = 0;
  for (const Field& field : shape.fields) {
    text += std::string(" ") + field.pName + "=" + FieldValue(field, std::string_view(node.data).substr(at, FieldLength(field)));
    at += FieldLength(field);
  }
  return text + "\n";
}

// `high` holds the first digit of a pair, or -1 between bytes. Dots are skipped wherever they
// stand, so "1.9" is the byte 19 too, and empty text gives no bytes rather than a failure.
std::optional<std::string> FromHex(std::string_view text) {
  std::string bytes;
  int high = -1;
  for (const char c : text) {
    if (c == '.') continue;
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high << 4 | digit);
      high = -1;
    }
  }
  // An odd number of digits leaves half a byte over.
  if (high >= 0) return std::nullopt;
  return bytes;
}

// Neither the id's range of setup nodes nor the length is checked against a shape, so odd nodes
// can be replayed as well; "25:" is node 25 without data.
std::optional<Block> ReadNode(const std::string& word) {
  const std::size_t colon = word.find(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  int id = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    id = id * 10 + (word[i] - '0');
  }
  if (id > 127) return std::nullopt;
  std::optional<std::string> data = FromHex(std::string_view(word).substr(colon + 1));
  if (!data) return std::nullopt;
  return Block{static_cast<std::uint8_t>(id), std::move(*data)};
}

}  // namespace

std::string SequenceText(const Sequence& sequence) {
  std::string text;
  for (const Step& step : sequence) {
    if (step.kind == StepKind::kPs) {
      text += "ps";
    } else {
      text += "pd \"" + step.name + "\" " + std::to_string(step.headerType) + (step.locked ? " Y" : " N");
    }
    // The nodes must stay on the step's own line, because the reader collects them from there;
    // their comments follow as lines of their own.
    for (const Block& node : step.nodes) text += " " + NodeText(node);
    text += "\n";
    for (const Block& node : step.nodes) text += NodeComment(node);
    if (!step.keys.empty()) {
      text += "keys";
      for (const std::uint8_t key : step.keys) text += " " + KeyName(key);
      text += "\n";
    }
    text += "sweep " + std::to_string(step.sweepMs) + "\n";
  }
  return text;
}

// On failure the steps read so far are dropped; on success `error` is left as it was.
std::optional<Sequence> ReadSequenceText(const std::string& text, std::string& error) {
  Sequence sequence;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // text's own line.
    ++number;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "ps" || word == "pd") {
      Step step;
      if (word == "pd") {
        std::string name;
        std::string lock;
        // The size test rejects a lone quote, which would pass as both front and back. The name is
        // read as one word, so it cannot hold a space.
        if (!(words >> name >> step.headerType >> lock) || name.size() < 2 || name.front() != '"' ||
            name.back() != '"' || (lock != "Y" && lock != "N")) {
          return fail("a PD needs \"NAME\" TYPE Y|N");
        }
        step.name = name.substr(1, name.size() - 2);
        step.kind = step.name.empty() ? StepKind::kPdLive : StepKind::kPdPool;
        step.locked = lock == "Y";
      }
      while (words >> word) {
        std::optional<Block> node = ReadNode(word);
        if (!node) return fail("not a node: " + word);
        step.nodes.push_back(std::move(*node));
      }
      if (step.nodes.empty()) return fail("a step without nodes");
      sequence.push_back(std::move(step));
    } else if (sequence.empty()) {
      return fail("keys or a sweep before the first step");
    } else if (word == "keys") {
      while (words >> word) {
        const std::optional<std::uint8_t> key = KeyOf(word);
        if (!key) return fail("no key " + word);
        // Keys go to the latest step, and a second keys line adds to the first, whereas a second
        // sweep line replaces the time.
        sequence.back().keys.push_back(*key);
      }
    } else if (word == "sweep") {
      if (!(words >> sequence.back().sweepMs)) return fail("sweep needs its ms");
    } else {
      return fail("unknown step " + word);
    }
  }
  if (sequence.empty()) return fail("no step");
  return sequence;
}

}  // namespace setup_space
