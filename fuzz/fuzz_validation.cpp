// The arena validator's messages, each run through BattleFactory::validate over the shipped
// tables.
//   the input: the message text
// Properties: a message is answered exactly when the checks take it; an answer is the
// message's hash, ":" and WIN or LOSE; the same text answers the same twice; BATTLE,
// BATTLE_DIRECTOR and the generator's next draw are as before, answered or not.
#include <optional>
#include <string>

#include "battle/battle_factory.h"
#include "battle/battle_validation.h"
#include "data/conf/conf_catalogue.h"
#include "fuzz_support.h"
#include "map/model/battle_context.h"
#include "platform/sys/files.h"
#include "platform/sys/mersenne.h"

namespace {

double nextDraw() {
  tw::MersenneRandom copy = tw::MersenneRandom::getInstance();
  return copy.getRandomDouble();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tw::Files::instance().setMissingFileNotice(false);
  tw::Files::instance().setSearchPaths({std::string(TW_SOURCE_DIR) + "/res/ui", std::string(TW_SOURCE_DIR) + "/res"});
  BuffTypeConf::shared().load();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(twfuzz::text(data, size));
  tw::MersenneRandom::getInstance().setSeed(std::to_string(size));
  const double before = nextDraw();
  const std::optional<arenavalidation::Request> request = arenavalidation::parseRequest(text);
  const std::optional<std::string> answer = BattleFactory::validate(text);
  TW_FUZZ_CHECK(answer.has_value() == request.has_value(), "answered a refused message or refused a taken one");
  TW_FUZZ_CHECK(BATTLE == nullptr && BATTLE_DIRECTOR == nullptr, "the validation left its battle behind");
  TW_FUZZ_CHECK(nextDraw() == before, "the validation moved the generator");
  if (answer) {
    TW_FUZZ_CHECK(*answer == request->hash + ":WIN" || *answer == request->hash + ":LOSE", "an answer of another form");
    TW_FUZZ_CHECK(BattleFactory::validate(text) == answer, "the same text answered differently");
  }
  return 0;
}
