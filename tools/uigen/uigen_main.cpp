// uigen_main.cpp - the UI resource generator: builds the UI configuration,
// resource and font-directory stores of the flash folder and the C++ source
// of the UI texts, from Debian's misc-fixed and Unifont glyphs, the
// instrument's symbol art and the texts file. Its output depends on its
// inputs only.
//
//   kvx_uigen --small 6x9.bdf --medium 7x13.bdf --large 10x20.bdf
//             --unifont unifont.hex --unifont-jp unifont_jp.hex
//             --symbols symbols.txt --texts texts.txt
//             --flash <folder> --source <file.cpp> [--print-fonts <folder>]
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "uigen_fonts.h"
#include "uigen_print_fonts.h"
#include "uigen_stores.h"
#include "uigen_symbols.h"

namespace uigen {

namespace {

struct Inputs {
  FontSources sources;
  std::vector<TextObject> texts;
  std::array<KojacCodes, 3> codes;
  std::array<BuiltFont, 6> fonts;
};

constexpr char kResourceStoreName[] = "UIRES.RES";
constexpr std::uint32_t kConfigurationNameOffset = 49;
constexpr std::uint32_t kFontTableOffset = 40;

Bytes FontDirectory(const Inputs& inputs, std::initializer_list<int> slots) {
  std::vector<Bytes> blocks;
  for (const int slot : slots) blocks.push_back(inputs.fonts[static_cast<std::size_t>(slot)].block);
  return BuildDirectory(blocks);
}

// The resource store: the number of fonts at 36, the font table's offset
// at 38, the font table (id, attribute, height, style per font).
Bytes ResourceContent(const Inputs&) {
  Bytes content(kFontTableOffset - kUiHeaderSize, 0);
  content[0] = static_cast<std::uint8_t>(kFontKeys.size());
  content[2] = static_cast<std::uint8_t>(kFontTableOffset);
  content[3] = static_cast<std::uint8_t>(kFontTableOffset >> 8);
  for (const FontKey& key : kFontKeys) {
    content.insert(content.end(), {key.id, key.attribute, key.height, key.style});
  }
  return content;
}

// The configuration store: the resource store's name at offset 49.
Bytes ConfigurationContent(const Inputs&) {
  Bytes content(kConfigurationNameOffset - kUiHeaderSize, 0);
  for (const char* p = kResourceStoreName; *p != '\0'; ++p)
    content.push_back(static_cast<std::uint8_t>(*p));
  content.push_back(0);
  return content;
}

// The stores in the order of "files.dir": the font directories first, the
// Latin one (fonts 0-2) before all others, so that the first directory a
// search finds holds font 0.
struct StoreSpec {
  const char* name;
  std::uint8_t type;
  std::function<Bytes(const Inputs&)> content;
};

const std::vector<StoreSpec>& StoreTable() {
  static const std::vector<StoreSpec> table = {
      {"LATIN.FD", kFontDirectoryStoreType,
       [](const Inputs& in) {
         return FontDirectory(in, {0, 1, 2});
       }},
      {"JAPANESE.FD", kFontDirectoryStoreType,
       [](const Inputs& in) { return FontDirectory(in, {3}); }},
      {"CHINESE.FD", kFontDirectoryStoreType,
       [](const Inputs& in) { return FontDirectory(in, {4}); }},
      {"KOREAN.FD", kFontDirectoryStoreType,
       [](const Inputs& in) { return FontDirectory(in, {5}); }},
      {"UICONFIG.UIC", kConfigurationStoreType, ConfigurationContent},
      {kResourceStoreName, kResourceStoreType, ResourceContent},
  };
  return table;
}

int Run(const std::map<std::string, std::string>& args) {
  auto arg = [&](const char* name) {
    const auto it = args.find(name);
    if (it == args.end()) throw Error(std::string("missing --") + name);
    return it->second;
  };
  Inputs in;
  in.sources.small = ReadBdf(arg("small"));
  in.sources.medium = ReadBdf(arg("medium"));
  in.sources.large = ReadBdf(arg("large"));
  in.sources.symbols = ReadSymbols(arg("symbols"));
  in.texts = ReadTexts(arg("texts"));
  const std::string unifontPath = arg("unifont");
  const std::string japanesePath = arg("unifont-jp");
  for (int k = 0; k < 3; ++k) {
    const std::vector<char32_t> characters = KojacCharacters(in.texts, k);
    in.codes[static_cast<std::size_t>(k)] = NumberKojacGlyphs(characters);
    const std::vector<char32_t> wanted = UnifontWanted(characters);
    HexFont glyphs = ReadHex(unifontPath, wanted);
    if (k == 0) {
      // Every Japanese character, kana as well as Han, takes its shape from
      // the Japanese Unifont: its kana sit in the cell as its Han do, where
      // the general Unifont's kana leave wider room on the right (a gap
      // after "の" before a Han character).
      for (auto& [c, glyph] : ReadHex(japanesePath, characters)) glyphs[c] = glyph;
    }
    in.sources.unifont[static_cast<std::size_t>(k)] = glyphs;
  }
  in.fonts[0] = BuildUiFont(in.sources);
  in.fonts[1] = BuildChannelPowerFont(in.sources);
  in.fonts[2] = BuildPowerSensorFont(in.sources);
  for (int k = 0; k < 3; ++k) {
    in.fonts[static_cast<std::size_t>(3 + k)] =
        BuildKojacFont(in.sources, k, in.codes[static_cast<std::size_t>(k)]);
  }
  std::vector<StoreFile> stores;
  for (const StoreSpec& spec : StoreTable()) {
    stores.push_back(MakeUiStore(spec.name, spec.type, spec.content(in)));
  }
  WriteFlashFolder(arg("flash"), stores);
  // The print test's fonts, for a flash folder of their own.
  if (args.count("print-fonts") != 0) {
    const Bytes symbols = BuildSymbolFontDirectory(in.sources);
    WriteFlashFolder(arg("print-fonts"),
                     {StoreFile{kSymbolFontFileName, symbols},
                      MakeUiStore(kPictureFontStoreName, kFontDirectoryStoreType,
                                  BuildPictureFontDirectory())});
  }
  WriteTextSource(
      arg("source"), in.texts, in.codes, in.fonts[0].hasLatinGlyph,
      {in.fonts[3].hasLatinGlyph, in.fonts[4].hasLatinGlyph, in.fonts[5].hasLatinGlyph});
  for (const StoreFile& store : stores) {
    std::printf("uigen: %-12s %6zu bytes\n", store.name.c_str(), store.bytes.size());
  }
  return 0;
}

}  // namespace

}  // namespace uigen

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name.rfind("--", 0) != 0) {
      std::fprintf(stderr, "uigen: unexpected argument %s\n", argv[i]);
      return 2;
    }
    args[name.substr(2)] = argv[i + 1];
  }
  try {
    return uigen::Run(args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "uigen: %s\n", error.what());
    return 1;
  }
}
