/*
 * Checks names that come from battle data and turns them into resource paths. fightSound runs its
 * name through isSafeName before building a path, while the effect helpers just join folder, name
 * and ending.
 */
#include "battle/scene/battle_names.h"

#include "platform/sys/files.h"

namespace btlnames {

bool isSafeName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string effectData(const std::string& name) { return std::string(kEffectFolder) + name + ".json"; }
std::string effectAtlas(const std::string& name) { return std::string(kEffectFolder) + name + ".atlas"; }

// One ending at most is cut, for the check alone: "hit.wav" passes as "hit" and gives
// "sound/fight/hit.wav", while "a.b.wav" leaves "a.b" and gives nothing.
std::optional<std::string> fightSound(const std::string& name) {
  std::string stem = name;
  for (const char* ext : {".wav", ".mp3", ".ogg"}) {
    const std::string e = ext;
    if (stem.size() > e.size() && stem.compare(stem.size() - e.size(), e.size(), e) == 0) {
      stem.resize(stem.size() - e.size());
      break;
    }
  }
  if (!isSafeName(stem)) return std::nullopt;
  return std::string(kSoundFolder) + name;
}

bool fileExists(const std::string& path) { return tw::Files::instance().exists(path); }

}  // namespace btlnames
