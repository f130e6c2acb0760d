// user_guide_fuzz.cpp - a "*.lng" user guide through the info dialog's
// rich-text reader, into a document as the dialog shows it.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fuzz_target.h"
#include "rtf_reader.h"

namespace {

int gArgc = 1;
char gName[] = "fuzz_user_guide";
char* gArgv[] = {gName, nullptr};

// Documents lay out their text with the application's fonts. Made at the
// first input, so it ends at exit before the statics Qt made for it.
void EnsureApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(gArgc, gArgv);
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::ifstream in(KVX_FRONTEND_FLASH_DIR "/English.lng", std::ios::binary);
  return {
      {"english", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}},
      {"small", Bytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                      "\\pard\\qc\\b Title\\b0\\par\\li360\\fi-360\\tx360\\bullet\\tab "
                      "item \\'e9\\u8364?\\cf1 red\\par{\\*\\ignored x}}")},
      {"plain", Bytes("no rich text\n")},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  EnsureApplication();
  QTextDocument document;
  fe::ReadRtf(QByteArray(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(size)),
              document);
  (void)document.toPlainText();
  return 0;
}
