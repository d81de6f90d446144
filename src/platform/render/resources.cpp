/*
 * Finds resource files by name and reads them whole. Names go through the resolver given to
 * setPathResolver, or through defaultResolvePath while none is set; an empty path means not found.
 */
#include "platform/render/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tw {
namespace {
PathResolver& resolverSlot() {
  static PathResolver r;
  return r;
}
bool isFile(const std::filesystem::path& p) {
  // With an error_code a failed lookup comes back as false instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}
}  // namespace

void setPathResolver(PathResolver resolver) { resolverSlot() = std::move(resolver); }

// The first hit wins: the name as given, then TW_RES_DIR, then res under the working directory. An
// absolute name gets only the first try.
std::string defaultResolvePath(const std::string& name) {
  if (name.empty()) return {};
  if (isFile(name)) return name;
  if (std::filesystem::path(name).is_absolute()) return {};
  if (const char* dir = std::getenv("TW_RES_DIR"); dir && *dir) {
    auto p = std::filesystem::path(dir) / name;
    if (isFile(p)) return p.string();
  }
  auto p = std::filesystem::path("res") / name;
  if (isFile(p)) return p.string();
  return {};
}

std::string resolvePath(const std::string& name) {
  auto& r = resolverSlot();
  return r ? r(name) : defaultResolvePath(name);
}

bool readResourceText(const std::string& name, std::string& out) {
  std::string path = resolvePath(name);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace tw
