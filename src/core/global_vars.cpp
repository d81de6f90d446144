#include "core/global_vars.h"

#include "platform/sys/device.h"
#include "platform/sys/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

bool PUBLISH = false;
bool IS_USE_PLUGIN = false;
bool ISNEEDUPDATE = false;
int PER_STEP_RECHARGE = 100;

std::string LOADBALANCE_URL;
std::string LOGIN_SERVER_URL;
std::string LOG_SERVER_URL;
std::string PVP_SERVER_URL;
std::string PUBLISH_LOADBALANCE_URL;
std::string PUBLISH_LOGIN_SERVER_URL;
std::string PUBLISH_GAME_SERVER_URL;
std::string PUBLISH_LOG_SERVER_URL;
std::string UPDATE_MARKET_DOWNLOADURL;
std::string UPDATE_HOTUPDATE_DOWNLOADURL;
std::string GAME_SERVER_URL;

bool IS_HTTP_ENCRYPT = true;
std::string HTTP_ENCRYPT_KEY;

nlohmann::json USER_ID = 115;
std::string TOKEN;
std::string LOGINNAME;
std::string PASSWORD;
std::string CHANNELID = "0";
std::string HEADIMAGE;
std::string VERSION;
bool IS_COMMUNICATION_SERVER = false;

double TIMESCALE = 1;
TilePos ROLEPOSITION;
std::string TASK_ID = "10101";
bool ADVANCE = false;
bool IS_GUIDE = true;
bool FIGHTBEGIN = false;
bool IS_SHOWFAIL = false;
bool IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
int CURROLEHEAD = 1;
bool BUYPRE = false;
std::string BATTLE_BACKGROUND_PATH = "map/battlebg/battlebg_playbackground_1.png";
bool BATTLE_TEST = false;
bool VALIDATOR = false;
std::string VALIDATOR_TOKEN;
std::string VALIDATOR_TRUST_FILE;
bool ISUSE_FARM = false;
bool ISUSE_SHOP = false;
std::string testBattleId = "1010101";

namespace {

using json = nlohmann::json;

const json* at(const json& root, std::initializer_list<const char*> path) {
  const json* v = &root;
  for (const char* key : path) {
    if (!v->is_object()) return nullptr;
    auto it = v->find(key);
    if (it == v->end()) return nullptr;
    v = &*it;
  }
  return v;
}

std::string text(const json& root, std::initializer_list<const char*> path,
                 const std::string& fallback = {}) {
  const json* v = at(root, path);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

bool flag(const json& root, std::initializer_list<const char*> path, bool fallback) {
  const json* v = at(root, path);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Base address of endpoint `name` on `host`: scheme://host[:port]path, with the endpoint
// entry's own "host", "scheme", "port" and "path" overriding the fixed values. "" when no host
// is configured, so a missing setting never sends requests to a made-up place.
std::string endpoint(const json& root, const char* name, const std::string& sharedHost,
                     const char* scheme, int port, const char* path) {
  const json* ep = at(root, {"endpoints", name});
  std::string host = sharedHost, sch = scheme, pth = path;
  int prt = port;
  if (ep && ep->is_object()) {
    host = text(*ep, {"host"}, host);
    sch = text(*ep, {"scheme"}, sch);
    pth = text(*ep, {"path"}, pth);
    if (auto p = ep->find("port"); p != ep->end() && p->is_number_integer()) {
      prt = p->get<int>();
    }
  }
  if (host.empty()) return {};
  std::string out = sch + "://" + host;
  if (prt > 0) {
    out += ':';
    out += std::to_string(prt);
  }
  return out + pth;
}

}  // namespace

bool isWindowsTarget(const std::string& target) {
  return !tw::BuildSwitches::forTarget(target).PUBLISH;
}

// Settings read:
//   target               platform name ("" or missing: the real one); "windows" selects the
//                        development setting, any other the published one
//   devHost, publishHost, packageHost   hosts of the development servers, the published
//                        servers and the full client package
//   endpoints.<name>     {host, scheme, port, path} overrides of one endpoint: loadBalance,
//                        login, log, game (the published game server), pvp, marketDownload,
//                        hotUpdate (the same entry serves the development and published host)
//   httpEncrypt          request bodies enciphered (default true)
//   httpEncryptKey       key of the body cipher (a secret: never printed)
//   defaultUserId, defaultToken, defaultLoginName, defaultPassword, defaultChannelId
//                        login state before any login
//   validator            the client runs as the arena's battle validator (development
//                        setting only; the published setting ignores it with a notice)
//   validatorToken       sent in the validator handshake's Authorization header (a secret:
//                        never printed)
//   validatorTrustFile   PEM certificates trusted for a "wss" validator address besides the
//                        system's
void initGlobalVars(const json& settings) {
  std::string target = text(settings, {"target"});
  if (target.empty()) target = tw::Device::realPlatform();
  const bool windows = isWindowsTarget(target);
  PUBLISH = !windows;
  IS_USE_PLUGIN = !windows;
  ISNEEDUPDATE = !windows;
  PER_STEP_RECHARGE = PUBLISH ? 5 : 100;

  const std::string dev = text(settings, {"devHost"});
  const std::string pub = text(settings, {"publishHost"});
  const std::string pkg = text(settings, {"packageHost"});
  LOADBALANCE_URL = endpoint(settings, "loadBalance", dev, "http", 8765, "/");
  LOGIN_SERVER_URL = endpoint(settings, "login", dev, "http", 7654, "/");
  LOG_SERVER_URL = endpoint(settings, "log", dev, "http", 6543, "/");
  PVP_SERVER_URL = endpoint(settings, "pvp", dev, "ws", 43210, "/websocket");
  PUBLISH_LOADBALANCE_URL = endpoint(settings, "loadBalance", pub, "http", 8765, "/");
  PUBLISH_LOGIN_SERVER_URL = endpoint(settings, "login", pub, "http", 7654, "/");
  PUBLISH_GAME_SERVER_URL = endpoint(settings, "game", pub, "http", 9876, "/");
  PUBLISH_LOG_SERVER_URL = endpoint(settings, "log", pub, "http", 6543, "/");
  UPDATE_MARKET_DOWNLOADURL =
      endpoint(settings, "marketDownload", pkg, "http", 10080, "/downloads/entire/tarnwick.zip");
  UPDATE_HOTUPDATE_DOWNLOADURL = endpoint(settings, "hotUpdate", pub, "http", 0, "");
  GAME_SERVER_URL.clear();
  if (PUBLISH) {  // the published setting talks to the published hosts from the start
    LOADBALANCE_URL = PUBLISH_LOADBALANCE_URL;
    LOGIN_SERVER_URL = PUBLISH_LOGIN_SERVER_URL;
    LOG_SERVER_URL = PUBLISH_LOG_SERVER_URL;
  }

  IS_HTTP_ENCRYPT = flag(settings, {"httpEncrypt"}, true);
  HTTP_ENCRYPT_KEY = text(settings, {"httpEncryptKey"});

  USER_ID = 115;
  if (const json* id = at(settings, {"defaultUserId"}); id && (id->is_number() || id->is_string())) {
    USER_ID = *id;
  }
  TOKEN = text(settings, {"defaultToken"});
  LOGINNAME = text(settings, {"defaultLoginName"});
  PASSWORD = text(settings, {"defaultPassword"});
  CHANNELID = text(settings, {"defaultChannelId"}, "0");
  HEADIMAGE.clear();
  PLAYER_DATA = json();
  VERSION.clear();
  IS_COMMUNICATION_SERVER = false;

  TIMESCALE = 1;
  ROLEPOSITION = {};
  TASK_ID = "10101";
  ADVANCE = false;
  IS_GUIDE = true;
  FIGHTBEGIN = false;
  IS_SHOWFAIL = false;
  IS_FIRST_SUCCESSFUL_COMPLETE_TASK = false;
  CURROLEHEAD = 1;
  BUYPRE = false;
  BATTLE_BACKGROUND_PATH = "map/battlebg/battlebg_playbackground_1.png";
  BATTLE_TEST = false;
  VALIDATOR = flag(settings, {"validator"}, false);
  if (VALIDATOR && PUBLISH) {
    std::fprintf(stderr, "the validator setting is ignored in the published setting\n");
    VALIDATOR = false;
  }
  VALIDATOR_TOKEN = text(settings, {"validatorToken"});
  VALIDATOR_TRUST_FILE = text(settings, {"validatorTrustFile"});
  ISUSE_FARM = false;
  ISUSE_SHOP = false;
  testBattleId = "1010101";
}

void initGlobalVarsFromSettings(const tw::Settings& settings) {
  if (!settings.getString("target").empty()) {
    initGlobalVars(settings.root());
    return;
  }
  json root = settings.root();  // no target set: the device's (a --target given to it, or the OS)
  root["target"] = tw::Device::instance().target();
  initGlobalVars(root);
}
