/*
 * Builds one JSON tree from several layers and answers typed lookups by dotted path. load()
 * collects the options first, then stacks the files and single values onto root_ through
 * mergeFile(), merge() and set(). The getters and endpointUrl() read the same tree through find(),
 * whose pointer leads into the tree and so must not be kept across a later change. Secret names
 * are judged in one place, isSecretKey(), which both the option parser and the masked dump of
 * describe() rely on.
 */
#include "platform/sys/settings.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

namespace tw {
namespace {
using json = nlohmann::json;

// The parts are views into `key` and must not outlive its text. Empty parts are kept: "a..b" gives
// "a", "", "b", and "" gives one empty part, so the result is never empty and callers may use
// back().
std::vector<std::string_view> splitKey(std::string_view key) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // `<=` lets a trailing dot yield its empty part: for "a." start becomes 2, the size, and "" is
  // still pushed.
  while (start <= key.size()) {
    const std::size_t dot = key.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? key.size() : dot;
    parts.push_back(key.substr(start, end - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// {"a":{"x":1,"y":2}} with the layer {"a":{"y":3}} becomes {"a":{"x":1,"y":3}}. Arrays are
// replaced whole, and a null in the layer is stored as null instead of removing the key.
void mergeInto(json& base, const json& layer) {
  if (!base.is_object() || !layer.is_object()) {
    base = layer;
    return;
  }
  for (auto it = layer.begin(); it != layer.end(); ++it) {
    auto found = base.find(it.key());
    if (found != base.end() && found->is_object() && it->is_object()) mergeInto(*found, *it);
    else base[it.key()] = *it;
  }
}

// Only `text` is lower-cased, so `tail` must be given in lower case.
bool endsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

// Works on a copy, leaving the settings untouched. An array under a secret key is starred whole;
// an object there is descended into and its members are judged by their own names.
json masked(const json& v) {
  if (v.is_object()) {
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it)
      out[it.key()] = Settings::isSecretKey(it.key()) && !it->is_object() ? json("***") : masked(*it);
    return out;
  }
  if (v.is_array()) {
    json out = json::array();
    for (const auto& e : v) out.push_back(masked(e));
    return out;
  }
  return v;
}

// Returns false so that callers can report and leave in one statement; a null `error` drops the
// message.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

Settings& Settings::instance() {
  static Settings settings;
  return settings;
}

// Without the check, mergeInto() would replace the whole root with a layer that is not an object.
void Settings::merge(const json& layer) {
  if (layer.is_object()) mergeInto(root_, layer);
}

// Nothing is merged until the full text has been read, parsed and checked, so a failing file
// leaves the settings as they were.
bool Settings::mergeFile(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in || std::filesystem::is_directory(file)) return fail(error, "cannot read settings file " + file);
  auto text = std::optional<std::string>(std::string(std::istreambuf_iterator<char>(in), {}));
  if (in.bad()) return fail(error, "cannot read settings file " + file);
  std::string why;
  auto value = parseJson(*text, &why);
  if (!value) return fail(error, "settings file " + file + ": " + why);
  if (!value->is_object()) return fail(error, "settings file " + file + " is not a JSON object");
  merge(*value);
  return true;
}

bool Settings::set(std::string_view dottedKey, std::string_view valueText, std::string* error) {
  const auto parts = splitKey(dottedKey);
  // Checked before the tree is touched, so a bad key such as "a..b" changes nothing.
  for (auto p : parts)
    if (p.empty()) return fail(error, "bad settings key '" + std::string(dottedKey) + "'");
  // Starts as plain text and is replaced only by a parsed scalar: 8080 becomes a number, while [1]
  // parses as an array and therefore stays the string "[1]".
  json value = std::string(valueText);
  if (auto parsed = parseJson(valueText); parsed && !parsed->is_structured()) value = std::move(*parsed);
  json* node = &root_;
  // Walks to the parent of the last part. A missing member or a scalar in the way becomes an
  // object, so setting "a.b" when "a" is 1 discards the 1.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    json& child = (*node)[std::string(parts[i])];
    if (!child.is_object()) child = json::object();
    node = &child;
  }
  (*node)[std::string(parts.back())] = std::move(value);
  return true;
}

// Only objects are entered, so an array element cannot be reached by a path like "list.0".
const json* Settings::find(std::string_view dottedKey) const {
  const json* node = &root_;
  for (auto part : splitKey(dottedKey)) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(std::string(part));
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
  const json* v = find(key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

std::int64_t Settings::getInt(std::string_view key, std::int64_t fallback) const {
  const json* v = find(key);
  if (!v) return fallback;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // Fractions are cut toward zero (2.9 gives 2, -2.9 gives -2). The bounds lie just inside the
    // 64-bit range, beyond which the cast would be undefined.
    if (d >= -9.2e18 && d <= 9.2e18) return static_cast<std::int64_t>(d);
  }
  return fallback;
}

double Settings::getDouble(std::string_view key, double fallback) const {
  const json* v = find(key);
  return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
  const json* v = find(key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string Settings::endpointUrl(std::string_view name, bool published) const {
  const json* ep = find("endpoints." + std::string(name));
  if (!ep || !ep->is_object()) return {};
  auto field = [&](const char* key, const std::string& fallback) {
    auto it = ep->find(key);
    return it != ep->end() && it->is_string() ? it->get<std::string>() : fallback;
  };
  const std::string kind = field("hostKind", published ? "published" : "development");
  // A hostKind other than the two named ones falls to devHost. A "host" that is an empty string
  // counts as given, so the result is then "".
  const std::string host = field("host", getString(kind == "package"     ? "packageHost"
                                                   : kind == "published" ? "publishHost"
                                                                         : "devHost"));
  if (host.empty()) return {};
  std::string url = field("scheme", "http") + "://" + host;
  if (auto port = ep->find("port"); port != ep->end() && port->is_number_integer())
    url += ":" + std::to_string(port->get<std::int64_t>());
  return url + field("path", "");
}

// Only the last part counts: "cipher.key" and "apiKey" are secret, "key.size" is not. The match is
// on the bare ending, so "monkey" is secret too.
bool Settings::isSecretKey(std::string_view dottedKey) {
  const auto parts = splitKey(dottedKey);
  const std::string_view last = parts.back();
  for (std::string_view tail : {"key", "password", "token", "secret"})
    if (endsWithNoCase(last, tail)) return true;
  return false;
}

std::string Settings::describe() const { return masked(root_).dump(2); }

std::string Settings::defaultSettingsFile() {
  // Taken without looking whether the file exists; a wrong folder shows up later as a read error
  // in load().
  if (const char* res = std::getenv("TW_RES_DIR"); res && *res)
    return (std::filesystem::path(res) / "settings.json").string();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      auto candidate = dir / "res" / "settings.json";
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
      // The parent of the root is the root itself, so the loop would not end without this stop.
      if (dir == dir.root_path()) break;
    }
  }
  return "res/settings.json";
}

bool Settings::load(const std::vector<std::string>& args, const std::string& defaultsFile,
                    std::string* error, std::vector<std::string>* rest) {
  root_ = json::object();
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> sets;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Accepts both "--opt=value" and "--opt value". The second form advances `i` and takes the
    // next argument whatever it looks like.
    auto value = [&](std::string_view opt, std::string* out) {
      if (a.size() > opt.size() && a.compare(0, opt.size(), opt) == 0 && a[opt.size()] == '=') {
        *out = a.substr(opt.size() + 1);
        return true;
      }
      if (a == opt && i + 1 < args.size()) {
        *out = args[++i];
        return true;
      }
      return false;
    };
    std::string v;
    if (a == "--settings" || a.rfind("--settings=", 0) == 0) {
      if (!value("--settings", &v)) return fail(error, "--settings needs a file");
      files.push_back(v);
    } else if (a == "--target" || a.rfind("--target=", 0) == 0) {
      if (!value("--target", &v)) return fail(error, "--target needs a name");
      sets.emplace_back("target", v);
    } else if (a == "--set" || a.rfind("--set=", 0) == 0) {
      if (!value("--set", &v)) return fail(error, "--set needs KEY=VALUE");
      // Split at the first '=', so "a.b=x=y" sets "a.b" to "x=y".
      const auto eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return fail(error, "--set needs KEY=VALUE");
      const std::string key = v.substr(0, eq);
      if (isSecretKey(key))
        return fail(error, "secret setting '" + key + "' cannot be given on the command line; put it in a settings file");
      sets.emplace_back(key, v.substr(eq + 1));
    } else if (rest) {
      rest->push_back(a);
    }
  }

  // Runs twice during a load. Files go before single values wherever they stood on the command
  // line, and among equals the later one wins.
  auto applyUpper = [&]() -> bool {
    for (const auto& f : files)
      if (!mergeFile(f, error)) return false;
    for (const auto& [k, v] : sets)
      if (!set(k, v, error)) return false;
    return true;
  };

  if (!mergeFile(defaultsFile.empty() ? defaultSettingsFile() : defaultsFile, error)) return false;
  const json defaults = root_;
  // Find the writable folder from every layer but its own file, then rebuild in order.
  if (!applyUpper()) return false;
  // Remembers the folder as named without the writable file; null means that no layer named one.
  const json chosen = root_.contains("writableFolder") ? root_["writableFolder"] : json();
  std::string writable = getString("writableFolder");
  if (writable.empty()) writable = Files::instance().writablePath();
  const std::string writableFile = (std::filesystem::path(writable) / "settings.json").string();
  // Starting again from the defaults puts the writable file beneath the options: with 5 in the
  // defaults and 7 in that file the result is 7, or 9 if --set says 9.
  root_ = defaults;
  // A broken writable file is reported, but every other layer still applies.
  std::string writableError;
  std::error_code ec;
  if (std::filesystem::exists(writableFile, ec)) mergeFile(writableFile, &writableError);
  if (!applyUpper()) return false;
  // The writable layer cannot move the folder it was read from.
  if (chosen.is_null()) root_.erase("writableFolder");
  else root_["writableFolder"] = chosen;
  if (!getString("writableFolder").empty()) Files::instance().setWritablePath(getString("writableFolder"));
  if (!writableError.empty()) return fail(error, writableError);
  return true;
}

}  // namespace tw
