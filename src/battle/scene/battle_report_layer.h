// The action list of the squad battle: a column of rows down the screen's left edge naming
// the coming actions (actor and skill) in order, an arrow at the acting row, rows of the dead
// greyed at the next report. It shows what the battle reports; it decides nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/node.h"

class BattleReportLayer : public tw::Layer {
 public:
  struct Row {
    std::string name;
    std::string skill;
    bool grey = false;
  };
  static constexpr const char* kCommonAttack = "普通攻击";
  static std::shared_ptr<BattleReportLayer> create();

  /// Replaces the rows (a boss part's row carries its name alone).
  void report(const std::vector<Row>& rows);
  /// Greys every row of that name at the next report.
  void markDead(const std::string& name);
  /// The head row has acted: it goes, the rest move up (nothing on an empty list).
  void move();
  void clear();
  /// Removes the first row of that name (a name held twice keeps its second row).
  void removeItem(const std::string& name);
  const std::vector<Row>& rows() const { return rows_; }
  /// The text a row shows.
  static std::string rowText(const Row& r);

 private:
  void redraw();
  std::vector<Row> rows_;
  std::vector<std::string> dead_;
  std::shared_ptr<tw::Node> list_;
};
