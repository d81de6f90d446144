/*
 * Checks the configuration tables against the skeleton files and shows the resulting messages in a
 * scrolling list. A run goes through heroes, monsters and attendants, matching skills with
 * animations and their events, then scans skeleton folders for sound and effect events, and last
 * lists the sound and effect files that no scanned event named. Messages gather in one static list
 * that a new run clears. Order matters twice: an entity's skills and attack are checked before its
 * unused animations, and both folder scans come before the search for unused files.
 */
#include "devtools/file_check.h"

#include <cstdio>

#include "data/conf/conf_catalogue.h"
#include "devtools/text_split.h"
#include "platform/scene/director.h"
#include "platform/sys/files.h"
#include "platform/ui/ui.h"

namespace filecheck {

namespace {

std::vector<std::string>& messageList() {
  static std::vector<std::string> list;
  return list;
}

// Matches anywhere in the text, so an event named hit_point_2 also counts as a hit_point.
bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Strings come back without quotes and other values as their JSON text, so an id written as 101 or
// as "101" gives the same lookup key.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

std::string strField(const json& row, const char* key) {
  if (!row.is_object()) return "";
  auto it = row.find(key);
  return it == row.end() ? "" : textOf(*it);
}

// Returns a copy, and null for a missing key, so callers can test the type without first testing
// for presence.
json field(const json& row, const char* key) {
  if (!row.is_object()) return nullptr;
  auto it = row.find(key);
  return it == row.end() ? json() : *it;
}

SkillView viewOf(const json& row) {
  return SkillView{strField(row, "name"), strField(row, "spineAnim"), field(row, "hitTimes"),
                   field(row, "chargeLv")};
}

/// The `animations` object of a skeleton file, or null when the file is missing, unreadable
/// or holds none.
std::optional<json> readSkeleton(const std::string& path) {
  auto text = tw::Files::instance().tryRead(path);
  if (!text) return std::nullopt;
  // With exceptions switched off, broken JSON yields a discarded value, which the next line turns
  // into "no skeleton".
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// The result points into the skeleton, so the caller has to keep that document alive while using
// it.
const json* animationsOf(const json& skeleton) {
  auto it = skeleton.find("animations");
  return it != skeleton.end() && it->is_object() ? &*it : nullptr;
}

// Accepts a null animations pointer and an empty name, both of which read as "not there"; callers
// pass on what animationsOf gave them unchecked.
const json* animationIn(const json* animations, const std::string& name) {
  if (!animations || name.empty()) return nullptr;
  auto it = animations->find(name);
  return it == animations->end() ? nullptr : &*it;
}

// Only a JSON number of at least 1 counts; a level written as a string does not.
bool chargeable(const json& chargeLv) { return chargeLv.is_number() && chargeLv.get<double>() >= 1; }

/// A skill with its own animation, and its charged form.
void checkSkill(const json& row, const json* animations) {
  SkillView skill = viewOf(row);
  // A skill that names no animation is passed over without a message.
  if (skill.spineAnim.empty()) return;
  validateEvents(skill, animationIn(animations, skill.spineAnim));
  if (chargeable(skill.chargeLv)) {
    // The charged form is expected under the same name plus "_charge" and with exactly one hit,
    // whatever the skill's own hitTimes says. A skill "s1" with chargeLv 2 is thus checked as "s1"
    // and as "s1_charge".
    SkillView charged{skill.name + "蓄力", skill.spineAnim + "_charge", 1, nullptr};
    validateEvents(charged, animationIn(animations, charged.spineAnim));
  }
}

void normalAttack(const std::string& entity, const json& hitTimes, const json* animations) {
  SkillView attack{entity + "普攻", "attack", hitTimes, nullptr};
  validateEvents(attack, animationIn(animations, attack.spineAnim));
}

/// Stand-by, hit reaction and unused animations of one entity.
void entityChecks(const std::string& entity, const json* animations, bool beaten) {
  // With no animations at all, stay and, where asked for, beaten are still reported as missing;
  // the return below then skips the unused search, which needs the object.
  const json* stay = animationIn(animations, "stay");
  if (!stay) addMsg("[" + entity + "]没有stay动画，快加上。");
  else if (stay->is_object() && stay->contains("events")) addMsg("[" + entity + "]的stay动画中居然有事件，赶紧删掉。");
  if (beaten && !animationIn(animations, "beaten")) addMsg("[" + entity + "]没有beaten动画，快加上。");
  if (!animations) return;
  // Filled by validateEvents, so the entity's skills and normal attack must have been checked by
  // now, or their animations would be reported as unused.
  const auto& used = usedAnimations();
  for (const auto& [name, anim] : animations->items()) {
    (void)anim;
    if (name == "beaten" || name == "stay" || used.count(name)) continue;
    addMsg("[" + entity + "]的[" + name + "]动画完全没用。");
  }
}

// Gives an empty list when rows is not an object, so the caller's loop simply does nothing.
std::vector<std::string> sortedKeys(const json& rows) {
  std::vector<std::string> keys;
  if (rows.is_object())
    for (const auto& [k, v] : rows.items()) {
      (void)v;
      keys.push_back(k);
    }
  return keys;
}

void checkHeroes(const Tables& t) {
  for (int c = 1; c <= 8; ++c) {
    // A missing row becomes null, its name and spine read as empty, and the class ends up in the
    // unreadable skeleton message below.
    const json row = field(t.heroes, std::to_string(c).c_str());
    const std::string name = strField(row, "name");
    const std::string spine = strField(row, "spineName");
    std::optional<json> skeleton;
    // The table value becomes part of a path, so it is read only after isPlainValue accepts it; a
    // refused value is reported like an unreadable file.
    if (!spine.empty() && isPlainValue(spine)) skeleton = readSkeleton("anim/" + spine + ".json");
    if (!skeleton) {
      // A class without a readable skeleton is named once; its checks would all say the same.
      addMsg("职业[" + std::to_string(c) + "]" + name + "的spine文件[" + spine + "]读不出来。");
      continue;
    }
    const json* animations = animationsOf(*skeleton);
    // A class without a skill table still gets its attack and entity checks.
    auto skills = t.heroSkills.find(c);
    if (skills != t.heroSkills.end() && skills->second.is_object())
      for (const auto& [id, skill] : skills->second.items()) {
        (void)id;
        checkSkill(skill, animations);
      }
    normalAttack(name, field(row, "atkTimes"), animations);
    entityChecks(name, animations, true);
  }
}

/// Monsters and attendants: their skill lists looked up in their skill tables.
void checkOthers(const json& rows, const json& skillRows, bool monsters) {
  const std::string kind = monsters ? "怪物" : "随从猫";
  const std::string folder = monsters ? "anim/" : "attedant_spine/";
  for (const auto& key : sortedKeys(rows)) {
    // The const operator[] requires an existing key, which holds because the keys were just taken
    // from rows.
    const json& row = rows[key];
    const std::string name = strField(row, "name");
    const std::string spine = strField(row, "spineName");
    if (spine.empty()) {
      addMsg(kind + "[" + name + "]没有对应的模型");
      continue;
    }
    std::optional<json> skeleton;
    if (isPlainValue(spine)) skeleton = readSkeleton(folder + spine + ".json");
    if (!skeleton) {
      addMsg(kind + "[" + name + "]没有对应的spine文件[" + spine + "]。");
      continue;
    }
    const json* animations = animationsOf(*skeleton);
    // The two kinds of row keep their skill ids under different keys; a value that is not an array
    // means no skills to check.
    const json ids = field(row, monsters ? "skill" : "openSkill");
    if (ids.is_array())
      for (const auto& id : ids) {
        const std::string sid = textOf(id);
        auto it = skillRows.is_object() ? skillRows.find(sid) : skillRows.end();
        if (!skillRows.is_object() || it == skillRows.end()) {
          // An id without a row is reported and skipped, and the remaining ids are still checked.
          addMsg(kind + "技能[" + sid + "]没有对应的配置。");
          continue;
        }
        checkSkill(*it, animations);
      }
    // Monsters are held to exactly one hit in their attack. Attendants get no attack check, and
    // the last argument below spares them the beaten check too.
    if (monsters) normalAttack(name, 1, animations);
    entityChecks(name, animations, monsters);
  }
}

/// The folder (ending in '/') the file search finds `anchor` in, or "" when it finds none.
std::string folderOf(const std::string& anchor) {
  const std::string full = tw::Files::instance().resolve(anchor);
  if (full.empty()) return "";
  // Keeps the slash, as callers append relative names directly: "/a/b/c.wav" gives "/a/b/".
  const auto slash = full.rfind('/');
  return slash == std::string::npos ? "" : full.substr(0, slash + 1);
}

std::string fileName(const std::string& path) {
  auto parts = split(path, "/");
  return parts.empty() ? "" : parts.back();
}
std::string baseOf(const std::string& name) {
  auto parts = split(name, ".");
  return parts.empty() ? "" : parts[0];
}
// Takes the part after the first dot, not the last: "a.json" gives "json", but "a.b.json" gives
// "b" and so does not pass as a JSON file.
std::string extensionOf(const std::string& name) {
  auto parts = split(name, ".");
  return parts.size() < 2 ? "" : parts[1];
}

// Sounds are stored with their extension and effects without, just as the events write them;
// unusedFiles builds its lookup keys to match.
struct Used {
  std::set<std::string> sounds, effects;
};

void scanEvents(const std::string& folder, Used& used) {
  // An anchor that was not found gives an empty folder, and the scan is left out.
  if (folder.empty()) return;
  auto& files = tw::Files::instance();
  for (const auto& rel : files.listFiles(folder, true)) {
    const std::string name = fileName(rel);
    if (extensionOf(name) != "json") continue;
    const std::string base = baseOf(name);
    auto skeleton = readSkeleton(folder + rel);
    const json* animations = skeleton ? animationsOf(*skeleton) : nullptr;
    if (!animations) continue;
    for (const auto& [animName, anim] : animations->items()) {
      (void)animName;
      if (!anim.is_object()) continue;
      auto evs = anim.find("events");
      if (evs == anim.end() || !evs->is_array()) continue;
      for (const auto& ev : *evs) {
        const std::string evName = strField(ev, "name");
        // Tells a missing or null string from an empty one. For effects only the former counts as
        // unassigned; an empty string goes on to fail isPlainValue and is reported as having no
        // file.
        const bool hasString = ev.is_object() && ev.contains("string") && !ev["string"].is_null();
        const std::string value = hasString ? textOf(ev["string"]) : "";
        if (contains(evName, "sound")) {
          if (value.empty()) {
            addMsg(base + "文件中的[" + evName + "]事件，是个无效的音频事件，它没有任何赋值");
          } else if (!isPlainValue(value) || !files.exists("sound/fight/" + value)) {
            addMsg(base + "文件中的[" + evName + "]事件没有对应的音频文件:" + value);
          } else {
            // Only values whose file exists are recorded, so a misspelt name does not mark
            // anything as used.
            used.sounds.insert(value);
          }
        } else if (contains(evName, "effect")) {
          if (!hasString) {
            addMsg(base + "文件中的[" + evName + "]事件，是个无效的effect事件，它没有任何赋值。");
          } else if (!isPlainValue(value) || !files.exists("spine_effect/battle/" + value + ".json")) {
            addMsg(base + "文件中的[" + evName + "]事件没有对应的特效文件:" + value);
          } else {
            used.effects.insert(value);
          }
        }
      }
    }
  }
}

bool hasUpper(const std::string& s) {
  for (char c : s)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

void unusedFiles(const Used& used) {
  auto& files = tw::Files::instance();
  const std::string sounds = folderOf(kSoundAnchor);
  if (!sounds.empty())
    for (const auto& rel : files.listFiles(sounds, true)) {
      const std::string name = fileName(rel);
      if (extensionOf(name) != "wav") continue;
      const std::string base = baseOf(name);
      // The lookup key is the bare file name plus ".wav", without the folder part of rel.
      if (!used.sounds.count(base + ".wav")) addMsg("这个音效还有没使用过:" + base + ".wav");
    }
  const std::string effects = folderOf(kEffectAnchor);
  if (!effects.empty())
    for (const auto& rel : files.listFiles(effects, true)) {
      const std::string name = fileName(rel);
      if (extensionOf(name) != "json") continue;
      const std::string base = baseOf(name);
      // Names with a capital letter and three fixed names are exempt from the report, along with
      // the effects that events use.
      if (hasUpper(base) || base == "effect_broken" || base == "effect_beaten" || base == "battle_start" ||
          used.effects.count(base))
        continue;
      addMsg("这个特效还有没使用过:" + base);
    }
}

json rowsOf(AbstractConf& table) {
  json out = json::object();
  if (table.load()) {
    // The dictionary is copied out before unload, so the rows returned do not depend on the table.
    // A table that fails to load yields an empty object and its checks find no rows.
    if (auto d = table.dictionary(); d && d->is_object()) out = *d;
    table.unload();
  }
  return out;
}

}  // namespace

// Accepts a relative path with no step upwards: "a/b" and "a..b" pass, while "/a", "a/../b", "c:x"
// and the empty string do not.
bool isPlainValue(const std::string& value) {
  if (value.empty() || value.front() == '/') return false;
  // Unsigned, because where char is signed the bytes of UTF-8 text would be negative and be
  // refused as control characters.
  for (unsigned char c : value)
    if (c < 0x20 || c == '\\' || c == ':') return false;
  for (const auto& part : split(value, "/"))
    if (part == "..") return false;
  return true;
}

Tables Tables::shipped() {
  Tables t;
  {
    RoleInitAttrsConf heroes;
    t.heroes = rowsOf(heroes);
  }
  // The same range of class numbers that checkHeroes walks; the map key is the class number.
  for (int c = 1; c <= 8; ++c) {
    auto skills = WeaponsSkillConf::create(c);
    t.heroSkills[c] = rowsOf(*skills);
  }
  auto monsters = MonstersConf::create(13001);
  t.monsters = rowsOf(*monsters);
  auto monsterSkills = MonsterSkillConf::create();
  t.monsterSkills = rowsOf(*monsterSkills);
  AttendantAttrConf attendants;
  t.attendants = rowsOf(attendants);
  AttendantSkillConf attendantSkills;
  t.attendantSkills = rowsOf(attendantSkills);
  return t;
}

// Refers to the live list, which the next validate clears; copy it to keep a run's messages.
const std::vector<std::string>& messages() { return messageList(); }

void addMsg(const std::string& text) {
  std::printf("%s\n", text.c_str());
  messageList().push_back(text);
}

// One set serves all entities and is not emptied by validate, so a name recorded for one entity
// also counts as used for those checked later.
std::set<std::string>& usedAnimations() {
  static std::set<std::string> used;
  return used;
}

// Returns false only when the animation is missing. Wrong counts and unnamed events are reported
// but still return true.
bool validateEvents(const SkillView& skill, const json* animation) {
  const std::string head = "技能[" + skill.name + "]的";
  if (!animation) {
    addMsg(head + "对应的动作[" + skill.spineAnim + "]不存在。");
    return false;
  }
  usedAnimations().insert(skill.spineAnim);
  const std::string where = head + "动作[" + skill.spineAnim + "]中";
  const json* events = nullptr;
  if (animation->is_object())
    if (auto it = animation->find("events"); it != animation->end()) events = &*it;
  // The counts below stay at 0 in this case, so the back_start message follows as well, and the
  // hit message too unless the table says 0.
  if (!events) addMsg(where + "完全没有任何事件");
  long long hits = 0, backStarts = 0;
  if (events && events->is_array())
    for (const auto& ev : *events) {
      // An unnamed event is reported and then counts as neither a hit nor a back_start.
      const bool named = ev.is_object() && ev.contains("name") && !ev["name"].is_null();
      const std::string name = named ? textOf(ev["name"]) : "";
      if (!named) addMsg(where + "有一个无名事件");
      if (contains(name, "hit_point")) ++hits;
      else if (contains(name, "back_start")) ++backStarts;
    }
  // Compared as doubles, so 2 and 2.0 both match two hits. A null or a string never matches:
  // hitTimes "2" is reported even with two hits present.
  const bool hitsMatch = skill.hitTimes.is_number() && skill.hitTimes.get<double>() == double(hits);
  if (!hitsMatch)
    addMsg(where + "HIT点数量不符，配置表里是" + textOf(skill.hitTimes) + "，但json里是" + std::to_string(hits));
  if (backStarts != 1) addMsg(where + "back_start点数量是" + std::to_string(backStarts) + "，这是错误的。");
  return true;
}

std::vector<std::string> validate() { return validate(Tables::shipped()); }

std::vector<std::string> validate(const Tables& tables) {
  messageList().clear();
  checkHeroes(tables);
  checkOthers(tables.monsters, tables.monsterSkills, true);
  checkOthers(tables.attendants, tables.attendantSkills, false);
  Used used;
  auto& files = tw::Files::instance();
  // Switched off just for the two scans, which probe for files that may not exist, and set to true
  // afterwards whatever it was before.
  files.setMissingFileNotice(false);
  scanEvents(folderOf(kMonsterAnchor), used);
  scanEvents(folderOf(kAttendantAnchor), used);
  files.setMissingFileNotice(true);
  // Needs the results of both scans; run earlier, it would report sounds and effects that only
  // attendants use.
  unusedFiles(used);
  // Comes last on each run, so the returned list is never empty.
  addMsg(kDone);
  return messageList();
}

std::shared_ptr<tw::Node> blackBackdrop() {
  auto black = tw::ui::Layout::create();
  black->setName("black");
  black->setContentSize(tw::Director::getInstance()->getVisibleSize());
  black->setBackgroundColor(tw::Color3B{0, 0, 0});
  black->setBackgroundColorOpacity(255);
  black->setBackgroundColorEnabled(true);
  return black;
}

}  // namespace filecheck

std::shared_ptr<FileCheckScene> FileCheckScene::create() {
  auto scene = std::make_shared<FileCheckScene>();
  scene->setName("FileCheckScene");
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  scene->addChild(filecheck::blackBackdrop());

  // The whole check runs here, before create returns, so the scene appears only once all files
  // have been read.
  scene->lines = filecheck::validate();
  // One row more than there are lines, since the first line stands at y = 40: three lines make a
  // height of 160 with text at 40, 80 and 120.
  const float rows = float(scene->lines.size() + 1) * 40;
  auto view = tw::ui::ScrollView::create();
  view->setName("scrollView");
  view->setDirection(tw::ui::ScrollDirection::Vertical);
  view->setBounceEnabled(false);
  view->setContentSize(tw::Size{2000, visible.height});
  view->setInnerContainerSize(tw::Size{2000, rows});
  // The scroll view's own container is never lower than the view, so the grey list of its
  // exact height is a child laid at its top: a short list stands at the top of the screen,
  // the closing line first, over the black.
  auto list = tw::ui::Layout::create();
  list->setName("messages");
  list->setContentSize(tw::Size{2000, rows});
  // In a view 640 high, a list of 160 starts at y = 480. When the list is taller than the view,
  // the container has the list's height and this is 0.
  list->setPosition(tw::Vec2{0, view->getInnerContainerSize().height - rows});
  list->setBackgroundColor(tw::Color3B{100, 100, 100});
  list->setBackgroundColorOpacity(255);
  list->setBackgroundColorEnabled(true);
  tw::ui::Layout* box = list.get();
  view->addContentChild(list);
  int n = 0;
  for (const auto& line : scene->lines) {
    ++n;
    auto text = tw::ui::Text::create(line, "", 16);
    text->setName("line_" + std::to_string(n));
    text->setTextColor(tw::Color4B{0, 255, 0, 255});
    // y grows with n, so the messages read from the bottom up and the last one stands highest.
    text->setPosition(tw::Vec2{580, 40.f * float(n)});
    box->addChild(text);
  }
  view->jumpToTop();
  scene->container = box;
  scene->addChild(view);
  return scene;
}
