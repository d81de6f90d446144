// The animation-file checker of the development setting: compares the skeleton files of the
// heroes, monsters and attendants with the battle tables and lists every mismatch as a line
// of text (missing skill animations, hit and run-back events that do not match the skill,
// missing stand-by or hit-reaction animations, unused animations, sound and effect events
// whose files are missing, and sound and effect files no event uses), closing with
// "检查结束". Nothing here changes a file or a table. FileCheckScene runs a check when made
// and shows the list.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace filecheck {

using json = nlohmann::json;

/// What one check needs of a skill row (or of a normal attack).
struct SkillView {
  std::string name;
  std::string spineAnim;
  json hitTimes;
  json chargeLv;
};

/// The tables a check reads: hero class rows by class text ("1".."8"), the skill rows of each
/// class, the monster, monster-skill, attendant and attendant-skill rows by id text.
struct Tables {
  json heroes = json::object();
  std::map<int, json> heroSkills;
  json monsters = json::object();
  json monsterSkills = json::object();
  json attendants = json::object();
  json attendantSkills = json::object();
  /// The shipped tables (RoleInitAttrsConf, WeaponsSkillConf of each class, MonstersConf,
  /// MonsterSkillConf, AttendantAttrConf, AttendantSkillConf); a table that fails is empty.
  static Tables shipped();
};

inline constexpr const char* kDone = "检查结束";
/// Files the folder scans start from (the folders the file search finds them in).
inline constexpr const char* kMonsterAnchor = "anim/monster_yezhuwang.json";
inline constexpr const char* kAttendantAnchor = "attedant_spine/attendant_ami.json";
inline constexpr const char* kSoundAnchor = "sound/fight/boss_chi_shan.wav";
inline constexpr const char* kEffectAnchor = "spine_effect/battle/Burn.json";

/// The messages of the current (or last) check, in the order found.
const std::vector<std::string>& messages();
/// Prints the text and appends it to the message list.
void addMsg(const std::string& text);
/// The animation names skill checks have found; kept across checks (never emptied).
std::set<std::string>& usedAnimations();
/// One animation check of a skill against the animation under its name (null: none). False
/// when the animation is missing.
bool validateEvents(const SkillView& skill, const json* animation);
/// A whole check over the shipped tables and the files on the search path.
std::vector<std::string> validate();
/// The same over the given tables.
std::vector<std::string> validate(const Tables& tables);
/// True for a value that may be joined to a resource folder: not empty of meaning outside it
/// (no "..", no leading "/", no "\", no ":", no control character).
bool isPlainValue(const std::string& value);

/// The opaque black panel of the visible size under the checker's list and the skeleton demo.
std::shared_ptr<tw::Node> blackBackdrop();

}  // namespace filecheck

/// The list of a check's messages, the closing line on top; the player scrolls down to the
/// earlier ones.
class FileCheckScene : public tw::Scene {
 public:
  static std::shared_ptr<FileCheckScene> create();
  std::vector<std::string> lines;
  tw::Node* container = nullptr;
};
