// Small readers for fields of server records and table rows: numbers may arrive as numbers or
// as decimal texts; a missing or malformed field gives the default instead of throwing.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace jf {

/// The value as a number: numbers as they are, decimal texts parsed, booleans 0/1, else dflt.
double num(const nlohmann::json& v, double dflt = 0);
long long whole(const nlohmann::json& v, long long dflt = 0);
/// Field of an object as a number (dflt when absent or not an object).
double numAt(const nlohmann::json& obj, const char* key, double dflt = 0);
long long wholeAt(const nlohmann::json& obj, const char* key, long long dflt = 0);
bool flagAt(const nlohmann::json& obj, const char* key, bool dflt = false);
std::string textAt(const nlohmann::json& obj, const char* key, const std::string& dflt = "");
/// Whether v is a number or a numeric text.
bool isNum(const nlohmann::json& v);
/// obj[key], made `dflt` when absent or null. When dflt is a map or a list the slot is made
/// one: an empty [] from the wire becomes {} (and the other way), other kinds are replaced.
nlohmann::json& slot(nlohmann::json& obj, const std::string& key, nlohmann::json dflt);
/// obj[key] when obj is a map holding a non-null value there, else dflt (never throws).
nlohmann::json get(const nlohmann::json& obj, const std::string& key, nlohmann::json dflt = nullptr);
/// v when it is a map, else {}.
nlohmann::json obj(const nlohmann::json& v);
/// A number stored back keeping JSON's integer/double distinction.
nlohmann::json number(double v);

}  // namespace jf
