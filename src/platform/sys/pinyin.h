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
/// Orders by pinyin key (compared as bytes); texts with equal keys are equivalent.
bool pinyinLess(std::string_view a, std::string_view b);
/// Stable sort by pinyin key, computing each key once: names with the same pinyin (homophones,
/// repeats) keep their order.
void sortByPinyin(std::vector<std::string>& names);

}  // namespace tw
