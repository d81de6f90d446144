#include "core/net_wrappers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/global_vars.h"

using json = nlohmann::json;

namespace {

void sendOn(bool game, const char* name, json body, NetCallback callback) {
  if (game) {
    gameServerRequest(std::move(body), name, std::move(callback));
  } else {
    loadBalanceRequest(std::move(body), name, std::move(callback));
  }
}

constexpr bool GAME = true;
constexpr bool LB = false;

void put(json& body, const char* key, const json& value) {
  if (!value.is_null()) body[key] = value;
}

}  // namespace

json requestNumber(const json& value) {
  if (value.is_number()) return value;
  if (!value.is_string()) return nullptr;
  const std::string& raw = value.get_ref<const std::string&>();
  std::size_t b = 0, e = raw.size();
  while (b < e && std::isspace(static_cast<unsigned char>(raw[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(raw[e - 1]))) --e;
  const std::string s = raw.substr(b, e - b);
  if (s.empty()) return nullptr;
  long long whole = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), whole);
  if (ec == std::errc() && p == s.data() + s.size()) return whole;
  std::size_t sign = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (s.size() > sign + 2 && s[sign] == '0' && (s[sign + 1] == 'x' || s[sign + 1] == 'X')) {
    long long hex = 0;
    auto [hp, hec] = std::from_chars(s.data() + sign + 2, s.data() + s.size(), hex, 16);
    if (hec == std::errc() && hp == s.data() + s.size()) return s[0] == '-' ? -hex : hex;
    return nullptr;
  }
  // Plain decimal with a fraction or an exponent (no "inf", "nan" or hex floats).
  for (char c : s) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
          c == '+' || c == '-')) {
      return nullptr;
    }
  }
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return nullptr;
  return d;
}

#define TW_J const json&
#define TW_P(x) put(body, #x, x);
#define TW_N(x) put(body, #x, requestNumber(x));
#define TW_REQ0(fn, name, ch) \
  void netRequest_##fn(NetCallback callback) { sendOn(ch, name, json::object(), std::move(callback)); }
#define TW_REQ1(fn, name, ch, a)                   \
  void netRequest_##fn(TW_J a, NetCallback callback) { \
    json body = json::object();                    \
    TW_P(a)                                        \
    sendOn(ch, name, std::move(body), std::move(callback)); \
  }
#define TW_REQ2(fn, name, ch, a, b)                        \
  void netRequest_##fn(TW_J a, TW_J b, NetCallback callback) { \
    json body = json::object();                            \
    TW_P(a) TW_P(b)                                        \
    sendOn(ch, name, std::move(body), std::move(callback)); \
  }
#define TW_REQ3(fn, name, ch, a, b, c)                             \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, NetCallback callback) { \
    json body = json::object();                                    \
    TW_P(a) TW_P(b) TW_P(c)                                        \
    sendOn(ch, name, std::move(body), std::move(callback));        \
  }
#define TW_REQ4(fn, name, ch, a, b, c, d)                                  \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, TW_J d, NetCallback callback) { \
    json body = json::object();                                            \
    TW_P(a) TW_P(b) TW_P(c) TW_P(d)                                        \
    sendOn(ch, name, std::move(body), std::move(callback));                \
  }
#define TW_REQ5(fn, name, ch, a, b, c, d, e)                                       \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, TW_J d, TW_J e, NetCallback callback) { \
    json body = json::object();                                                    \
    TW_P(a) TW_P(b) TW_P(c) TW_P(d) TW_P(e)                                        \
    sendOn(ch, name, std::move(body), std::move(callback));                        \
  }
#define TW_REQ6(fn, name, ch, a, b, c, d, e, f)                                            \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, TW_J d, TW_J e, TW_J f, NetCallback callback) { \
    json body = json::object();                                                            \
    TW_P(a) TW_P(b) TW_P(c) TW_P(d) TW_P(e) TW_P(f)                                        \
    sendOn(ch, name, std::move(body), std::move(callback));                                \
  }
#define TW_NUM1(fn, name, ch, a)                   \
  void netRequest_##fn(TW_J a, NetCallback callback) { \
    json body = json::object();                    \
    TW_N(a)                                        \
    sendOn(ch, name, std::move(body), std::move(callback)); \
  }
#define TW_NUM2(fn, name, ch, a, b)                        \
  void netRequest_##fn(TW_J a, TW_J b, NetCallback callback) { \
    json body = json::object();                            \
    TW_N(a) TW_N(b)                                        \
    sendOn(ch, name, std::move(body), std::move(callback)); \
  }
#define TW_NUM3(fn, name, ch, a, b, c)                             \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, NetCallback callback) { \
    json body = json::object();                                    \
    TW_N(a) TW_N(b) TW_N(c)                                        \
    sendOn(ch, name, std::move(body), std::move(callback));        \
  }
#include "core/request_table.inc"

void netRequest_ReportFrontError(const json& record, NetCallback callback) {
  logServerRequest(record, "SaveClientError", std::move(callback));  // the channel sends a copy
}

void netRequest_TaskCompleteNEW(const json& record, NetCallback callback) {
  gameServerRequest(record, "pass.PassComplete", std::move(callback));
}

namespace {

// A map keyed by card server id turned into key -> pick(entry); entries without a value and
// (when skipMain) the main hero's own card are left out.
template <class Pick>
json cardField(const json& cards, bool skipMain, Pick pick) {
  json out = json::object();
  if (!cards.is_object()) return out;
  for (auto it = cards.begin(); it != cards.end(); ++it) {
    if (skipMain && it.key() == MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID) continue;
    if (!it.value().is_object()) continue;
    json v = pick(it.value());
    if (!v.is_null()) out[it.key()] = std::move(v);
  }
  return out;
}

json member(const json& entry, const char* key) {
  auto it = entry.find(key);
  return it == entry.end() ? json() : *it;
}

}  // namespace

void netRequest_EquipmentCard(const json& equipped, const json& bag, const json& turned,
                              const json& skillCards, const json& coveredSkills,
                              NetCallback callback) {
  json body = json::object();
  auto field = [&](const char* key, json value) {
    if (!value.empty()) body[key] = std::move(value);
  };
  field("cards", cardField(equipped, true, [](const json& e) { return member(e, "index"); }));
  field("bagCards", cardField(bag, true, [](const json& e) { return member(e, "index"); }));
  field("turn", cardField(turned, false, [](const json& e) { return member(e, "id"); }));
  field("skills", cardField(skillCards, false, [](const json& e) {
          json skill = member(e, "active_skill");
          return skill.is_object() ? member(skill, "sid") : json();
        }));
  field("coverSkills",
        cardField(coveredSkills, false, [](const json& e) { return member(e, "sid"); }));
  gameServerRequest(std::move(body), "pass.EquipmentCard", std::move(callback));
}

void netRequest_CompleteTask(const json&, const json& sweepUnlock, const json&,
                             NetCallback callback) {
  json body = json::object();
  put(body, "sweepUnlock", sweepUnlock);
  gameServerRequest(std::move(body), "CompleteTask", std::move(callback));
}

void netRequest_TaskEliteComplete(const json&, const json& sweepUnlock, const json&,
                                  NetCallback callback) {
  json body = json::object();
  put(body, "sweepUnlock", sweepUnlock);
  gameServerRequest(std::move(body), "TaskEliteComplete", std::move(callback));
}

void netRequest_TaskHourComplete(const json&, const json&, const json&, NetCallback callback) {
  gameServerRequest(json::object(), "TaskHourComplete", std::move(callback));
}

void netRequest_TaskLimitComplete(const json&, const json&, const json&, NetCallback callback) {
  gameServerRequest(json::object(), "TaskLimitComplete", std::move(callback));
}

namespace {

struct KindName {
  int kind;
  const char* name;
};

constexpr KindName kBuy[] = {
    {ITEM_TYPE_PROP, "BuyProps"},          {ITEM_TYPE_MATERIAL, "BuyMaterial"},
    {ITEM_TYPE_WEAPON, "BuyWeapon"},       {ITEM_TYPE_AMULETS, "BuyAmulet"},
    {ITEM_TYPE_LIGHTHELMETS, "BuyLightHelmet"}, {ITEM_TYPE_HEAVYHELMETS, "BuyHeavyHelmet"},
    {ITEM_TYPE_LIGHTCLOTHES, "BuyLightCloth"},  {ITEM_TYPE_HEAVYCLOTHES, "BuyHeavyCloth"},
};

constexpr KindName kSell[] = {
    {ITEM_TYPE_PROP, "SellProps"},         {ITEM_TYPE_MATERIAL, "SellMaterial"},
    {ITEM_TYPE_WEAPON, "SellWeapon"},      {ITEM_TYPE_AMULETS, "SellAmulet"},
    {ITEM_TYPE_GEMS, "SellGem"},           {ITEM_TYPE_CHESTGIFTS, "SellChestGift"},
    {ITEM_TYPE_RUNE, "SellRune"},          {ITEM_TYPE_BAPTIZESTONE, "SellBaptizeStone"},
};

template <std::size_t N>
bool byKind(const KindName (&table)[N], const json& kind, const json& item,
            NetCallback callback) {
  if (!kind.is_number()) return false;
  for (const auto& row : table) {
    if (kind == row.kind) {
      json body = json::object();
      put(body, "item", item);
      gameServerRequest(std::move(body), row.name, std::move(callback));
      return true;
    }
  }
  return false;
}

}  // namespace

bool netRequest_Buy(const json& kind, const json& item, NetCallback callback) {
  return byKind(kBuy, kind, item, std::move(callback));
}

bool netRequest_Sell(const json& kind, const json& item, NetCallback callback) {
  return byKind(kSell, kind, item, std::move(callback));
}

bool netRequest_SellBaptizeStone(const json& kind, const json& item, NetCallback callback) {
  return byKind(kSell, kind, item, std::move(callback));
}

void netRequest_PollResource(const json& resource1, const json& resource2, const json& resource3,
                             const json& resource4, const json& resource5, const json& resource6,
                             NetCallback callback) {
  json body = json::object();
  put(body, "resource1", resource1);
  put(body, "resource2", resource2);
  put(body, "resource3", resource3);
  put(body, "resource4", resource4);
  put(body, "resource5", resource5);
  put(body, "resource6", resource6);
  backgroundGameRequest(std::move(body), "manor.GetResource", std::move(callback));
}
