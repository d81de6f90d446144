// Display rules the depot's detail panels share: name colours by rarity, the weapon class of a
// weapon type, the attribute rows of weapons and armour, comparison arrows, star rows, grade
// texts, class names and icons, and the ingredients of a compose formula. No state: the row
// builders are plain functions over records (tested headless); the widget forms append the
// rows to a list.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw::ui {
class ImageView;
class ListView;
class Text;
class Widget;
}  // namespace tw::ui
class MaterialItemLayer;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

/// One row of an attribute list: a gap, a name/value row (with an optional arrow), an element
/// row with its icon, a long text, or a skill row with its icon.
struct AttributeRow {
  enum class Kind { Gap, Value, Element, LongText, Skill };
  Kind kind = Kind::Gap;
  int height = 0;    // gaps
  int fontSize = 20;
  std::string name, value, icon;
  /// Comparison (compared value, own value) when the row carries an arrow.
  std::optional<std::pair<double, double>> compare;
  bool operator==(const AttributeRow&) const = default;
};

/// One ingredient of a compose formula.
struct Ingredient {
  nlohmann::json id;
  long long count = 0;
};

class DepotCommon {
 public:
  using json = nlohmann::json;
  static constexpr int kLeastStarCount = 6;
  /// Band 1..5 of a rarity (1; 2-3; 4-6; 7-10; 11-14), nullopt for 0 or anything outside.
  static std::optional<int> rarityBand(long long rareRank);
  static std::array<Rgb, 5> getRGBTable();
  /// The band colour of a rarity; nullopt leaves a label as it is.
  static std::optional<Rgb> nameColor(long long rareRank);
  static void setNameColor(tw::ui::Text* label, const json& rareRank);
  /// The second palette with its "+1"/"+2" suffix by rank 1..8.
  static std::pair<Rgb, std::string> weaponNameColor(int rank);
  static void setWeaponNameColor(tw::ui::Text* label, int rank);
  /// Class 1..8 of a weapon type (20000..20998 class 1, ... 27000..27998 class 8).
  static std::optional<int> getClazzById(const json& type);
  static const std::array<std::string, 8>& getClazzIcon();
  /// "ui/clazz_photo/<class>_small.png" of a weapon type, "" for no class.
  static std::string classBadge(const json& type);
  /// The `name` of the class's row in ClassConf, "" when none.
  static std::string className(const json& clazz);
  static void setSuitClazzName(tw::ui::Text* label, const json& weapon);
  /// Effect level of a star level: 2 at 7, 3 from 11, else 1.
  static int effectLevel(long long starLv);
  /// The five element icons in element order (fire, thunder, water, wind, soil).
  static const std::array<std::string, 5>& elementIcons();
  static std::vector<AttributeRow> weaponRows(const json& weapon, const json& extra, const json* compared);
  static std::vector<AttributeRow> armorRows(const json& armor, const json& extra, const json* compared);
  /// Rows of an amulet: each extra attribute "name:" and its value at font 20, 4-point gaps.
  static std::vector<AttributeRow> amuletRows(const json& extra);
  /// Appends rows to a list (templates "depot_attribute_item_*.json").
  static void appendRows(tw::ui::ListView* list, const std::vector<AttributeRow>& rows);
  static void setWeaponProperty(const json& weapon, const json& extra, tw::ui::ListView* list, const json* compared);
  static void setArmorProperty(const json& armor, const json& extra, tw::ui::ListView* list, const json* compared);
  /// The arrow picture for own against compared ("" hides it).
  static std::string arrowImage(double compared, double own);
  static void setArrow(tw::ui::ImageView* arrow, double compared, double own);
  /// Star row: "strengthen_star_pnl.json" with `count` stars (at most 6), `lit` of them lit.
  static std::shared_ptr<tw::ui::Widget> getStarsPnlInMiddle(int count, int lit);
  static std::shared_ptr<tw::ui::Widget> getStarPnl(int count, int lit) { return getStarsPnlInMiddle(count, lit); }
  static std::shared_ptr<tw::ui::Widget> getWeaponStar(const json& weapon);
  /// Grade text by `rareLv`: 3 "上品", 2 "中品", 1 "下品"; the label is hidden.
  static std::string pinText(const json& item);
  static void initPin(tw::ui::Text* label, const json& item);
  static std::shared_ptr<MaterialItemLayer> getItem();
  static void setTtfOutLine(tw::ui::Text*) {}
  /// Runes are the props 42001..42999.
  static bool isRune(const json& id);
  /// The first two of the first Formula entry's composeMaterial then composeItem entries.
  static std::vector<Ingredient> propFormula(const json& item);
  /// Every Formula entry (composeMaterialId, composeMaterialNum).
  static std::vector<Ingredient> runeFormula(const json& item);
  /// The display record of an ingredient: its material or prop row with `count` set;
  /// {id, count} when neither table has it.
  static json ingredientRecord(const Ingredient& in);
};
