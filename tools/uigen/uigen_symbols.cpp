// uigen_symbols.cpp - reads the symbol art.
#include "uigen_symbols.h"

#include <fstream>

namespace uigen {

namespace {

void Finish(const std::string& path, int code, const std::vector<std::string>& rows,
            std::map<int, Bitmap>* pSymbols) {
  // A code of -1 means that no block is open, so several empty lines in a row, or an empty line
  // before the end of the file, add nothing.
  if (code < 0) return;
  if (rows.empty()) throw Error(path + ": symbol " + std::to_string(code) + " has no rows");
  Bitmap bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != rows[0].size()) {
      throw Error(path + ": rows of symbol " + std::to_string(code) + " differ in width");
    }
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '#') bitmap.Set(static_cast<int>(x), static_cast<int>(y));
    }
  }
  // emplace leaves an existing entry alone and reports false, which is how a repeated code is
  // noticed.
  if (!pSymbols->emplace(code, bitmap).second) {
    throw Error(path + ": symbol " + std::to_string(code) + " given twice");
  }
}

}  // namespace

std::map<int, Bitmap> ReadSymbols(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Error("cannot read " + path);
  std::map<int, Bitmap> symbols;
  std::vector<std::string> rows;
  int code = -1;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // The blank after '#' is what tells a comment from an inked row such as "#..#", so a bare
    // prefix test for '#' would swallow art.
    if (line.rfind("# ", 0) == 0 || line == "#") continue;
    if (line.empty()) {
      Finish(path, code, rows, &symbols);
      code = -1;
      rows.clear();
    } else if (line.rfind("0x", 0) == 0) {
      // A code line also closes the block before it, even with no empty line between them.
      Finish(path, code, rows, &symbols);
      rows.clear();
      // Exactly the two characters after "0x" are read, so "0x8E ohm" gives 142 and the name is
      // ignored.
      code = std::stoi(line.substr(2, 2), nullptr, 16);
    } else if (line.find_first_not_of("#.") == std::string::npos && code >= 0) {
      rows.push_back(line);
    } else {
      throw Error(path + ": unexpected line \"" + line + "\"");
    }
  }
  // The last block may end with the file instead of an empty line.
  Finish(path, code, rows, &symbols);
  return symbols;
}

}  // namespace uigen
