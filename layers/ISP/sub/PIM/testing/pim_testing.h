// pim_testing.h - the text records of a print document, for tests of the
// code that fills documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pim_testing {

struct PrintedText {
  std::uint16_t x;        // document position
  std::uint16_t y;
  std::uint16_t xOffset;  // pixel offset (0 for a plain text record)
  std::uint16_t yOffset;
  std::uint8_t fontHeight;  // of the font copy the record holds
  std::string text;
};

// The text records of the document, in the order they were appended.
std::vector<PrintedText> DocumentTexts(std::uint8_t hDocument);

}  // namespace pim_testing
