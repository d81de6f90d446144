// Shared helpers of the card tests: the data root over the shipped tables, extra card rows
// laid in front of them, and cards made by hand for the grid.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../data/data_test_util.h"
#include "core/utils.h"
#include "data/conf/abstract_conf.h"
#include "map/model/card_data.h"
#include "platform/sys/files.h"

namespace cardtest {

using nlohmann::json;

inline json shippedTable(const std::string& name) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/conf/" + name);
  return json::parse(in);
}

/// The data root over the shipped tables; cards() may lay extra card rows in front of them.
class CardTest : public datatest::GameDataTest {
 protected:
  void SetUp() override {
    datatest::GameDataTest::SetUp();
    saved_ = tw::Files::instance().searchPaths();
    seedStandardRandom(11);
  }
  void TearDown() override {
    tw::Files::instance().setSearchPaths(saved_);
    AbstractConf::purgeCache();
    datatest::GameDataTest::TearDown();
  }
  /// The shipped card table plus `rows` (id -> row), read in front of the shipped one.
  void extraCardRows(const json& rows) {
    json all = shippedTable("AllCards.json");
    for (const auto& [id, row] : rows.items()) all[id] = row;
    dir_.write("conf/AllCards.json", all.dump());
    auto paths = saved_;
    paths.insert(paths.begin(), dir_.path());
    tw::Files::instance().setSearchPaths(paths);
    AbstractConf::purgeCache();
  }
  std::vector<std::string> saved_;
  datatest::TempDir dir_;
};

/// A card for the grid: type, slot, card id and bonuses (name, value).
inline CardPtr gridCard(int type, int slot, const std::string& id = "1",
                        std::vector<std::pair<std::string, double>> bonuses = {}) {
  CardPtr c = CardData::create();
  c->sid = "s" + std::to_string(slot) + "-" + id + "-" + std::to_string(type);
  c->id = id;
  c->type.id = type;
  c->index = slot;
  for (auto& [name, value] : bonuses) c->additive_attribute.push_back({"", name, value, ""});
  return c;
}

inline CardTable tableOf(const std::vector<CardPtr>& cards) {
  CardTable t;
  for (const auto& c : cards) t[c->sid] = c;
  return t;
}

}  // namespace cardtest
