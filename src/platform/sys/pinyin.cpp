/*
 * Builds sort keys for names by turning Chinese characters into plain lower-case Latin text
 * through ICU. One mutex covers both the cache and the shared transliterator, and the comparison
 * and sorting functions get their order from those keys.
 */
#include "platform/sys/pinyin.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>
#include <unordered_map>

namespace tw {
namespace {

std::mutex gMutex;
// Transliteration costs about 20 us a character, so keys of texts seen before are kept
// (bounded: the cache starts over when full).
std::unordered_map<std::string, std::string> gCache;
constexpr std::size_t kCacheLimit = 4096;

// Created on first use and kept: building the transliterator costs milliseconds.
icu::Transliterator* transliterator() {
  // A failed creation is kept as null as well and not tried again.
  static std::unique_ptr<icu::Transliterator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII; Any-Lower"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
    return t;
  }();
  return instance.get();
}

std::string asciiLower(std::string_view s) {
  std::string out(s);
  // Touches ASCII letters alone, so multi-byte UTF-8 characters stay intact.
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::string pinyinKey(std::string_view utf8) {
  std::lock_guard lock(gMutex);
  std::string source(utf8);
  if (auto it = gCache.find(source); it != gCache.end()) return it->second;
  icu::Transliterator* t = transliterator();
  if (!t) return asciiLower(utf8);  // no ICU data: byte order is the best left
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(std::min<std::size_t>(utf8.size(), 1u << 20))));
  t->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  if (gCache.size() >= kCacheLimit) gCache.clear();
  // Long texts are converted each time rather than filling the cache.
  if (source.size() <= 256) gCache.emplace(std::move(source), out);
  return out;
}

// Names with equal keys, such as those differing in tone alone, are equivalent here: neither is
// less.
bool pinyinLess(std::string_view a, std::string_view b) { return pinyinKey(a) < pinyinKey(b); }

void sortByPinyin(std::vector<std::string>& names) {
  // Each key is computed once up front instead of at every comparison.
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const auto& n : names) keys.push_back(pinyinKey(n));
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts positions, so keys[x] keeps matching names[x]; names with equal keys keep their given
  // order. Keys {"b","a","a"} give the order 1, 2, 0.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  // Each position occurs once in `order`, so no name is moved from twice.
  for (std::size_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
}

}  // namespace tw
