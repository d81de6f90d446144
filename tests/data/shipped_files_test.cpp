// Every picture, skeleton and sound that the shipped tables, layouts and screens name is a file
// the client finds: names are resolved as the client resolves them (res/, then res/ui/), and
// one failure lists each missing file with who names it. A missing picture draws as a
// placeholder box and a missing sound stays silent, so nothing else would notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sys/files.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string resRoot() {
  const char* env = std::getenv("TW_RES_DIR");
  return env ? env : std::string(TW_SOURCE_DIR) + "/res";
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Table columns that hold a picture name, with the folder the client puts before it.
const std::map<std::string, std::string> kPictureColumns{
    {"icon", ""},          {"image", ""},         {"bgImage", ""},      {"minBgImage", ""},
    {"fightImage", ""},    {"characterIcon", ""}, {"clazzIcon", ""},    {"photo", ""},
    {"imagePath", ""},     {"dialogPathImage", ""}, {"shadowImage", ""}, {"displayimage", ""},
    {"weaponIcon", "icon/weapon/"}};
// Tables whose "icon" the run's reward page shows under a folder of its own.
std::string extraIconFolder(const std::string& table) {
  static const std::set<std::string> weapons{"MHandEquipment.json", "OffHandEquipment.json",
                                             "UBodyEquipment.json", "ToyEquipment.json",
                                             "LengendEquipment.json", "SuitEquipment.json"};
  if (weapons.count(table)) return "icon/weapon/";
  if (table == "Armor.json") return "icon/armor/";
  if (table.rfind("Amulet", 0) == 0 && table != "AmuletEffect.json") return "icon/amulet/";
  return "";
}
// Columns whose value an item cell turns into its frame: "common/r" + the last character of
// the value's text + "f.png".
const std::set<std::string> kFrameColumns{"rareRank", "quality"};
// Table columns that name a skeleton: "anim/NAME.json" and its atlas "anim/NAME.atlas".
// (`spineAnim` names an animation inside the fighter's skeleton, not a file.)
const std::set<std::string> kSkeletonColumns{"spineName"};

// A name the client shows on purpose as the placeholder of a refused path.
bool isRefusedStandIn(const std::string& name) { return name.find("refused") != std::string::npos; }

class ShippedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_ = resRoot();
    saved_ = tw::Files::instance().searchPaths();
    tw::Files::instance().setSearchPaths({res_, res_ + "/ui"});  // as the start-up sets them
  }
  void TearDown() override { tw::Files::instance().setSearchPaths(saved_); }

  /// Records `name` as wanted by `who`.
  void want(const std::string& name, const std::string& who) {
    if (!name.empty()) wanted_[name].insert(who);
  }
  /// "name  (named by ...)" for every wanted name the search path does not find.
  std::vector<std::string> missing() const {
    std::vector<std::string> out;
    for (const auto& [name, who] : wanted_) {
      if (!tw::Files::instance().resolve(name).empty()) continue;
      std::string line = name + "  (named by";
      int shown = 0;
      for (const auto& w : who) {
        if (shown++ == 3) {
          line += " ...";
          break;
        }
        line += " " + w;
      }
      out.push_back(line + ")");
    }
    return out;
  }
  static std::string listed(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
  }

  void walkTable(const json& v, const std::string& table, const std::string& rowId) {
    if (v.is_object()) {
      const std::string id = v.contains("id") ? v["id"].dump() : rowId;
      for (const auto& [key, value] : v.items()) {
        if (value.is_string()) {
          const std::string text = value.get<std::string>();
          const std::string who = table + " " + id + " " + key;
          if (auto it = kPictureColumns.find(key); it != kPictureColumns.end() && !text.empty()) {
            // The card draw shows the koi faces under "lotto/".
            want((table == "Koi.json" && key == "icon" ? std::string("lotto/") : it->second) + text, who);
            if (key == "icon" && !extraIconFolder(table).empty()) want(extraIconFolder(table) + text, who);
            // The weapon card shows the quality badge of the row's rareLv.
            if (key == "weaponIcon" && v.contains("rareLv") && v["rareLv"].is_number_integer())
              want("ui/common/text_quality_" + v["rareLv"].dump() + ".png", who);
            continue;
          }
          if (kSkeletonColumns.count(key) && !text.empty()) {
            // Attendants' skeletons live where the battle and the animation checker read them.
            const std::vector<std::string> bases =
                table == "AttendantDefaultAttributes.json"
                    ? std::vector<std::string>{"anim/minion/" + text, "attedant_spine/" + text}
                    : std::vector<std::string>{text.rfind("anim/", 0) == 0 ? text : "anim/" + text};
            for (const auto& base : bases) {
              want(base + ".json", who);
              want(base + ".atlas", who);
            }
            continue;
          }
        }
        if (kFrameColumns.count(key) && (value.is_string() || value.is_number_integer())) {
          const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
          if (!text.empty()) want("common/r" + text.substr(text.size() - 1) + "f.png", table + " " + id + " " + key);
          continue;
        }
        walkTable(value, table, id);
      }
    } else if (v.is_array()) {
      for (const auto& e : v) walkTable(e, table, rowId);
    }
  }

  std::string res_;
  std::vector<std::string> saved_;
  std::map<std::string, std::set<std::string>> wanted_;
};

TEST_F(ShippedFilesTest, EveryNamedPictureSkeletonAndSoundShips) {
  // The tables' picture and skeleton columns.
  int tables = 0;
  for (const auto& e : fs::directory_iterator(res_ + "/conf")) {
    if (e.path().extension() != ".json") continue;
    const json t = json::parse(readText(e.path()), nullptr, false);
    ASSERT_FALSE(t.is_discarded()) << e.path();
    walkTable(t, e.path().filename().string(), "");
    ++tables;
  }
  EXPECT_GT(tables, 100);

  // The map scene's background of every main level (the tutorial level shows the one of 10105).
  const json levels = json::parse(readText(res_ + "/conf/TaskMain_1.json"));
  for (const auto& [id, row] : levels.items())
    want("map/battlebg/map_" + (id == "10100" ? std::string("10105") : id) + ".png", "TaskMain_1.json " + id + " (map background)");

  // The team slot editor's pictures of every hero (classes 1 to 8), by the hero's id.
  const json roles = json::parse(readText(res_ + "/conf/HunterAttribute.json"));
  for (const auto& [id, row] : roles.items()) {
    const int cls = row.value("clazz", 0);
    if (cls < 1 || cls > 8) continue;
    want("ui/role_list/fight_role_" + id + ".png", "HunterAttribute.json " + id + " (team slot)");
    want("icon/role/role_" + id + ".png", "HunterAttribute.json " + id + " (hero list)");
  }

  // Every picture a layout file names.
  const std::regex picture("\"([^\"]+\\.(png|jpg))\"");
  int layouts = 0;
  for (const auto& e : fs::recursive_directory_iterator(res_ + "/ui")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string text = readText(e.path());
    const std::string who = fs::relative(e.path(), res_).string();
    for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it)
      want((*it)[1], who);
    ++layouts;
  }
  EXPECT_GT(layouts, 50);

  // The pages of every shipped skeleton atlas ("part = file [x y w h]", in the atlas' folder).
  const std::regex page("^\\s*[^#=\\s][^=]*=\\s*(\\S+\\.png)");
  for (const auto& e : fs::recursive_directory_iterator(res_ + "/anim")) {
    if (!e.is_regular_file() || e.path().extension() != ".atlas") continue;
    std::istringstream lines(readText(e.path()));
    const std::string folder = fs::relative(e.path().parent_path(), res_).string();
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_search(line, m, page)) want(folder + "/" + m[1].str(), fs::relative(e.path(), res_).string());
    }
  }

  // The whole names of pictures and sounds written in the screens' code: a literal that is
  // not glued to another text by "+" and not in a comment.
  const std::regex literal("(\\+\\s*)?\"([A-Za-z0-9_][A-Za-z0-9_./-]*\\.(png|jpg|wav|mp3))\"(\\s*\\+)?");
  for (const auto& e : fs::recursive_directory_iterator(std::string(TW_SOURCE_DIR) + "/src")) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::istringstream lines(readText(e.path()));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.find(".png\"") == std::string::npos && line.find(".wav\"") == std::string::npos &&
          line.find(".mp3\"") == std::string::npos && line.find(".jpg\"") == std::string::npos)
        continue;  // the expression is slow; most lines name no file
      const auto comment = line.find("//");
      for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
        const auto& m = *it;
        if (m[1].matched || m[4].matched) continue;
        if (comment != std::string::npos && static_cast<size_t>(m.position(0)) > comment) continue;
        const std::string name = m[2];
        if (isRefusedStandIn(name)) continue;
        want(name, fs::relative(e.path(), TW_SOURCE_DIR).string() + ":" + std::to_string(number));
      }
    }
  }
  EXPECT_GT(wanted_.size(), 300u);

  const auto gone = missing();
  EXPECT_TRUE(gone.empty()) << gone.size() << " named file(s) do not ship (pictures that tables or layouts "
                            << "name are drawn by tools/make_table_pictures.py):" << listed(gone);
}

// The task dialogues show the portrait of the role that gives or takes the task: every role
// that a task row names there has a fight picture, and the picture ships.
TEST_F(ShippedFilesTest, EveryTaskSpeakerHasAFightPicture) {
  const json roles = json::parse(readText(res_ + "/conf/HunterAttribute.json"));
  std::vector<std::string> faults;
  for (const char* table : {"TaskStep.json", "SideTask.json"}) {
    const json rows = json::parse(readText(res_ + "/conf/" + table));
    for (const auto& [key, row] : rows.items()) {
      for (const char* column : {"taskPublisher", "taskDeliver"}) {
        if (!row.contains(column)) continue;
        const std::string id = row[column].is_string() ? row[column].get<std::string>() : row[column].dump();
        const std::string who = std::string(table) + " " + key + " " + column + " " + id;
        const json role = roles.value(id, json());
        const std::string image = role.is_object() ? role.value("fightImage", std::string()) : std::string();
        if (!role.is_object()) faults.push_back(who + ": no such role");
        else if (image.empty()) faults.push_back(who + ": the role has no fightImage");
        else if (tw::Files::instance().resolve(image).empty()) faults.push_back(who + ": " + image + " missing");
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << listed(faults);
}

}  // namespace
