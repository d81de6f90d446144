/*
 * Reads loosely typed JSON: num() converts a single value, whole() builds on it, and numAt() and
 * wholeAt() look up a key and hand its value on. slot() is the one function that changes its
 * input; get() and obj() return copies.
 */
#include "data/json_fields.h"

#include <cmath>

#include "data/conf/conf_catalogue.h"

using nlohmann::json;

namespace jf {

double num(const json& v, double dflt) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  auto d = confNumber(v);
  return d ? *d : dflt;
}

long long whole(const json& v, long long dflt) {
  double d = num(v, static_cast<double>(dflt));
  // 9.0e18 lies just under the long long limit of about 9.22e18, so the cast below cannot
  // overflow. It cuts toward zero: -2.7 gives -2.
  if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return dflt;
  return static_cast<long long>(d);
}

double numAt(const json& obj, const char* key, double dflt) {
  if (!obj.is_object()) return dflt;
  auto it = obj.find(key);
  return it == obj.end() ? dflt : num(*it, dflt);
}

long long wholeAt(const json& obj, const char* key, long long dflt) {
  if (!obj.is_object()) return dflt;
  auto it = obj.find(key);
  return it == obj.end() ? dflt : whole(*it, dflt);
}

// Texts are not parsed here: the number 1 gives true, the text "1" gives dflt.
bool flagAt(const json& obj, const char* key, bool dflt) {
  if (!obj.is_object()) return dflt;
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return dflt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return dflt;
}

std::string textAt(const json& obj, const char* key, const std::string& dflt) {
  if (!obj.is_object()) return dflt;
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return dflt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return ConfId(*it).key();
  return dflt;
}

bool isNum(const json& v) { return confNumber(v).has_value(); }

json& slot(json& obj, const std::string& key, json dflt) {
  if (!obj.is_object()) obj = json::object();
  // operator[] adds a missing key as null, so absent and null share the next branch. Adding other
  // keys later does not move this value, because the object is a std::map.
  json& v = obj[key];
  if (v.is_null()) {
    v = std::move(dflt);
  } else if (dflt.is_object() && !v.is_object()) {
    // The wire writes an empty map as []; anything else of the wrong kind is malformed.
    v = json::object();
  } else if (dflt.is_array() && !v.is_array()) {
    v = json::array();
  }
  return v;
}

json get(const json& o, const std::string& key, json dflt) {
  if (!o.is_object()) return dflt;
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return dflt;
  return *it;
}

json obj(const json& v) { return v.is_object() ? v : json::object(); }

json number(double v) {
  // Doubles hold whole numbers exactly in this range, so 3.0 becomes 3; 2.5, infinities and larger
  // values stay doubles.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15)
    return json(static_cast<long long>(v));
  return json(v);
}

}  // namespace jf
