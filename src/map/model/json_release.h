// Letting a small record go cheaply. A JSON list or record, when it goes, first moves its
// entries into a list it makes for the purpose (so that deep data cannot exhaust the stack);
// for a small record that costs more than the record itself. Emptying it first frees its
// entries directly.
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

/// Empties a list or record and the lists and records inside it, deepest first, down to
/// `levels` levels (values nested deeper are left to the value's own release).
inline void releaseNested(nlohmann::json& value, int levels = 5) {
  if (levels <= 0) return;
  if (value.is_object()) {
    auto& entries = value.get_ref<nlohmann::json::object_t&>();
    for (auto& entry : entries) releaseNested(entry.second, levels - 1);
    entries.clear();
  } else if (value.is_array()) {
    auto& entries = value.get_ref<nlohmann::json::array_t&>();
    for (nlohmann::json& entry : entries) releaseNested(entry, levels - 1);
    entries.clear();
  }
}
