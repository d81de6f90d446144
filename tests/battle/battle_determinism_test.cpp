// The determinism harness: small fixtures (seed and two teams) run headless with the
// recording director; each record's checksum is pinned, and the same seed run twice in one
// process writes the identical record. A changed checksum means a changed battle: a rule, an
// order of draws, a record line or a shipped skill row moved (see docs/battle.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "battle_support.h"

using namespace battletest;

namespace {

struct Pinned {
  const char* fixture;
  int seed;
  const char* checksum;
  BattleOutcome outcome;
};

const Pinned kPinned[] = {
    {"heroes_1v1.json", 7, "27e9bd6138858fee", BattleOutcome::Lose},
    {"heroes_1v1.json", 2026, "477c373225aa2bb0", BattleOutcome::Win},
    {"heroes_vs_two_slot_body.json", 11, "4b8e17431adaa866", BattleOutcome::Win},
    {"intervene.json", 5, "9616dfa295b71728", BattleOutcome::Win},
    {"heal.json", 13, "5dc2b140df3fd887", BattleOutcome::Lose},
    {"charge.json", 17, "0c113f2c1bdd780d", BattleOutcome::Win},
    {"numbered_strikes.json", 19, "45ffd82487619e1b", BattleOutcome::Lose},
    {"four_against_four.json", 4242, "b97596a8ac1a76d7", BattleOutcome::Win},
};

BattleRecord run(const char* fixture, int seed) {
  auto [l, r] = fixtureTeams(readFixture(fixture));
  return recordHeadlessBattle(l, r, seed);
}

}  // namespace

TEST_F(BattleTest, PinnedRecordsOfTheFixtures) {
  for (const Pinned& p : kPinned) {
    SCOPED_TRACE(std::string(p.fixture) + " seed " + std::to_string(p.seed));
    const BattleRecord record = run(p.fixture, p.seed);
    // TW_BATTLE_RECORD_DIR=folder writes each record there, to read it before pinning anew.
    if (const char* dir = std::getenv("TW_BATTLE_RECORD_DIR"))
      std::ofstream(std::string(dir) + "/" + p.fixture + "." + std::to_string(p.seed) + ".txt", std::ios::binary)
          << record.text;
    EXPECT_EQ(record.checksum(), p.checksum) << record.text.substr(0, 2000);
    EXPECT_EQ(record.outcome, p.outcome);
    EXPECT_GT(record.draws, 0u);
    EXPECT_EQ(linesStarting(record.text, "draws ").back(), "draws " + std::to_string(record.draws));
  }
}

TEST_F(BattleTest, OneSeedRunTwiceWritesTheIdenticalRecord) {
  for (const Pinned& p : kPinned) {
    SCOPED_TRACE(p.fixture);
    const BattleRecord first = run(p.fixture, p.seed);
    const BattleRecord second = run(p.fixture, p.seed);
    EXPECT_EQ(first.text, second.text);
    EXPECT_EQ(first.draws, second.draws);
  }
  const BattleRecord a = run("four_against_four.json", 1);
  const BattleRecord b = run("four_against_four.json", 2);
  EXPECT_NE(a.text, b.text) << "the seed decides the battle";
}

TEST_F(BattleTest, TheRecordWritesDoublesInFullPrecisionAndItsChecksumIsFnv1a) {
  EXPECT_EQ(recordNumber(50), "50");
  EXPECT_EQ(recordNumber(-3), "-3");
  EXPECT_EQ(recordNumber(0.1), "0.10000000000000001");
  EXPECT_EQ(recordNumber(1.0 / 3), "0.33333333333333331");
  EXPECT_EQ(recordChecksum(""), "cbf29ce484222325");
  EXPECT_EQ(recordChecksum("a"), "af63dc4c8601ec8c");
}
