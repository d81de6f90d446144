// One global request function per server call: netRequest_<name>(field arguments..., callback).
// Each builds a fresh body from its arguments (a null argument is not sent), hands it to its
// channel (net_request.h) and returns at once; the callback, which may be empty, gets
// (reply, success) as the channel decides. The catalogue is request_table.inc.
#pragma once

#include <nlohmann/json.hpp>

#include "core/net_request.h"

#define TW_J const nlohmann::json&
#define TW_REQ0(fn, name, ch) void netRequest_##fn(NetCallback callback = {});
#define TW_REQ1(fn, name, ch, a) void netRequest_##fn(TW_J a, NetCallback callback = {});
#define TW_REQ2(fn, name, ch, a, b) void netRequest_##fn(TW_J a, TW_J b, NetCallback callback = {});
#define TW_REQ3(fn, name, ch, a, b, c) \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, NetCallback callback = {});
#define TW_REQ4(fn, name, ch, a, b, c, d) \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, TW_J d, NetCallback callback = {});
#define TW_REQ5(fn, name, ch, a, b, c, d, e) \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, TW_J d, TW_J e, NetCallback callback = {});
#define TW_REQ6(fn, name, ch, a, b, c, d, e, f) \
  void netRequest_##fn(TW_J a, TW_J b, TW_J c, TW_J d, TW_J e, TW_J f, NetCallback callback = {});
#define TW_NUM1 TW_REQ1
#define TW_NUM2 TW_REQ2
#define TW_NUM3 TW_REQ3
#include "core/request_table.inc"
#undef TW_REQ0
#undef TW_REQ1
#undef TW_REQ2
#undef TW_REQ3
#undef TW_REQ4
#undef TW_REQ5
#undef TW_REQ6
#undef TW_NUM1
#undef TW_NUM2
#undef TW_NUM3
#undef TW_J

/// Log channel "SaveClientError": a copy of the caller's record is the body.
void netRequest_ReportFrontError(const nlohmann::json& record, NetCallback callback = {});
/// "pass.PassComplete": a copy of the caller's record (the map scene sends `step`) is the body.
void netRequest_TaskCompleteNEW(const nlohmann::json& record, NetCallback callback = {});
/// "pass.EquipmentCard" from five maps keyed by card server id: `cards` and `bagCards` map each
/// key to the entry's `index` (the main hero's own card left out), `turn` to `id`, `skills` to
/// `active_skill.sid`, `coverSkills` to `sid`; an empty field is not sent.
void netRequest_EquipmentCard(const nlohmann::json& equipped, const nlohmann::json& bag,
                              const nlohmann::json& turned, const nlohmann::json& skillCards,
                              const nlohmann::json& coveredSkills, NetCallback callback = {});
/// "CompleteTask" / "TaskEliteComplete": only the second argument is sent, as `sweepUnlock`.
void netRequest_CompleteTask(const nlohmann::json& unused1, const nlohmann::json& sweepUnlock,
                             const nlohmann::json& unused3, NetCallback callback = {});
void netRequest_TaskEliteComplete(const nlohmann::json& unused1, const nlohmann::json& sweepUnlock,
                                  const nlohmann::json& unused3, NetCallback callback = {});
/// "TaskHourComplete" / "TaskLimitComplete": none of the three arguments is sent.
void netRequest_TaskHourComplete(const nlohmann::json& unused1, const nlohmann::json& unused2,
                                 const nlohmann::json& unused3, NetCallback callback = {});
void netRequest_TaskLimitComplete(const nlohmann::json& unused1, const nlohmann::json& unused2,
                                  const nlohmann::json& unused3, NetCallback callback = {});
/// Buy by item kind ("BuyProps", "BuyMaterial", "BuyWeapon", "BuyAmulet", "BuyLightHelmet",
/// "BuyHeavyHelmet", "BuyLightCloth", "BuyHeavyCloth") with the field `item`. Returns false, and
/// sends nothing and never calls back, when the kind is none of these.
bool netRequest_Buy(const nlohmann::json& kind, const nlohmann::json& item,
                    NetCallback callback = {});
/// Sell by item kind ("SellProps", "SellMaterial", "SellWeapon", "SellAmulet", "SellGem",
/// "SellChestGift", "SellRune", "SellBaptizeStone") with `item`; false for any other kind.
bool netRequest_Sell(const nlohmann::json& kind, const nlohmann::json& item,
                     NetCallback callback = {});
/// The same as netRequest_Sell.
bool netRequest_SellBaptizeStone(const nlohmann::json& kind, const nlohmann::json& item,
                                 NetCallback callback = {});

/// The number a request field argument reads as: a number stays, a text that reads as a
/// number (decimal, with fraction or exponent, or 0x hex; blanks around allowed) becomes it,
/// anything else gives null.
nlohmann::json requestNumber(const nlohmann::json& value);

/// The manor's poll: "manor.GetResource" with `resource1` to `resource6`, sent in the
/// background (backgroundGameRequest): a missing reply is skipped without the retry dialog.
void netRequest_PollResource(const nlohmann::json& resource1, const nlohmann::json& resource2,
                             const nlohmann::json& resource3, const nlohmann::json& resource4,
                             const nlohmann::json& resource5, const nlohmann::json& resource6,
                             NetCallback callback = {});
