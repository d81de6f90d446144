// A text function the developer tools share: the maximal runs of a text that hold none of
// the separator characters, in order (empty runs are dropped).
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> split(std::string_view text, std::string_view separators);
