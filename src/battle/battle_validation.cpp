/*
 * Replays an arena fight described by a JSON message and answers with the message's hash and the
 * result. BattleFactory::validate hands the text to parseRequest, which checks size, sides, seed
 * and hash in that order and stops at the first problem. teamFromRoles then turns each side into a
 * team, and a headless battle runs between them. The run uses process-wide state (the random
 * generator, AI_MODE and the current battle), so validate saves that first and puts it back
 * afterwards.
 */
#include "battle/battle_validation.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "battle/battle_factory.h"
#include "battle/model/battle.h"
#include "battle/model/battle_directors.h"
#include "battle/scene/battle_director.h"
#include "core/random.h"
#include "data/conf/abstract_conf.h"
#include "data/conf/conf_catalogue.h"
#include "data/roles_model.h"
#include "map/model/basic_attribute.h"
#include "map/model/battle_context.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/sys/mersenne.h"

namespace arenavalidation {

namespace {

// Returns false so that a check can store its reason and give up in one statement; a null error
// drops the reason.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Exactly one character, so "", "01" and "10" are refused. teamFromRoles relies on this when it
// computes the slot from key[0] alone.
bool isSlotKey(const std::string& key) { return key.size() == 1 && key[0] >= '1' && key[0] <= '4'; }

bool isDigits(const std::string& s, std::size_t maxLen) {
  if (s.empty() || s.size() > maxLen) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A colon is refused, so the only one in the answer is the one before WIN or LOSE.
bool isHashText(const std::string& s) {
  if (s.empty() || s.size() > kMaxHashChars) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Every number in the value finite and in range, no deeper than the cap.
bool numbersInRange(const json& v, int depth, std::string* error) {
  // Tested before the type, so plain values count as a level too: a number directly inside a level
  // 8 array is at level 9 and is refused. It also bounds the recursion.
  if (depth > kMaxRecordDepth) return fail(error, "a hero record nests too deep");
  if (v.is_number()) {
    const double d = v.get<double>();
    // The finite test is needed on its own: a NaN compares false with the limit and would pass the
    // second test.
    if (!std::isfinite(d) || std::fabs(d) > kMaxAttribute) return fail(error, "a hero record holds a number out of range");
    return true;
  }
  if (v.is_object() || v.is_array()) {
    for (const json& item : v)
      if (!numbersInRange(item, depth + 1, error)) return false;
  }
  return true;
}

// A fighter's attributes (and its level) must stay within kMaxFighterAttribute: the battle
// turns some of them into whole numbers.
bool attributesInRange(const json& fields, std::string* error) {
  static const BasicAttribute names;
  for (const auto& [key, v] : fields.items()) {
    // Numbers under other keys keep only the wider limit of numbersInRange: 1e12 passes there, but
    // under "lv" it is refused here.
    if (!v.is_number() || (key != "lv" && !names.field(key))) continue;
    if (std::fabs(v.get<double>()) > kMaxFighterAttribute)
      return fail(error, "the hero attribute " + key + " is out of range");
  }
  return true;
}

// The hero id of a record: a whole number above 0 or a text of digits; nullopt otherwise.
std::optional<std::string> heroIdOf(const json& record) {
  auto it = record.find("id");
  if (it == record.end()) return std::nullopt;
  if (it->is_number_unsigned() || it->is_number_integer()) {
    // An unsigned value past the signed 64-bit range turns negative here and is refused by the
    // next test.
    const long long id = it->get<long long>();
    if (id <= 0) return std::nullopt;
    return std::to_string(id);
  }
  // The text is returned as written, leading zeros included.
  if (it->is_string() && isDigits(it->get<std::string>(), 9)) return it->get<std::string>();
  return std::nullopt;
}

bool checkSide(const json& message, const char* name, RoleInitAttrsConf& heroes, std::string* error) {
  auto it = message.find(name);
  if (it == message.end()) return fail(error, std::string("no ") + name);
  if (!it->is_object()) return fail(error, std::string(name) + " is not an object");
  for (const auto& [key, record] : it->items()) {
    if (!isSlotKey(key)) return fail(error, std::string(name) + " has a slot key other than 1 to 4");
    if (!record.is_object()) return fail(error, std::string(name) + " slot " + key + " is not a hero record");
    const std::optional<std::string> id = heroIdOf(record);
    if (!id || !heroes.has(ConfId(*id)))
      return fail(error, std::string(name) + " slot " + key + " names no known hero");
    if (!numbersInRange(record, 1, error) || !attributesInRange(record, error)) return false;
    // attributesInRange looks only at direct fields, so the nested attribute object needs its own
    // pass. A record without one is accepted.
    auto extra = record.find("roleAttribute");
    if (extra != record.end() && extra->is_object() && !attributesInRange(*extra, error)) return false;
  }
  return true;
}

// The text of the top level's "gameClientHash" number as the message wrote it (the parsed
// value of a number past 64 bits or with a fraction is a double, whose print loses digits).
class RawHashReader : public json::json_sax_t {
 public:
  std::string raw;
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t& text) override {
    // Must run before value(), which clears atHash_. If the key is repeated, the last float wins,
    // as in the parsed message.
    if (depth_ == 1 && atHash_) raw = text;
    return value();
  }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& k) override {
    // Depth 1 means directly inside the outermost object, so a key of the same name within a hero
    // record is ignored.
    atHash_ = depth_ == 1 && k == "gameClientHash";
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value() {
    if (depth_ == 1) atHash_ = false;
    return true;
  }
  // The flag is cleared before the depth rises: a container standing as the hash's value ends the
  // wait for a number.
  bool open() {
    if (depth_ == 1) atHash_ = false;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
  bool atHash_ = false;
};

}  // namespace

std::optional<Request> parseRequest(std::string_view text, std::string* error) {
  if (text.size() > kMaxMessageBytes) {
    fail(error, "the message is longer than " + std::to_string(kMaxMessageBytes) + " bytes");
    return std::nullopt;
  }
  // The final false turns parse exceptions off, so bad text gives a discarded value. validate
  // calls this function outside its try block and depends on that.
  json message = json::parse(text.begin(), text.end(), nullptr, false);
  if (message.is_discarded()) {
    fail(error, "the message is not JSON");
    return std::nullopt;
  }
  if (!message.is_object()) {
    fail(error, "the message is not an object");
    return std::nullopt;
  }
  RoleInitAttrsConf heroes;
  if (!heroes.load() || !heroes.dictionary()) {
    fail(error, "the hero table is missing");
    return std::nullopt;
  }
  if (!checkSide(message, "atkRoles", heroes, error) || !checkSide(message, "defRoles", heroes, error))
    return std::nullopt;

  Request request;

  auto seed = message.find("randomSeed");
  if (seed == message.end()) {
    fail(error, "no randomSeed");
    return std::nullopt;
  }
  // Negative numbers and floats match neither branch and are refused. An integer too big for 64
  // bits parses as a float, so such a seed has to come as text.
  if (seed->is_number_unsigned() || (seed->is_number_integer() && seed->get<long long>() >= 0)) {
    request.randomSeed = *seed;
  } else if (seed->is_string() && isDigits(seed->get<std::string>(), kMaxSeedDigits)) {
    request.randomSeed = *seed;
  } else {
    fail(error, "randomSeed is not a text of digits");
    return std::nullopt;
  }

  auto hash = message.find("gameClientHash");
  if (hash == message.end()) {
    fail(error, "no gameClientHash");
    return std::nullopt;
  }
  if (hash->is_number_float()) {
    RawHashReader reader;
    json::sax_parse(text.begin(), text.end(), &reader);
    // An integer prints back from its parsed value; only a float needs this second read of the
    // text.
    request.hash = reader.raw.empty() ? hash->dump() : reader.raw;
  } else if (hash->is_number()) {
    request.hash = hash->dump();
  } else if (hash->is_string() && isHashText(hash->get<std::string>())) {
    request.hash = hash->get<std::string>();
  } else {
    fail(error, "gameClientHash is neither a number nor a short text of letters, digits, _ and -");
    return std::nullopt;
  }
  // The sides are taken, not copied: the message goes with this function.
  request.atkRoles = std::move(message["atkRoles"]);
  request.defRoles = std::move(message["defRoles"]);
  return request;
}

std::shared_ptr<Team> teamFromRoles(const std::string& side, const json& roles, bool attacking) {
  auto team = Team::create(side);
  if (!roles.is_object()) return team;
  for (const auto& [key, record] : roles.items()) {
    if (!isSlotKey(key) || !record.is_object()) continue;
    json role = RolesModel::completeRoleData(record.value("id", json()), record);
    if (attacking) {
      auto atk = role.find("selectedArenaAtkSkills");
      // Done after completeRoleData, so the attack choice replaces whatever weapon skills the
      // completed role holds.
      if (atk != role.end() && !atk->is_null()) role["selectedWeaponSkills"] = *atk;
    }
    // The key's digit is the slot: '3' - '0' gives 3.
    Fighter::createFromRole(role, *team, key[0] - '0', json::object());
  }
  return team;
}

}  // namespace arenavalidation

std::optional<std::string> BattleFactory::validate(const std::string& text) {
  // The checks and the teams load the same few tables again and again: stamped once.
  const AbstractConf::StampHold stamps;
  std::string error;
  const std::optional<arenavalidation::Request> request = arenavalidation::parseRequest(text, &error);
  if (!request) {
    std::fprintf(stderr, "validation message refused: %s\n", error.c_str());
    return std::nullopt;
  }
  // The running battle's generator, globals and mode come back whatever the run does.
  struct Restore {
    // Copied before random_init reseeds the shared generator; the destructor writes the copy back.
    tw::MersenneRandom random = tw::MersenneRandom::getInstance();
    bool aiMode = AI_MODE;
    ScopedBattle scope{nullptr, nullptr};
    ~Restore() {
      AI_MODE = aiMode;
      tw::MersenneRandom::getInstance() = random;
    }
  };
  // Declared outside the try block because it is read after Restore has already put the globals
  // back.
  BattleOutcome outcome = BattleOutcome::Lose;
  try {
    // Declared first so that it is destroyed last, after the battle, director and teams. An
    // exception unwinds it too, before the catch body runs.
    Restore restore;
    TeamPtr left = arenavalidation::teamFromRoles("left", request->atkRoles, true);
    TeamPtr right = arenavalidation::teamFromRoles("right", request->defRoles, false);
    // Seeded after the teams are built, so dice drawn there cannot shift the fight's sequence, and
    // before Battle::create, whose constructor already rolls a die per fighter for turn order.
    random_init(request->randomSeed);
    AI_MODE = true;
    // Must outlive the battle, which keeps a plain pointer to it.
    AiBattleDirector director;
    auto battle = Battle::create(left, right, director);
    outcome = battle->runHeadless();
  } catch (const std::exception& e) {
    // A run that throws gives no answer at all, rather than a loss.
    std::fprintf(stderr, "validation run failed: %s\n", e.what());
    return std::nullopt;
  }
  // The result is the attacker's: hash "abc" gives "abc:WIN" or "abc:LOSE". Reaching the turn
  // limit with a main defender still alive counts as a loss.
  return request->hash + (outcome == BattleOutcome::Win ? ":WIN" : ":LOSE");
}
