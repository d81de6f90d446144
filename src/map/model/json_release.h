// Letting a small record go cheaply. A JSON list or record, when it goes, first moves its
// entries into a list it makes for the purpose (so that deep data cannot exhaust the stack);
// for a record of plain values that costs more than the record itself. Emptying it first frees
// its entries directly.
#pragma once

#include <nlohmann/json.hpp>

/// Empties a list or record whose entries are all plain values (no list or record); anything
/// else is left as it is. What the value's own release then does is the same, only less.
inline void releaseFlat(nlohmann::json& value) {
  if (value.is_object()) {
    auto& entries = value.get_ref<nlohmann::json::object_t&>();
    for (const auto& entry : entries)
      if (entry.second.is_structured()) return;
    entries.clear();
  } else if (value.is_array()) {
    auto& entries = value.get_ref<nlohmann::json::array_t&>();
    for (const auto& entry : entries)
      if (entry.is_structured()) return;
    entries.clear();
  }
}
