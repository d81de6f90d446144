// The action list of the squad battle: rows of the reported acts (the actor's name and its
// skill, or the name alone), an arrow at the current row, the rows of fighters at hp 0 greyed
// at each report; and a separate selection table of the chosen proposals (hero name, skill).
// The director is its only user. It shows what it is told; it decides nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/model/fighter.h"
#include "platform/ui/widget.h"

namespace tw::ui {
class ScrollView;
class TableView;
class Text;
}  // namespace tw::ui
namespace tw {
class Sprite;
}

class BattleReportLayer : public tw::ui::Widget {
 public:
  static constexpr float ITEM_HEIGHT = 28;
  static constexpr float ITEM_OFFSET_X = 24;
  static constexpr float FONT_SIZE = 20;
  static constexpr int OPACITY = 255;
  static constexpr const char* kFont = "ui/fonts/cusong.ttf";
  static constexpr const char* kCommonAttack = "普通攻击";

  struct Row {
    int id = 0;
    /// 1: name and skill; 2: name only.
    int type = 1;
    std::string roleName, skillName;
    FighterPtr act;
    std::shared_ptr<tw::ui::Widget> layer;
  };
  struct Entry {
    std::string roleName, skillName;
  };

  static std::shared_ptr<BattleReportLayer> create();
  /// The round report: the head of the action order with its skill of the round.
  void loadActSequence(const std::vector<FighterPtr>& actSequence, int roundCnt);
  /// The skill an actor names in a round (slot roundCnt mod 3, 0 read as 3).
  static std::string skillNameFor(const Fighter& actor, int roundCnt);
  void add(int type, const FighterPtr& fighter, const std::string& skillName);
  void updateStatus();
  /// The act report: the arrow advances one row.
  void move();
  void clear();
  void initReportScrollView();
  void addItem(const std::string& roleName, const std::string& skillName);
  /// Removes every entry of that skill name.
  void removeItem(const std::string& skillName);
  void resetTableView();
  void del() {}
  void insert() {}
  void scrollToNext() {}

  std::vector<Row> data;
  int lastId = 0;
  int nowId = 1;
  std::vector<FighterPtr> actSequence;
  int roundCnt = 0;
  std::vector<Entry> selectData;
  std::shared_ptr<tw::ui::Widget> rootLayer;
  tw::ui::ScrollView* scrollView = nullptr;
  std::shared_ptr<tw::ui::Widget> infoLayer;
  std::shared_ptr<tw::Sprite> arrow;
  std::shared_ptr<tw::ui::TableView> _skillView;

 private:
  float listHeight() const;
  tw::Vec2 arrowHome() const;
};
