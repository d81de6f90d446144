// Settings file: a JSON object of settings read from a file, then queried the way the client
// does (typed getters, endpoint addresses, the masked description).
// Properties: a refused file has a reason; the description never shows a secret value.
#include <cctype>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"

namespace {
using nlohmann::json;

// Keys whose values the description must hide, and the tree with those values taken out.
void collectSecrets(const json& v, std::vector<std::string>& secrets, json& publicPart) {
  if (v.is_object()) {
    publicPart = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (tw::Settings::isSecretKey(it.key()) && !it->is_object()) {
        if (it->is_string()) secrets.push_back(it->get<std::string>());
        publicPart[it.key()] = nullptr;
        continue;
      }
      collectSecrets(*it, secrets, publicPart[it.key()]);
    }
  } else if (v.is_array()) {
    publicPart = json::array();
    for (const auto& e : v) {
      json p;
      collectSecrets(e, secrets, p);
      publicPart.push_back(std::move(p));
    }
  } else {
    publicPart = v;
  }
}

bool plainWord(const std::string& s) {
  if (s.size() < 6) return false;
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  tw::Files::instance().setWritablePath((twfuzz::scratchDir() / "writable").string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = twfuzz::writeScratch("settings.json", twfuzz::text(data, size));
  tw::Settings s;
  std::string error;
  if (!s.mergeFile(path, &error)) {
    TW_FUZZ_CHECK(!error.empty(), "a refused file has a reason");
    return 0;
  }
  const json& root = s.root();
  TW_FUZZ_CHECK(root.is_object(), "settings stay an object");
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& k = it.key();
    (void)s.getString(k);
    (void)s.getInt(k, 7);
    (void)s.getDouble(k, 7);
    (void)s.getBool(k);
    if (it->is_object())
      for (auto jt = it->begin(); jt != it->end(); ++jt) (void)s.find(k + "." + jt.key());
  }
  if (const json* eps = s.find("endpoints"); eps && eps->is_object())
    for (auto it = eps->begin(); it != eps->end(); ++it) {
      (void)s.endpointUrl(it.key(), true);
      (void)s.endpointUrl(it.key(), false);
    }
  for (const char* k : {"cipher.key", "target", "writableFolder", "font", "devHost"}) (void)s.getString(k);

  std::vector<std::string> secrets;
  json publicPart;
  collectSecrets(root, secrets, publicPart);
  const std::string described = s.describe();
  const std::string publicText = publicPart.dump(2);
  for (const auto& secret : secrets)
    if (plainWord(secret) && publicText.find(secret) == std::string::npos)
      TW_FUZZ_CHECK(described.find(secret) == std::string::npos, "description hides secret values");

  // The same file as the defaults layer of a full load, with a command-line override.
  tw::Settings layered;
  std::vector<std::string> rest;
  (void)layered.load({"--set", "fuzz.depth=3", "--windowed"}, path, &error, &rest);
  return 0;
}
