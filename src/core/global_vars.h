// Global constants, build switches, server endpoints and login state of the client.
// Constants are compile-time values; the switches, endpoints and login state are set once at
// start by initGlobalVars() from the settings and then along the login road.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tw {
class Settings;
}

#include "data/constants.h"  // currency ids, coin cap and item kinds live with the game data
#include "data/login_reply.h"

// ---- Tile codes of the map grid and the quadrant files ----
inline constexpr int TILE_UNUSED = 0;
inline constexpr int TILE_FLOOR_START = 1;
inline constexpr int TILE_FLOOR_END = 1000;
inline constexpr int TILE_FLOOR_ICE = 9;
inline constexpr int TILE_EVENT_START = 2001;
inline constexpr int TILE_EVENT_END = 3000;
inline constexpr int TILE_FIRECRACKER = 2015;
inline constexpr int TILE_LIHGTED_FIRECRACKER = 2018;
inline constexpr int TILE_SPECIAL_START = 3001;
inline constexpr int TILE_SPECIAL_END = 4000;
inline constexpr int TILE_EXIT = 3002;
inline constexpr int TILE_ENTRANCE = 3003;
inline constexpr int TILE_MONSTER = 3004;
inline constexpr int TILE_BOSS = 3005;
inline constexpr int TILE_PUPPET = 3006;
inline constexpr int TILE_PUPPET_BOMB = 3007;
inline constexpr int TILE_LOOT_START = 4001;
inline constexpr int TILE_LOOT_END = 5000;
inline constexpr int TILE_LOOT_CARD = 4002;
inline constexpr int TILE_WALL_START = 5001;
inline constexpr int TILE_WALL_END = 6000;
inline constexpr int TILE_FURNITURE_START = 6001;
inline constexpr int TILE_FURNITURE_END = 7000;
inline constexpr int TILE_DOOR_START = 99999;  // the door is a range of one code
inline constexpr int TILE_DOOR_END = 99999;
inline constexpr int TILE_DOOR_OPEN = 99999;
inline constexpr int TILE_FEEDER_NPCNOTFINISHTASK = 99998;
inline constexpr int TILE_FEEDER_NPCFINISHTASK = 99997;
inline constexpr int TILE_MAIN_ROLE = 9999999;
// The maze prototype's codes: the tile ids of the tile set of map/tilemap/iso-test.tmx
// (floor, wall, carve start, second wall), outside every range above.
inline constexpr int TILE_FLOOR = 7101;
inline constexpr int TILE_WALL = 7102;
inline constexpr int TILE_FLOOR1 = 7103;
inline constexpr int TILE_WALL1 = 7104;
// Codes read by map code that have no meaning of their own: values outside every range, so a
// comparison with a real tile code never holds.
inline constexpr int TILE_MAIN_NPCPUBLISHTASK = -1005;
inline constexpr int TILE_MAIN_NPCNOTFINISHTASK = -1006;
inline constexpr int TILE_MAIN_NPCFINISHTASK = -1007;
inline constexpr int TILE_FEEDER_NPCPUBLISHTASK = -1008;

// ---- Map point types (partType of a map point) ----
inline constexpr int MAP_POINT_TYPE_EXIT = 1;
inline constexpr int MAP_POINT_TYPE_ENTRANCE = 2;
inline constexpr int MAP_POINT_TYPE_MONSTER = 3;
inline constexpr int MAP_POINT_TYPE_QUALITYBOX1 = 4;
inline constexpr int MAP_POINT_TYPE_BOSS = 5;
inline constexpr int MAP_POINT_TYPE_BEFIRE_WALL = 6;
inline constexpr int MAP_POINT_TYPE_BEELECTRIC_WALL = 7;
inline constexpr int MAP_POINT_TYPE_DOORGOD = 8;
inline constexpr int MAP_POINT_TYPE_LOOT_CARD = 9;
inline constexpr int MAP_POINT_TYPE_SPRING = 10;
inline constexpr int MAP_POINT_TYPE_TURNCARD = 11;
inline constexpr int MAP_POINT_TYPE_RIVERGOD = 12;
inline constexpr int MAP_POINT_TYPE_EXCHANGE = 13;
inline constexpr int MAP_POINT_TYPE_BLESS = 14;
inline constexpr int MAP_POINT_TYPE_SHOP = 15;
inline constexpr int MAP_POINT_TYPE_PANDORABOX = 16;
inline constexpr int MAP_POINT_TYPE_RIDDLE = 17;
inline constexpr int MAP_POINT_TYPE_TAUNT_FIRECRACKER = 18;
inline constexpr int MAP_POINT_TYPE_ORGANSWITCH = 19;
inline constexpr int MAP_POINT_TYPE_ORGANDOOR = 20;
inline constexpr int MAP_POINT_TYPE_FEEDER_NPCEVENT = 21;
inline constexpr int MAP_POINT_TYPE_FLAME_JET = 22;
inline constexpr int MAP_POINT_TYPE_MOVEROAD = 23;
inline constexpr int MAP_POINT_TYPE_LASER_JET = 24;
inline constexpr int MAP_POINT_TYPE_ELECTRIC_JET = 26;
inline constexpr int MAP_POINT_TYPE_BLOWER_JET = 30;
inline constexpr int MAP_POINT_TYPE_FRAGILE_FLOOR = 32;
inline constexpr int MAP_POINT_TYPE_STEPON_ICE_FLOOR = 33;
inline constexpr int MAP_POINT_TYPE_STEPON_FIRE_FLOOR = 34;
inline constexpr int MAP_POINT_TYPE_STEPON_ELECTRIC_FLOOR = 35;
inline constexpr int MAP_POINT_TYPE_ROTATE_CUT = 36;
inline constexpr int MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_SEND = 37;
inline constexpr int MAP_POINT_TYPE_ELECTRIC_HENGMOVE_JET_RECIEVE = 38;
inline constexpr int MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_SEND = 39;
inline constexpr int MAP_POINT_TYPE_ELECTRIC_SHUMOVE_JET_RECIEVE = 40;
inline constexpr int MAP_POINT_TYPE_ICEBALL_CIRCLEMOVE = 41;
inline constexpr int MAP_POINT_TYPE_ELECTRIC_CIRCLEMOVE = 42;
inline constexpr int MAP_POINT_TYPE_FIRE_CIRCLEMOVE = 43;
inline constexpr int MAP_POINT_TYPE_NORMALCRACKER = 44;
inline constexpr int MAP_POINT_TYPE_FIRECRACKER = 45;
inline constexpr int MAP_POINT_TYPE_ICEMINE = 46;
inline constexpr int MAP_POINT_TYPE_NORMALMINE = 47;
inline constexpr int MAP_POINT_TYPE_SUMMON_MONSTER = 48;
inline constexpr int MAP_POINT_TYPE_ICECRACKER = 49;
inline constexpr int MAP_POINT_TYPE_SWITCH = 50;
inline constexpr int MAP_POINT_TYPE_ELECTRICMINE = 51;
// Point types that map code names but no map file uses: values no point carries.
inline constexpr int MAP_POINT_TYPE_COLLECTION = -101;
inline constexpr int MAP_POINT_TYPE_ELITE = -102;
inline constexpr int MAP_POINT_TYPE_MAIN_NPCEVENT = -103;
inline constexpr int MAP_POINT_TYPE_ROADBLOCK = -104;
inline constexpr int MAP_POINT_TYPE_TRAP_P = -105;
inline constexpr int MAP_POINT_TYPE_WINNER = -106;

// ---- How a map point is set off (pointVariety) ----
inline constexpr int MAP_POINT_VARIETY_STEP_ON = 1;
inline constexpr int MAP_POINT_VARIETY_ADJACENT = 2;
inline constexpr int MAP_POINT_VARIETY_ADJACENT_AND_CLICK = 3;
inline constexpr int MAP_POINT_VARIETY_TRIGGER_BY_ROUND = 4;
// Chance in percent that a boss moves on a world tick (for the map's dice).
inline constexpr int MAP_BOSS_MOVE_CHANCE = 0;

// ---- Missions and tasks ----
inline constexpr int TASKFINISH_KILLMONSTER = 1;
inline constexpr int TASKFINISH_GETGOODS = 2;
inline constexpr int TASKFINISH_TALKPERSON = 3;
inline constexpr const char* TASK_STATUS_NOT_FINISH = "1";  // texts, as the server sends them
inline constexpr const char* TASK_STATUS_FINISH = "2";
inline constexpr int TASK_STAGE_ACCEPT = 1;
inline constexpr int TASK_STAGE_DELIVER = 2;
inline constexpr int TASK_TYPE_MAIN = 1;
inline constexpr int TASK_TYPE_ELITE = 2;
inline constexpr int TASK_TYPE_HOUR = 3;
inline constexpr int TASK_TYPE_BOSS = 4;
inline constexpr int TASK_TYPE_LIMIT = 5;
inline constexpr int TASK_TYPE_SELF = 6;
inline constexpr int TASK_TYPE_COLLECTION = 7;

// ---- Skill elements ----
inline constexpr int SKILL_ICE = 1;
inline constexpr int SKILL_FIRE = 2;
inline constexpr int SKILL_ELECTRIC = 3;
inline constexpr int SKILL_TRANSFER = 4;
inline constexpr int SKILL_TAUNT = 5;
inline constexpr int SKILL_HEAL = 6;
inline constexpr int SKILL_BURN = 7;
inline constexpr int SKILL_BOMB = 8;
inline constexpr int SKILL_CONDUCTIVE_ELECTRIC = 9;
inline constexpr int SKILL_LASER = 10;
inline constexpr int SKILL_BLOW = 11;
inline constexpr int SKILL_NORMAL_DMG = 12;

// ---- The four isometric directions ----
struct DirectionValues {
  int LEFT_UP = 1;
  int RIGHT_UP = 2;
  int RIGHT_DOWN = 3;
  int LEFT_DOWN = 4;
};
inline constexpr DirectionValues DIRECTION{};

// ---- Map and tile sizes ----
inline constexpr int TILE_MAP_WIDTH = 50;
inline constexpr int TILE_MAP_HEIGHT = 50;
inline constexpr int TILE_WIDTH = 220;
inline constexpr int TILE_HEIGHT = 140;
inline constexpr int TILE_FLOOR_THICKNESS = 70;
inline constexpr double TILEMAP_SCALE = 1;
inline constexpr int STEP_LENGTH = 150;  // path distance of one step of a section

// Top z-order of interface layers; the network mask lies at 10x, the retry dialog at 11x.
inline constexpr int UI_ZORDER = 9999;

// ---- Map run and squad battle tuning ----
inline constexpr int FIRST_REFRESH_BOSS_TURN = 220;
inline constexpr int SECOND_REFRESH_BOSS_TURN = 270;
inline constexpr int FirstMapNumStart = 1;
inline constexpr int SecondMapNumStart = 1;
inline constexpr int ThirdMapNumStart = 1;
inline constexpr int FouthMapNumStart = 1;
inline constexpr const char* MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID =
    "main_role_exclusive_passive_skill_card_sid";
inline constexpr int MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_INDEX = 999999;
inline constexpr int ZUIDAGONGYUESHU_BATTLE = 600;

// ---- Fixed settings ----
inline constexpr int DESIGN_WIDTH = 1334;
inline constexpr int DESIGN_HEIGHT = 750;
// Most friends a player may have: the friends screen shows it after the count and refuses an
// add or an agree at it.
inline constexpr int FRIEND_MAX = 50;
inline constexpr const char* DEFAULT_VERSION = "0.0.1";  // installed version before any update

// ---- Build switches (from the target platform: all false on "windows", true elsewhere) ----
extern bool PUBLISH;
extern bool IS_USE_PLUGIN;
extern bool ISNEEDUPDATE;
// Active-skill power equipped cards gain per step: 5 published, 100 in development.
extern int PER_STEP_RECHARGE;

// ---- Endpoints: base addresses to which a request name is appended ----
extern std::string LOADBALANCE_URL;
extern std::string LOGIN_SERVER_URL;
extern std::string LOG_SERVER_URL;
extern std::string PVP_SERVER_URL;
extern std::string PUBLISH_LOADBALANCE_URL;
extern std::string PUBLISH_LOGIN_SERVER_URL;
extern std::string PUBLISH_GAME_SERVER_URL;
extern std::string PUBLISH_LOG_SERVER_URL;
extern std::string UPDATE_MARKET_DOWNLOADURL;
extern std::string UPDATE_HOTUPDATE_DOWNLOADURL;
extern std::string GAME_SERVER_URL;  // "" until the zone's address is known

// ---- Request cipher ----
extern bool IS_HTTP_ENCRYPT;
extern std::string HTTP_ENCRYPT_KEY;  // a setting; never printed

// ---- Login state (read by the request layer on every request) ----
extern nlohmann::json USER_ID;  // number or text, as the login reply gives it
extern std::string TOKEN;       // login token; never printed
extern std::string LOGINNAME;
extern std::string PASSWORD;    // never printed
extern std::string CHANNELID;
extern std::string HEADIMAGE;
// PLAYER_DATA, the whole "Login" reply, shared with the data root: data/login_reply.h
extern std::string VERSION;         // installed client version; "" until the title screen sets it
// Set while any game-channel request waits for its reply (see net_request.h).
extern bool IS_COMMUNICATION_SERVER;

// ---- Shared run-time globals ----
extern double TIMESCALE;
/// A cell of the map grid (column x, row y).
struct TilePos {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const TilePos&) const = default;
};
extern TilePos ROLEPOSITION;  // the squad's cell on the map
extern std::string TASK_ID;
extern bool ADVANCE;
extern bool IS_GUIDE;
extern bool FIGHTBEGIN;
extern bool IS_SHOWFAIL;
extern bool IS_FIRST_SUCCESSFUL_COMPLETE_TASK;
extern int CURROLEHEAD;
extern bool BUYPRE;
extern std::string BATTLE_BACKGROUND_PATH;
extern bool BATTLE_TEST;
/// The client runs as the arena's battle validator (setting "validator"; never in the
/// published setting). Start-up then keeps one PvPValidatorConnection open.
extern bool VALIDATOR;
extern std::string VALIDATOR_TOKEN;       // a setting; never printed
extern std::string VALIDATOR_TRUST_FILE;  // PEM file trusted for a "wss" validator address
extern bool ISUSE_FARM;
extern bool ISUSE_SHOP;
extern std::string testBattleId;

/// Sets the switches, endpoints, cipher and login state from the settings (res/settings.json
/// keys, listed in global_vars.cpp) and resets the run-time globals to their start values. A
/// missing host leaves its endpoint ""; a wrong-typed value is ignored.
void initGlobalVars(const nlohmann::json& settings);
/// The same from tw::Settings; without a "target" setting the device's target decides.
void initGlobalVarsFromSettings(const tw::Settings& settings);
/// True when `target` is a Windows target (the development setting).
bool isWindowsTarget(const std::string& target);
