// The workshop: projects made from normal items and manor stocks, the forge mastery of each
// equipment tab and the workshop level, over the login reply's `workShop` (the record itself).
// The rules the workshop screen shows and applies live here, apart from any widget.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class WorkShopModel {
 public:
  static constexpr int kTabCount = 5;
  /// Tab 5 ("other") has no forge mastery.
  static constexpr int kMasteryTabs = 4;
  static constexpr int kNeedSlots = 3;
  static constexpr const char* kTopLevelText = "已达最高等级";
  static constexpr const char* kNoIcon = "common/none.png";

  /// Over the reply's record (kept itself; made {} when not an object).
  explicit WorkShopModel(nlohmann::json& workShop);
  nlohmann::json& workShop;

  /// "weapon", "offHand", "cloth", "toy", "other" for tabs 1..5; "" outside.
  static std::string tabKey(int tab);
  /// Tab t's record (made {} when absent or malformed).
  nlohmann::json& tab(int t);
  long long lv() const;
  /// The WorkShopConf rows of tab t's `unLocked`, in list order; entries without a row are
  /// left out.
  std::vector<nlohmann::json> projects(int t);

  /// What the mastery panel shows for a tab record.
  struct Mastery {
    bool top = false;        ///< no ForgeMasteryConf row for lv + 1
    long long lv = 0, exp = 0, need = 0;
    std::string levelText;   ///< "熟练度:" + lv
    std::string numText;     ///< exp "/" need, or the top-level text
    float percent = 100;     ///< bar, 0..100
  };
  static Mastery mastery(const nlohmann::json& tabRecord);
  /// One mastery test after a production: when the next row's need is at most `exp`, lv + 1
  /// and exp - need (one level at most). Returns whether a level was gained.
  static bool masteryStep(nlohmann::json& tabRecord);

  /// An output attribute's value: basicProperty + numDevelop x outputLevel.
  static double attributeValue(const nlohmann::json& property, double outputLevel);
  /// The random-attribute line by `basicQuality` (0..4); nullopt hides it (1, or unknown).
  static std::optional<std::string> randomAttributeText(long long basicQuality);

  /// One need slot of a project at a count.
  struct Need {
    bool shown = false;
    bool resource = false;   ///< a manor resource (else a normal item)
    nlohmann::json id;       ///< the item id
    std::string icon, name;
    long long held = 0, needed = 0;
    std::string text;        ///< name ":" held "/" needed
  };
  static std::array<Need, kNeedSlots> needs(const nlohmann::json& project, long long count);
  /// The name of the first need held short of num x count ("" when everything is held): a
  /// production the player cannot pay is not sent.
  static std::string missingNeed(const nlohmann::json& project, long long count);
  /// What an accepted production tells the player: what it made and where it went.
  static std::string madeText(const nlohmann::json& project, int tab, long long count);
  /// After an accepted production: takes num x count of every need from the normal-item depot
  /// and from the manor stocks, except the needs whose new count the reply carries (those are
  /// mirrored by takeReply).
  static void deductNeeds(const nlohmann::json& project, long long count, const nlohmann::json& reply = nullptr);
  /// What a production or level-up reply carries beyond acceptance, taken over: manor stocks
  /// (`resource1`..`resource6`, or the login reply's `resourceFarm`), the player's `coin`,
  /// normal-item counts (`backpack`: item id -> count, only the entries changed), the
  /// workshop record (`workShop`: its `lv` and tab records) and tab records under the tab
  /// keys; of a tab record `lv`, `exp` (numbers) and `unLocked` (a list). A field of another
  /// kind is left out. Returns whether a tab record changed.
  bool takeReply(const nlohmann::json& reply);

  /// The manor stock a workshop level-up costs (wood, resource 2): its item id, and its name
  /// and icon as the manor shows them.
  static constexpr long long kWoodItem = 51002;
  struct Stock {
    std::string name, icon;
  };
  static Stock woodStock();
  /// The UpgradeWorkshopConf row of the next level, null when the workshop is at the top.
  nlohmann::json nextLevelRow() const;
};
