// The table reader against nlohmann::json::parse on the same text (the table layer's nesting
// bound applied to both): the two take and refuse exactly the same texts, and a taken text gives
// the same value with the same types and bits all the way down (a double's bits, a string's
// bytes, members in order). A refusal says where and why.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/sys/fast_json.h"
#include "platform/sys/json_util.h"

namespace {
using nlohmann::json;

bool sameTree(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameTree(a[i], b[i])) return false;
      return true;
    }
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !sameTree(i.value(), j.value())) return false;
      return true;
    }
    default: return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = twfuzz::text(data, size);
  std::string why;
  const auto ours = tw::readJson(text, &why);
  const auto theirs = tw::parseJson(text);
  TW_FUZZ_CHECK(ours.has_value() == theirs.has_value(), "takes exactly the texts nlohmann takes");
  if (!ours) {
    TW_FUZZ_CHECK(!why.empty(), "a refusal says why");
    TW_FUZZ_CHECK(size == 0 || why.rfind("line ", 0) == 0 || why.find("cap") != std::string::npos, "and where");
    return 0;
  }
  TW_FUZZ_CHECK(sameTree(*ours, *theirs), "the same value, types and bits");
  TW_FUZZ_CHECK(ours->dump() == theirs->dump(), "the same text written back");
  json copy = *ours;
  tw::dismantleJson(copy);
  TW_FUZZ_CHECK(copy.is_null(), "a dismantled tree is null");
  return 0;
}
