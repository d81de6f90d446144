#pragma once
// Pinyin sort keys for Chinese names: each Han character becomes its pinyin syllable through
// ICU's "Han-Latin" transliteration, tone marks dropped ("Latin-ASCII") and lower-cased:
// "银行" -> "yin xing". Other characters pass through (ASCII lower-cased).
#include <string>
#include <string_view>
#include <vector>

namespace tw {

/// The sort key of a UTF-8 text (invalid bytes become U+FFFD before transliteration).
std::string pinyinKey(std::string_view utf8);
/// Orders by pinyin key, then by the texts' bytes.
bool pinyinLess(std::string_view a, std::string_view b);
/// Sorts names by pinyinLess, computing each key once.
void sortByPinyin(std::vector<std::string>& names);

}  // namespace tw
