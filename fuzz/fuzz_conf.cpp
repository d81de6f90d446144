// Configuration table files: one or two JSON files of rows (id text -> row) loaded through the
// table loader, optionally with constant fields written into every row.
//   byte 0: bit 0 = constant fields; bit 1 = two files (the rest split at the first 0x1e byte)
// Properties: a loaded table holds exactly the merged rows (a later file's row replaces an
// earlier one whole), a second table over the same files shares the parsed rows, and a change
// through one table's private copy is never seen by the other.
#include <string>

#include "data/conf/abstract_conf.h"
#include "fuzz_support.h"
#include "platform/base/error.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

namespace {
using nlohmann::json;

// The rows a table must hold after loading `text` with `fields`; nullopt when not loadable.
std::optional<json> expectedRows(std::string_view text, const json& fields) {
  auto v = tw::parseJson(text);
  if (!v || !v->is_object()) return std::nullopt;
  if (fields.is_object())
    for (auto& [id, row] : v->items())
      if (row.is_object())
        for (const auto& [name, value] : fields.items()) row[name] = value;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  // A file that fails to load goes to the error handler: malformed inputs are the point here.
  tw::setErrorHandler([](const std::string&, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool withFields = data[0] & 1;
  const bool twoFiles = data[0] & 2;
  std::string_view rest = twfuzz::text(data + 1, size - 1);
  std::string_view first = rest, second;
  if (twoFiles) {
    const size_t cut = rest.find('\x1e');
    if (cut == std::string_view::npos) return 0;
    first = rest.substr(0, cut);
    second = rest.substr(cut + 1);
  }
  const json fields = withFields ? json{{"kind", 3}, {"tag", "fuzz"}} : json(nullptr);
  const std::string a = twfuzz::writeScratch("a.json", first);
  const std::string b = twfuzz::writeScratch("b.json", second);
  AbstractConf::purgeCache();  // each input is a new file behind the same name

  std::optional<json> expected = expectedRows(first, fields);
  if (twoFiles && expected) {
    if (auto more = expectedRows(second, nullptr)) {
      for (auto& [id, row] : more->items()) (*expected)[id] = row;
    } else {
      expected.reset();
    }
  }

  AbstractConf table(ConfEntry{"fuzz", a, fields});
  if (twoFiles) table.set("fuzz2", b);
  const bool loaded = table.load();
  TW_FUZZ_CHECK(loaded == expected.has_value(), "loads exactly the well-formed files");
  if (!loaded) {
    TW_FUZZ_CHECK(!table.lastError().empty() && !table.isLoaded(), "a failed load says why");
    return 0;
  }
  TW_FUZZ_CHECK(table.dictionary() && *table.dictionary() == *expected, "rows are the merged files");
  TW_FUZZ_CHECK(table.getCount() == expected->size(), "row count");
  for (const auto& [id, row] : expected->items()) {
    TW_FUZZ_CHECK(table.has(id), "every row is found by its id");
    if (row.is_object())
      if (auto it = row.find("id"); it != row.end()) (void)table.has(ConfId(*it));
  }

  AbstractConf other(ConfEntry{"fuzz", a, fields});
  if (twoFiles) other.set("fuzz2", b);
  TW_FUZZ_CHECK(other.load() && other.dictionary() == table.dictionary(), "a second table shares the rows");
  if (!expected->empty()) {
    const std::string id = expected->begin().key();
    json* row = other.getMutable(ConfId(id));
    TW_FUZZ_CHECK(row != nullptr, "a present row can be changed");
    *row = json{{"changed", true}};
    TW_FUZZ_CHECK(*table.get(ConfId(id)) == (*expected)[id], "a change stays in its own table");
  }
  return 0;
}
