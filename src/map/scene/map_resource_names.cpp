/*
 * Checks names before they become resource paths, so that a path built here cannot climb out
 * through "..". A refused image or task id yields kRefusedImage, a refused skeleton name yields
 * nullopt. Refusals go through one mutex-guarded set, which logs each kind and name once.
 */
#include "map/scene/map_resource_names.h"

#include <mutex>
#include <set>

#include "platform/base/log.h"

namespace mapres {
namespace {

void reportOnce(std::string_view what, std::string_view name) {
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> guard(lock);
  std::string key = std::string(what) + '\n' + std::string(name);
  if (!reported.insert(key).second) return;
  std::string shown;
  // Bytes outside printable ASCII become '?', so a line break inside a name cannot start a new log
  // line.
  for (char c : name.substr(0, 120)) {
    const auto u = static_cast<unsigned char>(c);
    shown += (u >= 0x20 && u < 0x7f) ? c : '?';
  }
  tw::log("map: refused " + std::string(what) + " name \"" + shown + "\"");
}

bool plainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  std::size_t start = 0;
  // The inclusive bound catches a trailing slash: for "a/" start reaches 2, the size, and the
  // empty last part is refused.
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (!plainChar(c)) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string checkedImage(std::string_view name) {
  if (isPlainName(name)) return std::string(name);
  reportOnce("image", name);
  return kRefusedImage;
}

// An empty name gives nullopt without a log entry, unlike a malformed one.
std::optional<std::string> skeletonBase(std::string_view spineName) {
  if (spineName.empty()) return std::nullopt;
  if (!isPlainName(spineName)) {
    reportOnce("skeleton", spineName);
    return std::nullopt;
  }
  return "anim/" + std::string(spineName);
}

std::string backgroundPicture(std::string_view taskId) {
  if (!isDigits(taskId) || taskId.size() > 18) {
    reportOnce("task", taskId);
    return kRefusedImage;
  }
  // Task 10100 shares the picture map_10105.png; other ids keep their digits as given, leading
  // zeros included.
  const std::string_view shown = taskId == "10100" ? std::string_view("10105") : taskId;
  return "map/battlebg/map_" + std::string(shown) + ".png";
}

}  // namespace mapres
