/*
 * Walks the text once, cutting at each separator character found.
 */
#include "devtools/text_split.h"

std::vector<std::string> split(std::string_view text, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of(separators, start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    // Adjacent separators give stop == start: ",a,,b" split at "," yields "a" and "b".
    if (stop > start) out.emplace_back(text.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}
