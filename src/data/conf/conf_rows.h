// A table's rows read at once: for screens that look rows up while they build.
#pragma once

#include <nlohmann/json.hpp>

/// A copy of a table's rows (id text -> row), the table unloaded again; an empty object when
/// the table cannot be read or holds no object.
template <class Conf>
nlohmann::json confRows() {
  Conf t;
  nlohmann::json out = nlohmann::json::object();
  if (t.load()) {
    if (auto d = t.dictionary(); d && d->is_object()) out = *d;
    t.unload();
  }
  return out;
}
