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

// A check asks the list's summary of the codes its records hold before it walks them. Through
// every change the list sees (in place, in a copy of the list), records whose type is not a kept
// id joining and leaving, a type row renamed and the table read again, every code is found where
// a walk of the records finds it, at the first check after a change and at the next.
TEST_F(BuffListTest, TheCodeSummaryAnswersAsAWalkOfTheRecords) {
  auto walked = [](const BuffList& l, BuffCode code) {
    const BuffTypeIndex& index = BuffTypeIndex::current();
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l.codeAt(i, index) == code) return static_cast<int>(i) + 1;
    return 0;
  };
  auto expectAgreement = [&](const BuffList& l, const std::string& when) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int c = 0; c <= static_cast<int>(BuffCode::pMark); ++c) {
        const auto code = static_cast<BuffCode>(c);
        EXPECT_EQ(l.find(code), walked(l, code)) << when << ", pass " << pass << ": code " << c;
        EXPECT_EQ(l.holds(code), walked(l, code) != 0) << when << ", pass " << pass << ": code " << c;
      }
    }
  };
  const int shield = typeIdOf(BuffType::Shield);
  ASSERT_GT(shield, 0);
  BuffTypeConf& table = BuffTypeConf::shared();
  BuffList list;
  BuffList copy;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"a stun and a shield", [&] {
         list.push_back(buff(BuffType::Stun, 0));
         list.push_back(buff(BuffType::Shield, 3));
       }},
      {"a second stun in front", [&] { list.insert(list.begin(), buff(BuffType::Stun, 1)); }},
      {"the front stun gone, one still held", [&] { list.erase(list.begin()); }},
      {"the last stun gone", [&] { list.erase(list.begin()); }},
      {"a type named by its text joins", [&] { list.push_back({{"buffType", "Poison"}}); }},
      {"a silence joins beside it", [&] { list.insert(list.begin(), buff(BuffType::Silent, 0)); }},
      {"the text-named type leaves", [&] { list.erase(list.end() - 1); }},
      {"the shield's row renamed Stun", [&] {
         json* rows = table.mutableDictionary();
         ASSERT_NE(rows, nullptr);
         (*rows)[std::to_string(shield)]["name"] = BuffType::Stun;
       }},
      {"a copy of the list loses a record", [&] {
         copy = list;
         copy.erase(copy.begin());
         expectAgreement(copy, "the copy");
       }},
      {"the table read again", [&] {
         while (table.isLoaded()) table.unload();
         ASSERT_TRUE(table.load());
       }},
      {"a frozen pushed", [&] { list.push_back(buff(BuffType::Frozen, 0)); }},
      {"emptied", [&] { list.clear(); }},
      {"filled again", [&] { list.push_back(buff(BuffType::Taunt, 0)); }},
  };
  expectAgreement(list, "empty");
  for (const Step& s : steps) {
    s.change();
    expectAgreement(list, s.what);
  }
  EXPECT_TRUE(list.holds(BuffCode::Taunt));
  EXPECT_FALSE(list.holds(BuffCode::Stun));
}

// A record's key is found by a walk of its keys as the record's own search finds it: keys that
// share a first byte, an empty key, bytes above 127 and the NUL byte, a key absent between and
// beyond the others, an object too large for the walk, and what is not an object.
TEST(BuffFieldOf, FindsWhatTheRecordsSearchFinds) {
  const std::vector<std::string> keys = {"",      "a",     "applied", "buffType", "c",        "co",      "const",
                                         "count", "counter", "counters", "cz",    "effectStg", "priority", "value",
                                         "walking", "zz",    "\xc3\xa9t\xc3\xa9", std::string("\0x", 2), "~"};
  std::vector<json> records = {
      newBuff(1, 2, 3, 4, 5),
      json{{"counter", 1}, {"const", json::array()}, {"co", 2}, {"count", 3}, {"cz", 4}},
      json{{"", 1}, {"\xc3\xa9t\xc3\xa9", 2}, {std::string("\0x", 2), 3}, {"~", 4}, {"a", 5}},
      json::object(),
      json::array({1, 2}),
      json(nullptr),
      json("counter"),
  };
  json large = json::object();
  for (int i = 0; i < 40; ++i) large["k" + std::to_string(i)] = i;
  large["counter"] = 7;
  large["value"] = 8;
  records.push_back(large);
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (const std::string& key : keys) {
      const json& record = records[r];
      const json* expected = nullptr;
      if (record.is_object()) {
        auto it = record.find(key);
        if (it != record.end()) expected = &*it;
      }
      EXPECT_EQ(buffFieldOf(record, key), expected) << "record " << r << ", key '" << key << "'";
      EXPECT_EQ(buffFieldOf(records[r], key), expected) << "record " << r << ", key '" << key << "' (writable)";
    }
  }
}
