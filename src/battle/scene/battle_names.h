// Names the shown battle takes from skeleton events and records (sounds, effects): a name is
// used only when it is made of letters, digits and "_" (a sound may end in ".wav", ".mp3" or
// ".ogg"), so nothing an animation file carries can reach outside the resource folders.
#pragma once

#include <optional>
#include <string>

namespace btlnames {

/// The folder of the battle's effect skeletons (under the resource roots).
inline constexpr const char* kEffectFolder = "anim/battle/";
/// The folder of the battle's sounds.
inline constexpr const char* kSoundFolder = "sound/fight/";

/// Not empty and only [A-Za-z0-9_].
bool isSafeName(const std::string& name);
std::string effectData(const std::string& name);
std::string effectAtlas(const std::string& name);
/// "sound/fight/" + the name, for a safe name with or without a sound file ending; none else.
std::optional<std::string> fightSound(const std::string& name);
/// The file is found through the search path.
bool fileExists(const std::string& path);

}  // namespace btlnames
