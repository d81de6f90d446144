// The fighter's buff list and the type table's index: the list answers every status check as
// the records' type names do, through insertions and removals and for records whose type is
// written as text, and a type table whose rows change is read again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle_test_support.h"

using nlohmann::json;
using namespace battletest;

namespace {

// Every name the core asks about, with one the table has no row for.
const std::vector<std::string>& askedNames() {
  static const std::vector<std::string> names = {
      BuffType::AddApDmg, BuffType::AddHpDmg,  BuffType::ApNoDmg,   BuffType::Bleed,    BuffType::Burn,
      BuffType::CannotHeal, BuffType::Chaos,   BuffType::Charge,    BuffType::ChargeHit, BuffType::DmgLink,
      BuffType::DmgSuck,  BuffType::Frozen,    BuffType::HpNoDmg,   BuffType::HpUp,     BuffType::Intervene,
      BuffType::Invisible, BuffType::NoBuff,   BuffType::NoDebuff,  BuffType::Paralysis, BuffType::Poison,
      BuffType::Revive,   BuffType::Seal,      BuffType::Shield,    BuffType::Silent,   BuffType::Stun,
      BuffType::Taunt,    BuffType::mMark,     BuffType::pMark,     BuffType::DefUp,    "NoSuchType",
      ""};
  return names;
}

// The list's answers against the records' own type names (the plain list of JSON records).
void expectSameAnswers(const BuffList& list, const std::string& when) {
  const std::vector<json> plain(list.begin(), list.end());
  for (const std::string& name : askedNames()) {
    EXPECT_EQ(findBuffOfTypeName(list, name), findBuffOfTypeName(plain, name)) << when << ": " << name;
    const BuffCode code = BuffTypeIndex::codeOfName(name);
    if (code != BuffCode::None) {
      EXPECT_EQ(list.find(code), findBuffOfTypeName(plain, name)) << when << ": " << name;
    }
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string kind = getBuffKind(plain[i]);
    const BuffKind expected = kind == "buff"     ? BuffKind::Buff
                              : kind == "debuff" ? BuffKind::Debuff
                              : kind == "dot"    ? BuffKind::Dot
                                                 : BuffKind::Other;
    EXPECT_EQ(buffKindAt(list, i), expected) << when << ": place " << i;
  }
}

class BuffListTest : public BattleFixture {};

}  // namespace

TEST_F(BuffListTest, AnswersAsTheRecordsTypeNamesThroughInsertionsAndRemovals) {
  const int stun = typeIdOf(BuffType::Stun), poison = typeIdOf(BuffType::Poison), revive = typeIdOf(BuffType::Revive);
  ASSERT_GT(stun, 0);
  ASSERT_GT(poison, 0);
  ASSERT_EQ(revive, BUFF_TYPE_ACCEPTED_WHEN_DEAD);
  struct Step {
    const char* what;
    std::function<void(BuffList&)> change;
  };
  const std::vector<Step> steps = {
      {"whole-number ids", [&](BuffList& l) {
         l.push_back(buff(BuffType::Stun, 0));
         l.push_back(buff(BuffType::DefUp, 5));
       }},
      {"an id written as text and one as a fraction", [&](BuffList& l) {
         l.push_back({{"buffType", std::to_string(revive)}});
         l.push_back({{"buffType", static_cast<double>(poison)}});
       }},
      {"a type name as the id, an id without a row, a huge id, no id and a non-object", [&](BuffList& l) {
         l.push_back({{"buffType", "Poison"}});
         l.push_back({{"buffType", 4000}});
         l.push_back({{"buffType", 1LL << 40}});
         l.push_back(json::object());
         l.push_back(json(7));
       }},
      {"inserted in front and in the middle", [&](BuffList& l) {
         l.insert(l.begin(), buff(BuffType::Shield, 2));
         l.insert(l.begin() + 3, buff(BuffType::DmgSuck, 9));
       }},
      {"removed from the front, the middle and the end", [&](BuffList& l) {
         l.erase(l.begin());
         l.erase(l.begin() + 2);
         l.erase(l.end() - 1);
       }},
      {"emptied and filled again", [&](BuffList& l) {
         l.clear();
         l.push_back(buff(BuffType::Burn, 3));
       }},
  };
  BuffList list;
  expectSameAnswers(list, "empty");
  for (const Step& s : steps) {
    s.change(list);
    expectSameAnswers(list, s.what);
  }
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.find(BuffCode::Burn), 1);
}

TEST_F(BuffListTest, FighterChecksFollowATypeTableWhoseRowsChange) {
  auto f = fighter(left, 2, "watcher", {{"hpMax", 100}, {"speed", 50}});
  const int stun = typeIdOf(BuffType::Stun);
  f->addBuff(buff(BuffType::Stun, 0, 2));
  ASSERT_TRUE(f->isStun());
  EXPECT_FALSE(f->isSilent());
  EXPECT_EQ(getBuffTypeName((*f->buffList)[0]), BuffType::Stun);

  // The row now names another type: the table's dictionary is a new one and is read again.
  BuffTypeConf& table = BuffTypeConf::shared();
  json* rows = table.mutableDictionary();
  ASSERT_NE(rows, nullptr);
  (*rows)[std::to_string(stun)]["name"] = BuffType::Silent;
  EXPECT_FALSE(f->isStun());
  EXPECT_TRUE(f->isSilent());
  EXPECT_EQ(f->findBuff(BuffType::Silent), 1);
  EXPECT_EQ(getBuffTypeName((*f->buffList)[0]), BuffType::Silent);

  // Read from its file again: the shipped names are back.
  while (table.isLoaded()) table.unload();
  ASSERT_TRUE(table.load());
  EXPECT_TRUE(f->isStun());
  EXPECT_FALSE(f->isSilent());
}
