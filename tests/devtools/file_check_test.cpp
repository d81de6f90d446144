// The animation-file checker over small fixture folders (skeletons, sounds and effects written
// here) and over the shipped res/, its list scene, and the skeleton demo's sample and hit
// effects on the manual clock.
#include <algorithm>
#include <fstream>

#include "demo_support.h"
#include "devtools/file_check.h"
#include "devtools/spine_anim_demo.h"
#include "devtools/text_split.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"

namespace demotest {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Two overloads: this one leaves the "string" key out, the next one sets it. The fixture needs
// both, since a missing value and an empty one are separate cases: for an effect event they give
// two different messages.
json ev(const std::string& name) { return json{{"name", name}, {"time", 0.1}}; }
json ev(const std::string& name, const std::string& value) {
  return json{{"name", name}, {"time", 0.1}, {"string", value}};
}
// Wraps an event array as one animation. The "events" key is written even for an empty array; an
// animation with no such key at all is spelled out by hand where a case needs it.
json anim(json events) { return json{{"duration", 1.0}, {"events", std::move(events)}}; }
// Lays down the hits first and the back starts after them, so strike(2, 1) gives hit_point,
// hit_point, back_start. All carry the same time, 0.1, which leaves the array order as the only
// thing that tells them apart.
json strike(int hits, int backs) {
  json events = json::array();
  for (int i = 0; i < hits; ++i) events.push_back(ev("hit_point"));
  for (int i = 0; i < backs; ++i) events.push_back(ev("back_start"));
  return anim(events);
}
// hitTimes and chargeLv are taken as json rather than int, so that a row can hold a number or a
// text: chargeLv 1 and chargeLv "1" are separate cases below.
json skill(const std::string& name, const std::string& animName, json hitTimes, json chargeLv = 0) {
  return json{{"name", name}, {"spineAnim", animName}, {"hitTimes", hitTimes}, {"chargeLv", chargeLv}};
}

// Gives each test an empty temporary folder and puts the global search paths back afterwards. A
// test sees the shipped files until it points the paths at root itself, so write() alone changes
// nothing the checker reads.
class FileCheckTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Must be read before a test calls setSearchPaths: TearDown restores this list, and the scene
    // test appends it behind its own folder.
    saved = tw::Files::instance().searchPaths();
    // The process id keeps test processes that run at the same time out of each other's folders.
    // The remove_all below clears what an earlier process with the same id may have left.
    root = fs::temp_directory_path() / ("tw-filecheck-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    // The file lookup is a shared instance, so paths and cache are reset here; otherwise the next
    // test would look in a folder that is about to be deleted.
    tw::Files::instance().setSearchPaths(saved);
    tw::Files::instance().purgeCache();
    std::error_code ec;
    // The error_code overload reports a failed delete instead of throwing, so the base TearDown
    // still runs.
    fs::remove_all(root, ec);
    DemoTest::TearDown();
  }
  void write(const std::string& rel, const std::string& text) {
    // An ofstream does not create missing folders, so they are made first. The stream below is a
    // temporary: it is flushed and closed at the end of its statement, and the file is complete
    // when write() returns.
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  void skeleton(const std::string& rel, const json& animations) {
    write(rel, json{{"animations", animations}}.dump());
  }
  /// The fixture folders: one hero class, three monsters, three attendants, the scans' files.
  filecheck::Tables fixture() {
    // Most names here pair with a hero skill row further down. No hero skill names charged_charge,
    // plain_charge, texted_charge, unused_one, attack or stay; what the checker says of those
    // depends on its own rules. The first event of "unnamed" has a time but no name.
    json heroAnims = {{"two_hits", strike(2, 1)},      {"two_backs", strike(2, 2)},
                      {"hit_sound", anim({ev("hit_point_sound"), ev("back_start")})},
                      {"charged", strike(1, 1)},       {"charged_charge", strike(1, 1)},
                      {"plain", strike(1, 1)},         {"plain_charge", strike(1, 1)},
                      {"texted", strike(1, 1)},        {"texted_charge", strike(1, 1)},
                      {"no_events", json{{"duration", 1.0}}},
                      {"unnamed", anim({json{{"time", 0.1}}, ev("hit_point"), ev("back_start")})},
                      {"shared_anim", strike(1, 1)},   {"unused_one", strike(1, 1)},
                      {"attack", strike(1, 1)},        {"stay", anim({ev("end")})}};
    skeleton("anim/hero_a.json", heroAnims);
    // bad_values collects the faulty sound and effect events. shared_anim has the same name as a
    // hero animation, and no monster skill names it, so only the hero's use keeps it off the
    // unused list.
    skeleton("anim/monster_yezhuwang.json",
             {{"stay", json{{"duration", 1.0}}},
              {"beaten", json{{"duration", 0.4}}},
              {"attack", anim({ev("sound", "boss_chi_shan.wav"), ev("hit_point"), ev("back_start")})},
              // Its one effect event names a plain effect file; the exempt files stay unnamed, so
              // only their exemption keeps them off the unused list.
              {"boss_skill", anim({ev("hit_point"), ev("back_start"), ev("effect", "used_fx")})},
              {"shared_anim", strike(1, 1)},
              {"bad_values", anim({ev("sound", ""), ev("sound_2"), ev("effect", ""), ev("effect_2"),
                                   ev("sound", "../secret.wav"), ev("sound", "/secret.wav"),
                                   ev("effect", "../../anim/hero_a"), ev("sound", "nowhere.wav")})}});
    // Has neither a beaten animation nor an event; the attendant must still not be reported for
    // the missing beaten.
    skeleton("attedant_spine/attendant_ami.json", {{"stay", json{{"duration", 1.0}}}});
    // These files exist on purpose. From sound/fight, "../secret.wav" leads to sound/secret.wav,
    // and "../../anim/hero_a" likewise leads from the effect folder to a real skeleton. The names
    // must be reported because they leave their folder, not because nothing is there.
    write("sound/secret.wav", "x");
    write("secret.wav", "x");
    write("sound/fight/boss_chi_shan.wav", "x");
    write("sound/fight/lonely.wav", "x");
    for (const char* fx : {"Burn", "battle_start", "effect_beaten", "effect_broken", "Upper_fx", "used_fx", "unused_fx"})
      skeleton(std::string("spine_effect/battle/") + fx + ".json", {{"animation", json{{"duration", 0.3}}}});
    // The fixture folder becomes the only search path, so no shipped sound, effect or skeleton can
    // add a message or satisfy a lookup.
    tw::Files::instance().setSearchPaths({root.string()});
    tw::Files::instance().purgeCache();

    filecheck::Tables t;
    t.heroes = {{"1", {{"name", "剑"}, {"spineName", "hero_a"}, {"atkTimes", 1}}}};
    // The key 1 matches hero "1" above. Row 1 asks for two hits and two_hits has two, so it stays
    // silent; row 2 also has its two hits but two back starts, which is the fault it tests. Row 8
    // names an animation that hero_a lacks.
    t.heroSkills[1] = {{"1", skill("双击", "two_hits", 2)},
                       {"2", skill("双退", "two_backs", 2)},
                       {"3", skill("音击", "hit_sound", 1)},
                       {"4", skill("无动作", "", 1)},
                       {"5", skill("蓄", "charged", 1, 1)},
                       {"6", skill("平", "plain", 1, 0)},
                       {"7", skill("文", "texted", 1, "1")},
                       {"8", skill("缺", "absent", 1)},
                       {"9", skill("空", "no_events", 1)},
                       {"a", skill("无名", "unnamed", 1)},
                       {"b", skill("共", "shared_anim", 1)}};
    // m1 lists skills 901 and 999 but only 901 gets a row below, which yields the missing-row
    // message. m2 has an empty model name, m3 a name without a file: two different messages.
    t.monsters = {{"m1", {{"name", "野猪王"}, {"spineName", "monster_yezhuwang"}, {"skill", {901, 999}}}},
                  {"m2", {{"name", "无模"}, {"spineName", ""}}},
                  {"m3", {{"name", "无档"}, {"spineName", "nofile"}}}};
    t.monsterSkills = {{"901", skill("冲撞", "boss_skill", 1)}};
    // Skill 811 has no row in monsterSkills, and it must be reported with the attendant wording,
    // not the monster one.
    t.attendants = {{"1", {{"name", "阿米"}, {"spineName", "attendant_ami"}, {"openSkill", {811}}}},
                    {"2", {{"name", "无模猫"}, {"spineName", ""}}},
                    {"3", {{"name", "无档猫"}, {"spineName", "nofile"}}}};
    return t;
  }

  std::vector<std::string> saved;
  fs::path root;
};

TEST_F(FileCheckTest, FixtureFindsEachCaseInOrder) {
  // The set of used names outlives a validate() call and is shared by the tests in this process.
  // Names left in it would hide the unused-animation lines expected here.
  filecheck::usedAnimations().clear();
  const auto t = fixture();
  const auto out = filecheck::validate(t);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "检查结束");
  EXPECT_EQ(out, filecheck::messages());
  struct Case {
    const char* what;
    std::string line;
    bool present;
  };
  // Each row holds a complete message, compared as a whole. Rows marked false pass whenever that
  // exact text is not produced, so when the wording of a message changes, change it in those rows
  // too.
  const Case cases[] = {
      {"two hits and a back start", "技能[双击]的动作[two_hits]中HIT点数量不符，配置表里是2，但json里是2", false},
      {"a second back start", "技能[双退]的动作[two_backs]中back_start点数量是2，这是错误的。", true},
      {"hit_point with sound counts as a hit", "技能[音击]的动作[hit_sound]中HIT点数量不符，配置表里是1，但json里是0", false},
      {"no animation of its own: not checked", "技能[无动作]的对应的动作[]不存在。", false},
      {"chargeLv 1 checks the charged form", "技能[蓄蓄力]的动作[charged_charge]中HIT点数量不符，配置表里是1，但json里是1", false},
      {"chargeLv 0: the charged form stays unused", "[剑]的[plain_charge]动画完全没用。", true},
      {"chargeLv as text: the charged form stays unused", "[剑]的[texted_charge]动画完全没用。", true},
      {"a skill without its animation", "技能[缺]的对应的动作[absent]不存在。", true},
      {"no events", "技能[空]的动作[no_events]中完全没有任何事件", true},
      {"no events: no hits", "技能[空]的动作[no_events]中HIT点数量不符，配置表里是1，但json里是0", true},
      {"no events: no back start", "技能[空]的动作[no_events]中back_start点数量是0，这是错误的。", true},
      {"an unnamed event", "技能[无名]的动作[unnamed]中有一个无名事件", true},
      {"stay with events", "[剑]的stay动画中居然有事件，赶紧删掉。", true},
      {"no beaten", "[剑]没有beaten动画，快加上。", true},
      {"an animation nothing uses", "[剑]的[unused_one]动画完全没用。", true},
      {"used by the hero's skill", "[剑]的[two_hits]动画完全没用。", false},
      {"shared with a hero skill", "[野猪王]的[shared_anim]动画完全没用。", false},
      {"monster skill row missing", "怪物技能[999]没有对应的配置。", true},
      {"monster without model", "怪物[无模]没有对应的模型", true},
      {"monster without file", "怪物[无档]没有对应的spine文件[nofile]。", true},
      {"attendant skill row missing", "随从猫技能[811]没有对应的配置。", true},
      {"attendant without model", "随从猫[无模猫]没有对应的模型", true},
      {"attendant without file", "随从猫[无档猫]没有对应的spine文件[nofile]。", true},
      {"attendants have no beaten check", "[阿米]没有beaten动画，快加上。", false},
      {"empty sound value", "monster_yezhuwang文件中的[sound]事件，是个无效的音频事件，它没有任何赋值", true},
      {"missing sound value", "monster_yezhuwang文件中的[sound_2]事件，是个无效的音频事件，它没有任何赋值", true},
      {"empty effect value: no such file", "monster_yezhuwang文件中的[effect]事件没有对应的特效文件:", true},
      {"missing effect value", "monster_yezhuwang文件中的[effect_2]事件，是个无效的effect事件，它没有任何赋值。", true},
      {"a sound outside its folder counts as missing", "monster_yezhuwang文件中的[sound]事件没有对应的音频文件:../secret.wav", true},
      {"a rooted sound counts as missing", "monster_yezhuwang文件中的[sound]事件没有对应的音频文件:/secret.wav", true},
      {"an effect outside its folder counts as missing",
       "monster_yezhuwang文件中的[effect]事件没有对应的特效文件:../../anim/hero_a", true},
      {"a sound without its file", "monster_yezhuwang文件中的[sound]事件没有对应的音频文件:nowhere.wav", true},
      {"a used sound", "这个音效还有没使用过:boss_chi_shan.wav", false},
      {"an unused sound", "这个音效还有没使用过:lonely.wav", true},
      {"Burn is never unused", "这个特效还有没使用过:Burn", false},
      {"battle_start is never unused", "这个特效还有没使用过:battle_start", false},
      {"effect_broken is never unused", "这个特效还有没使用过:effect_broken", false},
      {"effect_beaten is never unused", "这个特效还有没使用过:effect_beaten", false},
      {"a used effect", "这个特效还有没使用过:used_fx", false},
      {"upper-case bases are never unused", "这个特效还有没使用过:Upper_fx", false},
      {"an unused effect", "这个特效还有没使用过:unused_fx", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only presence is compared, so a message that appears twice still counts as present.
    EXPECT_EQ(std::count(out.begin(), out.end(), c.line) > 0, c.present) << c.line;
  }
  // The Part's order: heroes, monsters, attendants, the event scans, the unused files, the end.
  auto at = [&](const std::string& line) { return std::find(out.begin(), out.end(), line) - out.begin(); };
  // at() gives a line's index, or out.size() when it is absent. An absent left side therefore
  // fails the comparison; the right-hand lines are already required by the table above.
  EXPECT_LT(at("[剑]的[unused_one]动画完全没用。"), at("怪物技能[999]没有对应的配置。"));
  EXPECT_LT(at("怪物[无档]没有对应的spine文件[nofile]。"), at("随从猫技能[811]没有对应的配置。"));
  EXPECT_LT(at("随从猫[无档猫]没有对应的spine文件[nofile]。"),
            at("monster_yezhuwang文件中的[sound]事件没有对应的音频文件:nowhere.wav"));
  EXPECT_LT(at("monster_yezhuwang文件中的[sound]事件没有对应的音频文件:nowhere.wav"), at("这个音效还有没使用过:lonely.wav"));
  EXPECT_LT(at("这个音效还有没使用过:lonely.wav"), at("这个特效还有没使用过:unused_fx"));

  // A second run counts what the first found used, even when no skill names it any more.
  auto second = t;
  // Row 1 is the only skill that names two_hits. The set is deliberately not cleared before this
  // run, so the name must still count as used.
  second.heroSkills[1].erase("1");
  const auto again = filecheck::validate(second);
  EXPECT_EQ(std::count(again.begin(), again.end(), "[剑]的[two_hits]动画完全没用。"), 0);
  // Exactly one, not two: the second run starts a new message list instead of adding to the first.
  EXPECT_EQ(std::count(again.begin(), again.end(), "[剑]的[unused_one]动画完全没用。"), 1);
  EXPECT_EQ(again.back(), "检查结束");
}

TEST_F(FileCheckTest, SplitKeepsTheNonEmptyRuns) {
  // seps is a set of characters, not one delimiter string: "a/b.c" with "/." is cut at both.
  // Leading, doubled and trailing separators leave no empty pieces, so "//a//b/" gives a and b,
  // and an empty text gives an empty list.
  const struct {
    const char* text;
    const char* seps;
    std::vector<std::string> out;
  } cases[] = {{"anim/battle/Burn.json", "/", {"anim", "battle", "Burn.json"}},
               {"Burn.json", ".", {"Burn", "json"}},
               {"//a//b/", "/", {"a", "b"}},
               {"", "/", {}},
               {"a.b.json", ".", {"a", "b", "json"}},
               {"a/b.c", "/.", {"a", "b", "c"}}};
  for (const auto& c : cases) EXPECT_EQ(split(c.text, c.seps), c.out) << c.text;
}

TEST_F(FileCheckTest, ShippedFilesHaveNoBrokenSoundOrEffectNames) {
  // Without arguments the checker works on the shipped tables. The used names are not cleared, as
  // the unused-animation message is not among the phrases searched for below.
  const auto out = filecheck::validate();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "检查结束");
  // The phrases are fragments shared by several messages: the first two each cover sounds and
  // effects, and the last three cover monsters and attendants alike.
  for (const auto& line : out) {
    EXPECT_EQ(line.find("事件没有对应"), std::string::npos) << line;
    EXPECT_EQ(line.find("是个无效的"), std::string::npos) << line;
    EXPECT_EQ(line.find("还有没使用过"), std::string::npos) << line;
    EXPECT_EQ(line.find("没有对应的spine文件"), std::string::npos) << line;
    EXPECT_EQ(line.find("没有对应的模型"), std::string::npos) << line;
    EXPECT_EQ(line.find("没有对应的配置"), std::string::npos) << line;
  }
}

// On the shipped files every skill, normal attack, stand-by and hit reaction matches its
// figure and no battle figure carries an animation the battle does not play: the map poses
// live in their own files (anim/map/), which the event scan reads as well. The check finds
// nothing but its closing line, and so does a second run.
TEST_F(FileCheckTest, ShippedFilesFindNothingButTheClosingLine) {
  // Starting from an empty set means the shipped skills must account for every animation
  // themselves, without names left by the fixture test.
  filecheck::usedAnimations().clear();
  const std::vector<std::string> clean = {"检查结束"};
  EXPECT_EQ(filecheck::validate(), clean);
  // Now the set is already filled; the result must be the same, with one closing line rather than
  // two.
  EXPECT_EQ(filecheck::validate(), clean);
  // The skills found every strike the figures carry.
  for (const char* strike : {"attack", "z_gongji", "z_gongji_2", "z_gongji_3", "z_gongji_2_charge"})
    EXPECT_TRUE(filecheck::usedAnimations().count(strike)) << strike;
}

// The list scene over the shipped files, with a monster table in front of them whose 30
// monsters name figures that are not shipped: 30 lines and the closing one, more than a screen.
TEST_F(FileCheckTest, SceneStacksTheMessagesWithTheClosingLineOnTop) {
  json monsters = json::object();
  // The empty skill list keeps missing-row messages out, so each monster adds just its
  // missing-file line.
  for (int i = 1; i <= 30; ++i)
    monsters[std::to_string(100000 + i)] = {{"id", 100000 + i}, {"name", "怪" + std::to_string(i)},
                                            {"spineName", "missing_" + std::to_string(i)}, {"skill", json::array()}};
  write("conf/Monster1.json", monsters.dump());
  std::vector<std::string> paths = {root.string()};
  // The order matters: with root first, conf/Monster1.json is found here before the shipped one,
  // while files that root lacks are still found under the saved paths.
  paths.insert(paths.end(), saved.begin(), saved.end());
  tw::Files::instance().setSearchPaths(paths);
  tw::Files::instance().purgeCache();
  auto s = FileCheckScene::create();
  director()->replaceScene(s);
  step(1.f / 60, 2);
  // 30 missing figures plus the closing line.
  ASSERT_EQ(s->lines.size(), 31u);
  EXPECT_EQ(s->lines.front(), "怪物[怪1]没有对应的spine文件[missing_1]。");
  EXPECT_EQ(s->lines.back(), "检查结束");
  ASSERT_NE(s->container, nullptr);
  EXPECT_EQ(s->container->getContentSize().width, 2000);
  // 40 points a row and one spare row: (31 + 1) * 40 = 1280, taller than the 750-point screen, so
  // the list has something to scroll.
  EXPECT_EQ(s->container->getContentSize().height, float(s->lines.size() + 1) * 40);
  const auto n = s->lines.size();
  auto* last = tw::ui::find<tw::ui::Text>(s->container, "line_" + std::to_string(n));
  auto* first = tw::ui::find<tw::ui::Text>(s->container, "line_1");
  ASSERT_TRUE(last && first);
  EXPECT_EQ(last->getString(), "检查结束");
  EXPECT_EQ(first->getPosition(), (tw::Vec2{580, 40}));
  // Line i stands at y = 40 * i, so later messages are higher up: line_1 at 40, line_31 at 1240,
  // which is 40 below the container's top edge of 1280.
  EXPECT_EQ(last->getPosition(), (tw::Vec2{580, 40.f * float(n)}));
  EXPECT_EQ(last->getTextColor(), (tw::Color4B{0, 255, 0, 255}));
  // The container's top edge meets the screen's top: the closing line shows first.
  const tw::Vec2 top = last->convertToWorldSpace(tw::Vec2{0, 0});
  // The closing line belongs at 750 - 40 = 710; the range of 80 points leaves room for the label's
  // own height around that spot.
  EXPECT_GT(top.y, 750 - 80);
  EXPECT_LT(top.y, 750);
  // A drag upwards scrolls down to the earlier messages.
  const float before = first->convertToWorldSpace(tw::Vec2{0, 0}).y;
  // The finger travels 300 points up in two moves. The check asks only for more than 100, so it
  // does not depend on the exact distance the view follows or on any movement after the release.
  press(tw::Vec2{600, 200});
  move(tw::Vec2{600, 300});
  move(tw::Vec2{600, 500});
  release(tw::Vec2{600, 500});
  step(1.f / 60, 30);
  EXPECT_GT(first->convertToWorldSpace(tw::Vec2{0, 0}).y, before + 100);
}

// Over the shipped files the list is the closing line alone: a grey strip of two rows at the
// top of the screen, the line 40 points below the top, the black beneath.
TEST_F(FileCheckTest, AShortListStandsAtTheTopOfTheScreen) {
  filecheck::usedAnimations().clear();
  auto s = FileCheckScene::create();
  director()->replaceScene(s);
  step(1.f / 60, 2);
  ASSERT_EQ(s->lines, (std::vector<std::string>{"检查结束"}));
  ASSERT_NE(s->container, nullptr);
  // The same height rule with a single line: (1 + 1) * 40 = 80.
  EXPECT_EQ(s->container->getContentSize(), (tw::Size{2000, 80}));
  auto* line = tw::ui::find<tw::ui::Text>(s->container, "line_1");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getPosition(), (tw::Vec2{580, 40}));
  EXPECT_FLOAT_EQ(s->container->convertToWorldSpace(tw::Vec2{0, 80}).y, 750) << "the strip's top edge meets the screen's";
  // The 80-point strip spans 670 to 750 on the screen, so a line at 40 inside it lands on 710.
  EXPECT_FLOAT_EQ(s->container->convertToWorldSpace(tw::Vec2{580, 40}).y, 710) << "the closing line 40 points below the top";
}

using SpineAnimDemoTest = DemoTest;

TEST_F(SpineAnimDemoTest, SamplePlaysStayAndHitEffectsComeAndGo) {
  auto demo = SpineAnimDemo::create();
  director()->replaceScene(demo);
  step(1.f / 60, 2);
  ASSERT_NE(demo->monster, nullptr);
  EXPECT_EQ(demo->monster->getPosition(), (tw::Vec2{300, 140}));
  ASSERT_NE(demo->monster->getCurrent(0), nullptr);
  EXPECT_EQ(demo->monster->getSkin(), "normal");
  auto effects = [&] {
    int n = 0;
    // rfind with position 0 can match only at the start, which makes this a prefix test on the
    // child's name.
    for (const auto& c : demo->getChildren()) n += c->getName().rfind("hit_effect_", 0) == 0 ? 1 : 0;
    return n;
  };
  const auto children = demo->getChildren().size();
  // A name without a file, one that climbs out of the folder, a rooted one and an empty one: each
  // must give null and leave the child count as it was, so nothing half-built stays in the scene.
  for (const char* bad : {"no_such_effect", "../anim/battle/effect_slash", "/Burn", ""}) {
    EXPECT_EQ(demo->showHitEffect(bad), nullptr) << bad;
    EXPECT_EQ(demo->getChildren().size(), children) << bad;
  }
  auto* a = demo->showHitEffect("Burn");
  // The 0.2 s gap makes the two effects end at different times, so the counts below can show that
  // each one leaves by itself.
  step(0.2f);
  auto* b = demo->showHitEffect("Burn");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(effects(), 2);
  EXPECT_EQ(a->getPosition(), (tw::Vec2{800, 200}));
  EXPECT_EQ(b->getPosition(), a->getPosition());
  EXPECT_EQ(a->getLocalZOrder(), 9999);
  // At 0.7 s the first effect is past its end, while the second has played 0.5 s. The two short
  // frames that follow give the removal time to happen and bring the second only to about 0.53 s.
  step(0.5f);  // the first one has ended (0.6 s), the second has not
  step(1.f / 60, 2);
  EXPECT_EQ(effects(), 1);
  // This takes the second effect to about 1.03 s, well past its 0.6 s.
  step(0.5f);
  step(1.f / 60, 2);
  EXPECT_EQ(effects(), 0);
  ASSERT_NE(demo->monster->getCurrent(0), nullptr);  // the sample still loops
}

}  // namespace
}  // namespace demotest
