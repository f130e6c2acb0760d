// regex_testing.h - texts in the regular expressions of death tests.
#pragma once

#include <string>

namespace kvx_testing {

// A regular expression that matches `text` literally.
inline std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace kvx_testing
