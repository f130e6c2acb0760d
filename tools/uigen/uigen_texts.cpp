// uigen_texts.cpp - reads, codes and writes the texts.
#include "uigen_texts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "uim_kojac_code.h"

namespace uigen {

namespace {

// The position is the slot number, so the order matters: ja, zh and ko must stay at 6 to 8, where
// kFirstKojacSlot expects the two-byte languages.
constexpr std::array<const char*, kLanguages> kLanguageKeys = {"en", "fr", "de", "es", "it",
                                                               "pt", "ja", "zh", "ko"};
constexpr std::size_t kMessageBoxes = 27;
constexpr std::size_t kShortMessages = 19;

// The lead byte gives the top bits and the number of following bytes, and each of those adds six
// bits. C3 A9 starts with 3 and one extra byte, then (3 << 6) | 0x29 gives U+00E9.
std::u32string DecodeUtf8(const std::string& in, const std::string& where) {
  std::u32string out;
  for (std::size_t i = 0; i < in.size();) {
    const auto byte = static_cast<unsigned char>(in[i]);
    int extra = 0;
    char32_t code = 0;
    if (byte < 0x80) {
      code = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      code = byte & 0x1F;
      extra = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      code = byte & 0x0F;
      extra = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      code = byte & 0x07;
      extra = 3;
    } else {
      throw Error(where + ": not UTF-8");
    }
    // i + extra is the index of the sequence's last byte, so it has to lie inside the string
    // before the loop below reads up to it.
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= in.size()) {
      throw Error(where + ": UTF-8 sequence cut short");
    }
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(in[i + k]);
      if ((next & 0xC0) != 0x80) throw Error(where + ": not UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    out.push_back(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Works on decoded characters, one pass from left to right, so an escaped backslash followed by
// 'n' yields a backslash and an 'n', not a line break.
std::u32string Unescape(const std::u32string& in, const std::string& where) {
  std::u32string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != U'\\') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 1 >= in.size()) throw Error(where + ": a text ends in a backslash");
    const char32_t next = in[++i];
    if (next == U'n') {
      out.push_back(U'\n');
    } else if (next == U'\\') {
      out.push_back(U'\\');
    } else {
      throw Error(where + ": unknown escape");
    }
  }
  return out;
}

// Returns the slot of a language key, or -1 for an unknown one; ReadTexts tests for that before it
// uses the result as an index.
int LanguageOf(const std::string& key) {
  for (int i = 0; i < kLanguages; ++i) {
    if (key == kLanguageKeys[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

// Names a text in error messages, for example "message box 12 title.fr" for slot 1.
std::string Where(const TextObject& object, int slot, const char* part) {
  return std::string(object.isMessageBox ? "message box " : "short message ") +
         std::to_string(object.handle) + " " + part + "." +
         kLanguageKeys[static_cast<std::size_t>(slot)];
}

// A C++ string literal of the bytes: printable ASCII as it is, every other
// byte as a three-digit octal escape (which never swallows a following digit).
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Quote and backslash would end or change the literal, and '?' could form a trigraph. Byte
    // 0xE9 comes out as \351.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    }
  }
  return out + "\"";
}

std::string Ascii(const std::u32string& text, const std::string& where) {
  std::string out;
  for (const char32_t c : text) {
    // The lower bound also rejects a line break, so an answer field stays on one line.
    if (c < 0x20 || c > 0x7E) throw Error(where + ": answer fields are plain ASCII");
    out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

// Parses line by line first, then checks that the set is complete, since a missing language can be
// noticed only once the whole file is read.
std::vector<TextObject> ReadTexts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path);
  std::vector<TextObject> objects;
  std::string line;
  int lineNr = 0;
  while (std::getline(in, line)) {
    ++lineNr;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path + ":" + std::to_string(lineNr);
    if (line.empty() || line[0] == '#') continue;
    // The key ends at the first blank and everything after it is text, further blanks included. A
    // line without a blank is all key and has an empty text.
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "mb" || key == "sm") {
      TextObject object;
      object.isMessageBox = key == "mb";
      object.handle = std::stoi(rest);
      // Handles are compared across both kinds, so a message box and a short message can't share
      // one.
      for (const TextObject& other : objects) {
        if (other.handle == object.handle) throw Error(where + ": object given twice");
      }
      objects.push_back(object);
      continue;
    }
    if (objects.empty()) throw Error(where + ": text before its object");
    // Fetched again for each line, because push_back may move the objects and leave an older
    // reference dangling.
    TextObject& object = objects.back();
    const std::u32string text = Unescape(DecodeUtf8(rest, where), where);
    // "title.fr" splits into part "title" and language 1; a plain "fr" has an empty part and the
    // whole key as its language, which is the form short messages use.
    const std::size_t dot = key.find('.');
    const std::string part = dot == std::string::npos ? "" : key.substr(0, dot);
    const int language = LanguageOf(dot == std::string::npos ? key : key.substr(dot + 1));
    if (object.isMessageBox && key == "left") {
      object.left = text;
    } else if (object.isMessageBox && key == "right") {
      object.right = text;
    } else if (object.isMessageBox && part == "title" && language >= 0) {
      object.title[static_cast<std::size_t>(language)] = text;
    } else if (object.isMessageBox && part == "text" && language >= 0) {
      object.text[static_cast<std::size_t>(language)] = text;
    } else if (!object.isMessageBox && part.empty() && language >= 0) {
      object.text[static_cast<std::size_t>(language)] = text;
    } else {
      throw Error(where + ": unknown key " + key);
    }
  }
  std::size_t boxes = 0;
  for (const TextObject& object : objects) {
    boxes += object.isMessageBox ? 1 : 0;
    for (int slot = 0; slot < kLanguages; ++slot) {
      if (object.text[static_cast<std::size_t>(slot)].empty()) {
        throw Error(path + ": " + Where(object, slot, "text") + " is missing");
      }
      // Slot 0 decides whether the object has titles, and the other slots must agree. Short
      // messages pass, as no key gives them a title.
      const bool titled = !object.title[0].empty();
      if (titled != !object.title[static_cast<std::size_t>(slot)].empty()) {
        throw Error(path + ": " + Where(object, slot, "title") +
                    ": every slot or none has a title");
      }
    }
  }
  if (boxes != kMessageBoxes || objects.size() - boxes != kShortMessages) {
    throw Error(path + ": " + std::to_string(boxes) + " message boxes and " +
                std::to_string(objects.size() - boxes) + " short messages, not " +
                std::to_string(kMessageBoxes) + " and " + std::to_string(kShortMessages));
  }
  // The written tables follow the handles, whatever the order in the file; as handles are unique,
  // the result is the same for every run.
  std::sort(objects.begin(), objects.end(),
            [](const TextObject& a, const TextObject& b) { return a.handle < b.handle; });
  return objects;
}

// The set drops repeated characters and sorts the rest, so the glyph numbers derived from this
// list don't depend on where a character occurs in the texts.
std::vector<char32_t> KojacCharacters(const std::vector<TextObject>& objects, int kojacSlot) {
  std::set<char32_t> characters;
  const auto slot = static_cast<std::size_t>(kFirstKojacSlot + kojacSlot);
  for (const TextObject& object : objects) {
    for (const std::u32string* pText : {&object.title[slot], &object.text[slot]}) {
      for (const char32_t c : *pText) {
        // Line breaks and the ASCII range are left out because EncodePairs codes them without the
        // glyph table.
        if (c != U'\n' && (c < UIM_KOJAC_FIRST_ASCII || c > UIM_KOJAC_LAST_ASCII)) {
          characters.insert(c);
        }
      }
    }
  }
  return {characters.begin(), characters.end()};
}

// Numbers are handed out in the order of the list, so a font built to match must hold its glyphs
// in that same order.
KojacCodes NumberKojacGlyphs(const std::vector<char32_t>& characters) {
  KojacCodes codes;
  std::uint16_t glyph = UIM_KOJAC_FIRST_GLYPH;
  for (const char32_t c : characters) {
    // A number below the first one is taken as the sign that the 16-bit counter has run over.
    // Testing before use means that a list which just fills the range still passes.
    if (glyph < UIM_KOJAC_FIRST_GLYPH) throw Error("too many two-byte glyphs");
    codes[c] = glyph;
    glyph = UIM_NextKojacGlyph(glyph);
  }
  return codes;
}

std::string EncodeOneByte(const std::u32string& text, const std::vector<bool>& hasLatinGlyph,
                          const std::string& where) {
  std::string out;
  for (const char32_t c : text) {
    if (c == U'\n') {
      out.push_back('\n');
      continue;
    }
    // ISO 8859-1 codes equal the first 256 code points, so the character itself is the byte. The
    // range test has to come first, as the index below it is unchecked; hasLatinGlyph needs an
    // entry for every code up to 0xFF.
    if (c > 0xFF || !hasLatinGlyph[c]) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw Error(where + ": no glyph for " + code);
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Every character becomes exactly two bytes, line breaks included, so "A\n" takes four.
std::string EncodePairs(const std::u32string& text, const KojacCodes& codes,
                        const std::vector<bool>& hasLatinGlyph, const std::string& where) {
  std::string out;
  for (const char32_t c : text) {
    if (c == U'\n') {
      out.push_back(static_cast<char>(UIM_KOJAC_CR));
      out.push_back(static_cast<char>(UIM_KOJAC_LF));
    } else if (c >= UIM_KOJAC_FIRST_ASCII && c <= UIM_KOJAC_LAST_ASCII) {
      if (!hasLatinGlyph[c]) throw Error(where + ": no glyph for a one-byte character");
      out.push_back(static_cast<char>(UIM_KOJAC_ASCII_PAGE));
      out.push_back(static_cast<char>(UIM_KojacAsciiGlyph(static_cast<std::uint8_t>(c))));
    } else {
      // The codes must come from the same slot's characters; one that KojacCharacters did not
      // collect for this slot ends here.
      const auto it = codes.find(c);
      if (it == codes.end()) throw Error(where + ": no glyph for a character");
      out.push_back(static_cast<char>(UIM_KojacFirstByte(it->second)));
      out.push_back(static_cast<char>(UIM_KojacSecondByte(it->second)));
    }
  }
  return out;
}

void WriteTextSource(const std::string& path, const std::vector<TextObject>& objects,
                     const std::array<KojacCodes, 3>& codes, const std::vector<bool>& hasLatinGlyph,
                     const std::array<std::vector<bool>, 3>& hasKojacLatinGlyph) {
  // The source is built in memory and written at the end, so a text that cannot be coded throws
  // before the old output is touched.
  std::ostringstream out;
  out << "// Generated by the UI resource generator (tools/uigen) from its texts file.\n"
         "// Slots 0-5 are ISO 8859-1 texts, slots 6-8 pair texts ending in 0 0.\n"
         "#include \"uir_texts.h\"\n\n";
  // The slot chooses the coding: slots 0 to 5 share one glyph list, while slot 7, for instance,
  // uses codes[1] and hasKojacLatinGlyph[1].
  auto textOf = [&](const TextObject& object, const std::u32string& text, int slot,
                    const char* part) {
    const std::string where = Where(object, slot, part);
    if (slot < kFirstKojacSlot) return Literal(EncodeOneByte(text, hasLatinGlyph, where));
    const auto k = static_cast<std::size_t>(slot - kFirstKojacSlot);
    // The literal's own terminator is the second 0 of the end pair.
    return Literal(EncodePairs(text, codes[k], hasKojacLatinGlyph[k], where) + '\0');
  };
  out << "const std::array<UIR_MSG_BOX_TEXTS, UIR_NR_OF_MSG_BOX_TEXTS> UIR_MessageBoxTexts = {{\n";
  for (const TextObject& object : objects) {
    // Both tables come from the one sorted list, each pass skipping the other kind.
    if (!object.isMessageBox) continue;
    out << "    {" << object.handle << ",\n     {";
    // Titles are written for all slots even when the box has none. An empty title becomes "" in
    // the one-byte slots and "\000" in the pair slots, so that its end pair is still there.
    for (int slot = 0; slot < kLanguages; ++slot) {
      out << (slot ? ",\n      " : "")
          << textOf(object, object.title[static_cast<std::size_t>(slot)], slot, "title");
    }
    out << "},\n     {";
    for (int slot = 0; slot < kLanguages; ++slot) {
      out << (slot ? ",\n      " : "")
          << textOf(object, object.text[static_cast<std::size_t>(slot)], slot, "text");
    }
    // Answer fields have no language, so slot 0 merely fills the error text. A box without them
    // gets empty literals.
    out << "},\n     " << Literal(Ascii(object.left, Where(object, 0, "left"))) << ", "
        << Literal(Ascii(object.right, Where(object, 0, "right"))) << "},\n";
  }
  out << "}};\n\n";
  out << "const std::array<UIR_SHORT_MSG_TEXTS, UIR_NR_OF_SHORT_MSG_TEXTS> UIR_ShortMessageTexts = "
         "{{\n";
  for (const TextObject& object : objects) {
    if (object.isMessageBox) continue;
    out << "    {" << object.handle << ",\n     {";
    for (int slot = 0; slot < kLanguages; ++slot) {
      out << (slot ? ",\n      " : "")
          << textOf(object, object.text[static_cast<std::size_t>(slot)], slot, "text");
    }
    out << "}},\n";
  }
  out << "}};\n\n";
  for (std::size_t k = 0; k < codes.size(); ++k) {
    out << "static constexpr UIR_KOJAC_CODE kKojacCodes" << k << "[] = {\n";
    // The map iterates by key, so the rows come out in ascending code-point order.
    for (const auto& [codePoint, glyph] : codes[k]) {
      char row[64];
      // The longest row, with eight hex digits for the code point, has 26 characters and fits the
      // buffer.
      std::snprintf(row, sizeof row, "    {0x%04X, 0x%04X},\n", static_cast<unsigned>(codePoint),
                    static_cast<unsigned>(glyph));
      out << row;
    }
    out << "};\n";
  }
  // The order of the three tables is that of the slots: table 0 belongs to slot 6, table 2 to slot
  // 8.
  out << "\nconst std::array<std::span<const UIR_KOJAC_CODE>, 3> UIR_KojacCodeTables = {\n"
         "    kKojacCodes0, kKojacCodes1, kKojacCodes2};\n";
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file || !(file << out.str())) throw Error("cannot write " + path);
}

}  // namespace uigen
