// Constants of the game data that the rest of the client shares: currency ids, the coin cap,
// item-kind codes, stack limit, energy timing, skill-part and training statuses.
#pragma once

#include <string_view>

// General resources (item ids of the currencies) and the coin cap.
inline constexpr std::string_view COIN_ID = "50001";
inline constexpr std::string_view CASH_ID = "50002";
inline constexpr std::string_view ROLE_EXP_ID = "50003";
inline constexpr std::string_view LUCKY_COIN_ID = "50004";
inline constexpr long long COIN_MAX = 1999999999;

// Item kinds: one distinct value per kind, used by the depot models, the depot screens and the
// buy and sell requests alike.
inline constexpr int ITEM_TYPE_PROP = 1;
inline constexpr int ITEM_TYPE_MATERIAL = 2;
inline constexpr int ITEM_TYPE_BAPTIZESTONE = 3;
inline constexpr int ITEM_TYPE_WEAPON = 4;
inline constexpr int ITEM_TYPE_OFFWEAPON = 5;
inline constexpr int ITEM_TYPE_CLOTHES = 6;
inline constexpr int ITEM_TYPE_TOY = 7;
inline constexpr int ITEM_TYPE_AMULETS = 8;
inline constexpr int ITEM_TYPE_AMULETSTONES = 9;
inline constexpr int ITEM_TYPE_GEMS = 10;
inline constexpr int ITEM_TYPE_RUNE = 11;
inline constexpr int ITEM_TYPE_RUNES = ITEM_TYPE_RUNE;  // the same kind under its second name
inline constexpr int ITEM_TYPE_ARMORS = 12;
inline constexpr int ITEM_TYPE_CHESTGIFTS = 13;
inline constexpr int ITEM_TYPE_OTHERS = 14;
inline constexpr int ITEM_TYPE_SKILLWATER = 15;
inline constexpr int ITEM_TYPE_EXPWATER = 16;
inline constexpr int ITEM_TYPE_HEAVYHELMETS = 17;
inline constexpr int ITEM_TYPE_HEAVYCLOTHES = 18;
inline constexpr int ITEM_TYPE_HEAVYTROUSER = 19;
inline constexpr int ITEM_TYPE_LIGHTHELMETS = 20;
inline constexpr int ITEM_TYPE_LIGHTCLOTHES = 21;
inline constexpr int ITEM_TYPE_LIGHTTROUSER = 22;
inline constexpr int ITEM_TYPE_NORMALITEM = 23;
inline constexpr int ITEM_TYPE_ITEMDEBRIS = 24;
inline constexpr int ITEM_TYPE_SKILLDEBRIS = 25;
inline constexpr int ITEM_TYPE_ROLEDEBRIS = 26;
inline constexpr int ITEM_TYPE_MAKEFORMULA = 27;
inline constexpr int ITEM_TYPE_PASSIVESKILL = 28;
inline constexpr int ITEM_TYPE_TASKITEM = 29;
inline constexpr int ITEM_TYPE_NONE = 0;  // an id that belongs to no kind

// Z-order of the shared currency widgets on the running scene.
inline constexpr int COMMON_WIDGET_ZORDER = 5000;
// Seconds per regenerated energy point, and seconds the collector stays after appearing.
inline constexpr long long ENERGY_TIMEADD = 300;
inline constexpr long long COLECTOR_TIME = 3600;
// Most of one item that a stackable depot entry holds.
inline constexpr long long DEPOT_STACK_MAX_COUNT = 9999;
// Attendant skill parts: a newly opened skill has its first part 3 (learned: the skill starts
// at level 1) and every further part 2 (unlocked); learning turns the first unlocked part in
// list order into a learned one, so the parts are learned one by one, in order.
inline constexpr int SKILL_PART_STATUS_UNLOCK = 2;
inline constexpr int SKILL_PART_STATUS_LEARNED = 3;
// Hero training status.
inline constexpr int TRAINING_STATUS_NONE = 0;
inline constexpr int TRAINING_STATUS_ING = 1;
// Hot-spring trial fights a day.
inline constexpr long long TASK_SELF_TIMES_MAX = 5;
// Collection tasks: the minutes each progress text of a running task stays, and the value of a
// collection row's `isProp` that names no prop (for the harvest and the reward icon alike).
inline constexpr long long COLLECTTASK_TIME = 5;
inline constexpr long long COLLECT_NO_PROP = 20000;
// Purchases for premium currency: the coins of one coin purchase before the server's
// multiplier, and the energy of one energy purchase.
inline constexpr long long COIN_COUNT = 10000;
inline constexpr long long ENERGY_UNIT = 60;

// Card draw prices: coins for one and for five coin-box draws, premium currency for one and for
// five premium-box draws.
inline constexpr long long COIN_N1 = 1000;
inline constexpr long long COIN_N5 = 4500;
inline constexpr long long PRE_H1 = 50;
inline constexpr long long PRE_H5 = 225;
// Arena fights a day, and the cooldown in seconds after an arena fight has started.
inline constexpr long long PVPFIGHT_TIMES_MAX = 5;
inline constexpr long long PVPFIGHT_TIME = 300;
