#include "localserver/local_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <thread>
#include <utility>

#include "localserver/player_rules.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"
#include "platform/sys/xxtea.h"

#ifndef TW_LOCALSERVER_WORLD
#define TW_LOCALSERVER_WORLD "tools/localserver/world"
#endif
#ifndef TW_LOCALSERVER_CONF
#define TW_LOCALSERVER_CONF "res/conf"
#endif

namespace tw::localserver {

namespace fs = std::filesystem;
using nlohmann::json;

const char* channelName(Channel c) {
  switch (c) {
    case Channel::LoadBalance: return "loadbalance";
    case Channel::Login: return "login";
    case Channel::Game: return "game";
    case Channel::Log: return "log";
  }
  return "?";
}

std::string defaultWorldDir() { return TW_LOCALSERVER_WORLD; }
std::string defaultConfDir() { return TW_LOCALSERVER_CONF; }

namespace {

constexpr int kWsSlot = kChannelCount;
// A held request ("no reply") gives up after this long even when nobody stops the server.
constexpr auto kHoldLimit = std::chrono::seconds(60);
// A long-running server keeps the newest requests only.
constexpr std::size_t kMaxRecorded = 100000;
const char kGarbage[] = "<<garbage>>";  // 11 bytes: neither JSON nor a whole ciphertext

// A request name is safe as a file name: letters, digits, '.', '_' and '-', no "..".
bool safeName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-';
  });
}

std::string fileNameFor(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// One scripted step of a name's queue.
struct Step {
  enum Kind { Reply, Refuse, Fail } kind = Reply;
  json reply;
  Failure failure = Failure::Http500;
  int times = 1;
};

void substitute(json& v, const std::string& from, const std::string& to) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    std::size_t at = 0;
    bool changed = false;
    while ((at = s.find(from, at)) != std::string::npos) {
      s.replace(at, from.size(), to);
      at += to.size();
      changed = true;
    }
    if (changed) v = s;
  } else if (v.is_structured()) {
    for (auto& item : v) substitute(item, from, to);
  }
}

// A fixture's text "{clock}" or "{clock-N}" (N whole milliseconds) is the number the server's
// clock reads at the reply, less N: a time that keeps its age wherever the world runs.
void clockTimes(json& v, long long now) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() < 7 || s.size() > 30 || s.compare(0, 6, "{clock") != 0 || s.back() != '}') return;
    const std::string rest = s.substr(6, s.size() - 7);
    if (rest.empty()) {
      v = now;
      return;
    }
    if (rest[0] != '-' || rest.size() < 2 || rest.size() > 16 ||
        !std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c); }))
      return;
    v = now - std::stoll(rest.substr(1));
  } else if (v.is_structured()) {
    for (auto& item : v) clockTimes(item, now);
  }
}

// The machine's clock in milliseconds since the epoch.
long long systemClockMs() {
  using namespace std::chrono;
  return static_cast<long long>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

struct LocalServer::Impl {
  Options opt;
  std::string world;
  std::array<std::unique_ptr<httplib::Server>, kChannelCount> servers;
  std::array<std::thread, kChannelCount> threads;
  std::array<int, kChannelCount + 1> ports{};
  WsPeer ws;
  std::string error;
  std::atomic<bool> running{false};

  mutable std::mutex mutex;
  mutable std::condition_variable cv;  // request arrivals and the stop signal
  bool stopping = false;
  std::vector<Recorded> log;
  std::map<std::string, std::deque<Step>> queued;
  std::map<std::string, json> fixed;
  // The server's clock when fixed (read without the lock: fixture replies read it too).
  std::atomic<bool> clockFixed{false};
  std::atomic<long long> clockAt{0};
  std::unique_ptr<PlayerRules> rules;
  PlayerState state;  // the player of this world, from its login reply, as the rules change it
  // The world's login reply as the state was read from it (or set): a later login gives the
  // state's values where they differ from it, and the file's own (fresh times) elsewhere.
  json loadedLogin = json::object();
  std::optional<json> roleGoods;   // hero id -> affinity points, from the world's login
  std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();

  std::string base(int port) const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  std::string wire(const json& reply) const {
    std::string text = encodeBody(reply);
    return opt.cipher ? xxteaEncrypt(text, opt.key) : text;
  }

  void reply(httplib::Response& res, const json& value) const {
    res.status = 200;
    res.set_content(wire(value), opt.cipher ? "application/octet-stream" : "application/json");
  }

  /// The world folder, then the folders it falls back to: a world's file "fallback" names
  /// (relative to the world) the folder whose files answer the names it has none for.
  std::vector<std::string> worldChain() const {
    std::vector<std::string> chain{world};
    for (int depth = 0; depth < 4; ++depth) {
      auto text = Files::instance().tryRead(chain.back() + "/fallback");
      if (!text) break;
      std::string rel = *text;
      while (!rel.empty() && (rel.back() == '\n' || rel.back() == '\r' || rel.back() == ' ')) rel.pop_back();
      if (rel.empty()) break;
      std::error_code ec;
      const fs::path next = fs::weakly_canonical(fs::path(chain.back()) / rel, ec);
      if (ec || !fs::is_directory(next, ec)) break;
      bool seen = false;
      for (const auto& c : chain) seen = seen || fs::equivalent(c, next, ec);
      if (seen) break;
      chain.push_back(next.string());
    }
    return chain;
  }

  // A world file of the form {"byBody": [{"when": {field: value...}, "reply": R}...],
  // "default": R} answers by the request's own fields: the first case whose every field equals
  // the body's (compared as text, so 8 and "8" match) gives the reply, else "default", else
  // {"status":0}. A field named in "when" with the value null matches a body without it.
  static json pickByBody(const json& file, const json& body) {
    auto text = [](const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
    if (file["byBody"].is_array())
      for (const json& c : file["byBody"]) {
        if (!c.is_object() || !c.contains("when") || !c["when"].is_object()) continue;
        bool all = true;
        for (auto it = c["when"].begin(); it != c["when"].end() && all; ++it) {
          const bool has = body.is_object() && body.contains(it.key());
          if (it.value().is_null()) all = !has;
          else all = has && text(body[it.key()]) == text(it.value());
        }
        if (all) return c.value("reply", json{{"status", 0}});
      }
    return file.value("default", json{{"status", 0}});
  }

  // `clocked`: "{clock…}" texts read the server's clock (off only for the world clock's own
  // read of the login, which the clock is made from).
  std::optional<json> fixture(const std::string& name, const json* body = nullptr, bool clocked = true) const {
    const std::string file = fileNameFor(name);
    if (!safeName(file)) return std::nullopt;
    std::string path;
    std::error_code ec;
    for (const auto& dir : worldChain()) {
      if (!Files::isInside(file + ".json", dir)) return std::nullopt;
      const std::string candidate = dir + "/" + file + ".json";
      if (fs::is_regular_file(candidate, ec)) {
        path = candidate;
        break;
      }
    }
    if (path.empty()) return std::nullopt;
    auto text = Files::instance().tryRead(path);
    if (!text) return std::nullopt;
    std::string why;
    auto v = parseJson(*text, &why);
    if (!v) {
      std::fprintf(stderr, "[localserver] bad fixture %s: %s\n", path.c_str(), why.c_str());
      return std::nullopt;
    }
    if (v->is_object() && v->contains("byBody")) *v = pickByBody(*v, body ? *body : json());
    substitute(*v, "{updateBase}", base(ports[0]) + "updates/");
    if (clocked) clockTimes(*v, now());
    if (file == "GetServerConnectionInfo" && v->is_object()) {
      (*v)["ip"] = "127.0.0.1";
      (*v)["port"] = ports[static_cast<int>(Channel::Game)];
    }
    return v;
  }

  void handle(Channel ch, const httplib::Request& req, httplib::Response& res) {
    if (opt.replyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(opt.replyDelayMs));
    Recorded rec{ch, req.path.size() > 1 ? req.path.substr(1) : std::string(), nullptr, false};
    std::optional<std::string> plain;
    if (opt.cipher) {
      plain = xxteaDecrypt(req.body, opt.key);
    } else {
      plain = req.body;
    }
    if (plain) {
      if (auto v = parseJson(*plain)) {
        rec.body = std::move(*v);
        rec.decoded = true;
      }
    }
    const std::string name = rec.name;
    const json body = rec.body;

    std::optional<Step> step;
    std::optional<json> fixedReply;
    {
      std::lock_guard lock(mutex);
      if (log.size() >= kMaxRecorded) log.erase(log.begin(), log.begin() + kMaxRecorded / 10);
      log.push_back(std::move(rec));
      auto q = queued.find(name);
      if (q != queued.end() && !q->second.empty()) {
        Step& front = q->second.front();
        step = front;
        if (--front.times <= 0) q->second.pop_front();
      }
      if (auto f = fixed.find(name); f != fixed.end()) fixedReply = f->second;
    }
    cv.notify_all();

    if (step && step->kind == Step::Fail) {
      switch (step->failure) {
        case Failure::NoReply: {
          std::unique_lock lock(mutex);
          cv.wait_for(lock, kHoldLimit, [&] { return stopping; });
          res.status = 503;
          return;
        }
        case Failure::Http500:
          res.status = 500;
          return;
        case Failure::Garbage:
          res.status = 200;
          res.set_content(kGarbage, sizeof kGarbage - 1, "application/octet-stream");
          return;
        case Failure::CloseConnection: {
          auto body = std::make_shared<std::string>(wire(json{{"status", 0}}) + std::string(64, ' '));
          res.status = 200;
          res.set_content_provider(
              body->size(), "application/octet-stream",
              [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0) sink.write(body->data(), body->size() / 2);
                return false;  // cut the connection with half the body sent
              });
          return;
        }
      }
    }
    if (step) {
      reply(res, step->reply);
      return;
    }
    if (fixedReply) {
      reply(res, *fixedReply);
      return;
    }
    if (auto v = ruleReply(name, body)) {
      reply(res, *v);
      return;
    }
    if (auto v = roleGoodReply(name, body)) {
      reply(res, *v);
      return;
    }
    if (auto v = collectionStartReply(name, body)) {
      reply(res, *v);
      return;
    }
    if (fileNameFor(name) == "GetServerTimeStamp") {
      reply(res, json(now()));
      return;
    }
    if (auto v = loginReply(name, body)) {
      reply(res, *v);
      return;
    }
    if (auto v = developmentOff(name)) {
      reply(res, *v);
      return;
    }
    if (auto v = fixture(name, &body)) {
      if (fileNameFor(name) == "pass.PassComplete") {
        std::lock_guard lock(mutex);
        loadState();
        PlayerRules::follow(fileNameFor(name), *v, state);
      }
      reply(res, *v);
      return;
    }
    reply(res, json{{"status", 0}});
  }

  // Development requests (the player list and another player's state) are answered from their
  // files only by a world whose chain holds a file named "development"; any other world gives
  // them the answer of a name without a file.
  std::optional<json> developmentOff(const std::string& name) const {
    const std::string file = fileNameFor(name);
    if (file != "GetAllPlayerId" && file != "GetPlayerInfo") return std::nullopt;
    std::error_code ec;
    for (const auto& dir : worldChain())
      if (fs::is_regular_file(dir + "/development", ec)) return std::nullopt;
    return json{{"status", 0}};
  }

  // The server's clock in milliseconds since the epoch: the fixed time when one is set.
  // The server's clock: a fixed or stepped time when one is set, else the world's clock (its
  // login's `loginServerTime` advanced as the server runs), so the times and days a player meets
  // agree with the day the login gave.
  long long now() const { return clockFixed ? clockAt.load() : worldClockMs(); }
  void fixClock(std::optional<long long> ms) {
    if (ms) clockAt = *ms;
    clockFixed = ms.has_value();
  }

  // The player's state, read from the world's login reply on first use.
  void loadState() {
    if (state.loaded) return;
    state.loaded = true;
    const auto login = fixture("Login");
    state.player = login && login->is_object() ? *login : json::object();
    state.player.erase("status");
    state.daily = json::object();
    loadedLogin = state.player;
  }

  // The day's records the client starts afresh on a new day (its daily reset), and the day's
  // flags the server keeps in the login: on the first request of a day the server's player
  // starts that day the same way, and `onceDate` names the day.
  void rollDay(long long at) {
    json& p = state.player;
    if (!p.is_object()) return;
    const json& once = p.contains("onceDate") ? p["onceDate"] : json();
    const std::time_t t = static_cast<std::time_t>(at >= 0 ? at / 1000 : (at - 999) / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    const long long y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
    auto dateField = [&](const char* k) {
      return once.is_object() && once.contains(k) && once[k].is_number_integer() ? once[k].get<long long>() : -1;
    };
    if (dateField("year") == y && dateField("month") == m && dateField("day") == d) return;
    auto reset = [&](const char* key, json value) {
      if (p.contains(key)) p[key] = std::move(value);
    };
    reset("activePoint", 0);
    reset("dailyTaskRewardRecord", json::object());
    reset("dailyActiveRewardRecord", json::object());
    reset("freeEnergyRecord", json::array({false, false, false}));
    for (const char* k : {"refreshCommodityCount", "buyEnergyCount", "arenaFightCount", "refreshMallArenaCount",
                          "refreshMallBattleCount", "refreshMallColosseumCount", "refreshMallBossCount"})
      reset(k, 0);
    reset("freeGamblePremiumFlag", false);
    reset("freeGambleCoinFlag", false);
    reset("allTaskCounter", json::object());
    reset("taskHourCompleteFlag", json::object());
    reset("today7SighInFlag", 0);
    if (p.contains("dailySignReward") && p["dailySignReward"].is_object()) p["dailySignReward"]["isSign"] = 0;
    p["onceDate"] = json{{"day", d}, {"month", m}, {"year", y}};
  }

  // A later "Login" in the same run: the world's login reply with the server's player in place
  // (every value the server changed, the day's counts of the server's day, the heroes' affinity
  // points), so what the server decided shows after the client logs in again. A login that
  // resets the account starts the server's player again from the world's file.
  std::optional<json> loginReply(const std::string& name, const json& body) {
    if (fileNameFor(name) != "Login") return std::nullopt;
    auto file = fixture("Login", &body);
    if (!file || !file->is_object()) return file;
    const json& status = (*file)["status"];
    if (status.is_number() && status.get<double>() != 0) return file;
    std::lock_guard lock(mutex);
    if (body.is_object() && body.contains("reset") && body["reset"] == true) {
      state = PlayerState{};
      roleGoods.reset();
      return file;
    }
    if (!state.loaded && !roleGoods) return file;
    loadState();
    rollDay(now());
    json out = *file;
    for (const auto& [key, value] : state.player.items())
      if (!loadedLogin.contains(key) || loadedLogin[key] != value) out[key] = value;
    // The login's time is the server's clock now, so the client's day is the server's.
    out["loginServerTime"] = now();
    if (roleGoods && out["rolePokedex"].is_object())
      for (const auto& [id, good] : roleGoods->items())
        if (out["rolePokedex"].contains(id) && out["rolePokedex"][id].is_object()) out["rolePokedex"][id]["good"] = good;
    return out;
  }

  inline static const json kFirstOffer = {{"refresh", false}};

  // The requests the game's rules decide (PlayerRules): a world whose own file for the name
  // refuses it (a non-zero status) refuses; otherwise the rules check and change the player's
  // state and give the reply.
  std::optional<json> ruleReply(const std::string& name, const json& body) {
    const std::string file = fileNameFor(name);
    if (!PlayerRules::decides(file)) return std::nullopt;
    const auto given = fixture(file, &body);
    if (given && given->is_object() && given->value("status", 0) != 0) return given;
    const long long at = now();
    // A purchase before any goods request buys from the shop's first offer.
    const std::string goods = PlayerRules::goodsRequestOf(file);
    std::optional<json> offer;
    if (!goods.empty()) offer = fixture(goods, &kFirstOffer);
    // A defence reward is checked against the world's defence records.
    std::optional<json> records;
    if (file == "GetArenaDefSucReward") records = fixture("GetArenaDefRecords");
    // A bounty start is checked against the day's bounty slots.
    if (file == "TaskHourStart") records = fixture("TaskHourGet");
    std::lock_guard lock(mutex);
    loadState();
    rollDay(at);
    if (offer && offer->is_array() && !state.shops.contains(goods)) state.shops[goods] = *offer;
    if (file == "GetArenaDefSucReward") state.arena["defRecords"] = records && records->is_array() ? *records : json::array();
    if (file == "TaskHourStart") state.daily["TaskHourList"] = records && records->is_array() ? *records : json::array();
    return rules->answer(file, body, given ? *given : json(), state, at);
  }

  // A gift to a hero: "role.RoleGood" answers its file's `curGood` and `moreGoods` and, as
  // `good`, the hero's points (from the world's login `rolePokedex`) raised by both.
  std::optional<json> roleGoodReply(const std::string& name, const json& body) {
    if (name != "role.RoleGood") return std::nullopt;
    auto file = fixture(name);
    if (!file || !file->is_object() || file->value("status", 0) != 0) return file;
    std::lock_guard lock(mutex);
    if (!roleGoods) {
      roleGoods = json::object();
      const auto login = fixture("Login");
      if (login && login->is_object() && login->contains("rolePokedex") && (*login)["rolePokedex"].is_object())
        for (const auto& [id, rec] : (*login)["rolePokedex"].items())
          if (rec.is_object() && rec.contains("good") && rec["good"].is_number()) (*roleGoods)[id] = rec["good"];
    }
    const json id = body.is_object() && body.contains("roleId") ? body["roleId"] : json();
    const std::string key = id.is_string() ? id.get<std::string>() : id.is_number_integer() ? id.dump() : "";
    if (key.empty() || key.size() > 64) return json{{"status", 1}, {"message", "猎人不存在"}};
    // The gift given is one of the player's: refused when none is held, else one is used.
    if (body.contains("giftId")) {
      const json& g = body["giftId"];
      const std::string gift = g.is_string() ? g.get<std::string>() : g.is_number_integer() ? g.dump() : "";
      loadState();
      json& gifts = state.player["gift"];
      if (!gifts.is_object()) gifts = json::object();
      const long long held = gift.empty() || gift.size() > 16 || !gifts.contains(gift) || !gifts[gift].is_number()
                                 ? 0
                                 : gifts[gift].get<long long>();
      if (held < 1) return json{{"status", 1}, {"message", "礼物数量不足！"}};
      gifts[gift] = held - 1;
    }
    const double cur = (*file).value("curGood", 0.0), more = (*file).value("moreGoods", 0.0);
    const double good = roleGoods->value(key, 0.0) + cur + more;
    (*roleGoods)[key] = good;
    json out = *file;
    out["good"] = good == static_cast<double>(static_cast<long long>(good)) ? json(static_cast<long long>(good)) : json(good);
    return out;
  }

  // The world's clock in ms: its login's `loginServerTime` advanced by the time the server has
  // run; the machine's clock for a world whose login names no time.
  // The login's time is read once: a world's files do not change while it runs.
  long long worldClockMs() const {
    std::call_once(loginTimeRead, [this] {
      const auto login = fixture("Login", nullptr, false);
      if (login && login->is_object() && (*login)["loginServerTime"].is_number())
        loginTimeMs = static_cast<long long>((*login)["loginServerTime"].get<double>());
    });
    if (!loginTimeMs) return systemClockMs();
    const long long ran =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt).count();
    return *loginTimeMs + ran;
  }
  mutable std::once_flag loginTimeRead;
  mutable std::optional<long long> loginTimeMs;

  // A collection task's start: "TaskCollectionStart" {roleId, taskId} answers [the world's clock
  // in ms, the hero's capacity]. The world's clock is its login's `loginServerTime` advanced by
  // the time the server has run; the capacity is the file's `capacity` (100 without one).
  std::optional<json> collectionStartReply(const std::string& name, const json& body) {
    if (name != "TaskCollectionStart") return std::nullopt;
    auto given = [&](const char* k) {
      if (!body.is_object() || !body.contains(k)) return false;
      const json& v = body[k];
      return (v.is_number() && v.get<double>() > 0) || (v.is_string() && !v.get<std::string>().empty());
    };
    if (!given("roleId") || !given("taskId")) return json{{"status", 1}, {"message", "采集任务参数错误"}};
    auto file = fixture(name);
    if (file && file->is_object() && file->value("status", 0) != 0) return file;
    const long long clock = now();
    json capacity = 100;
    if (file && file->is_object() && file->contains("capacity") && (*file)["capacity"].is_number())
      capacity = (*file)["capacity"];
    return json::array({clock, capacity});
  }

  void serveUpdate(const httplib::Request& req, httplib::Response& res) const {
    const std::string file = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
    std::string folder = world + "/updates";
    std::error_code fec;
    for (const auto& dir : worldChain()) {
      if (!file.empty() && Files::isInside(file, dir + "/updates") &&
          fs::is_regular_file(dir + "/updates/" + file, fec)) {
        folder = dir + "/updates";
        break;
      }
    }
    if (file.empty() || !Files::isInside(file, folder)) {
      res.status = 404;
      return;
    }
    auto data = Files::instance().tryRead(folder + "/" + file);
    std::error_code ec;
    if (!data || !fs::is_regular_file(folder + "/" + file, ec)) {
      res.status = 404;
      return;
    }
    res.status = 200;
    res.set_content(*data, "application/zip");
  }
};

LocalServer::LocalServer(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->opt = std::move(options);
  impl_->world = impl_->opt.worldDir.empty() ? defaultWorldDir() : impl_->opt.worldDir;
  while (impl_->world.size() > 1 && impl_->world.back() == '/') impl_->world.pop_back();
  impl_->rules = std::make_unique<PlayerRules>(impl_->opt.confDir.empty() ? defaultConfDir() : impl_->opt.confDir);
  impl_->fixClock(impl_->opt.clockMs);
}

LocalServer::~LocalServer() { stop(); }

bool LocalServer::start() {
  Impl& d = *impl_;
  if (d.running) return true;
  d.error.clear();
  d.startedAt = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(d.mutex);
    d.stopping = false;
  }
  std::vector<int> want(kChannelCount + 1, 0);
  if (d.opt.ports) {
    for (std::size_t i = 0; i < want.size() && i < d.opt.ports->size(); ++i) want[i] = (*d.opt.ports)[i];
  } else if (d.opt.portBase > 0) {
    for (int i = 0; i <= kChannelCount; ++i) want[i] = d.opt.portBase + i;
  }
  for (int i = 0; i < kChannelCount; ++i) {
    auto srv = std::make_unique<httplib::Server>();
    srv->set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which lets a second server share a busy
    // port silently; address reuse alone still fails on a port that is in use.
    srv->set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    srv->set_payload_max_length(d.opt.maxBodyBytes);
    srv->set_read_timeout(10, 0);
    // stop() waits for idle keep-alive connections to time out: keep that wait short.
    srv->set_keep_alive_timeout(1);
    srv->set_write_timeout(10, 0);
    const auto ch = static_cast<Channel>(i);
    srv->Post(R"(/[^/]*)", [this, ch](const httplib::Request& req, httplib::Response& res) {
      impl_->handle(ch, req, res);
    });
    if (ch == Channel::LoadBalance) {
      srv->Get(R"(/updates/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        impl_->serveUpdate(req, res);
      });
    }
    int port = want[i];
    if (port == 0) {
      port = srv->bind_to_any_port("127.0.0.1");
    } else if (!srv->bind_to_port("127.0.0.1", port)) {
      port = -1;
    }
    if (port <= 0) {
      d.error = std::string("cannot listen for the ") + channelName(ch) + " channel on port " +
                std::to_string(want[i]);
      d.servers[i] = std::move(srv);
      stop();
      return false;
    }
    d.ports[i] = port;
    d.servers[i] = std::move(srv);
  }
  if (!d.ws.setTls(d.opt.wsCertFile, d.opt.wsKeyFile, &d.error)) {
    stop();
    return false;
  }
  const int wsPort = d.ws.start(want[kWsSlot], &d.error);
  if (wsPort < 0) {
    stop();
    return false;
  }
  d.ports[kWsSlot] = wsPort;
  for (int i = 0; i < kChannelCount; ++i) {
    httplib::Server* srv = d.servers[i].get();
    d.threads[i] = std::thread([srv] { srv->listen_after_bind(); });
  }
  for (auto& s : d.servers) {
    while (!s->is_running()) std::this_thread::yield();
  }
  d.running = true;
  return true;
}

void LocalServer::stop() {
  Impl& d = *impl_;
  {
    std::lock_guard lock(d.mutex);
    d.stopping = true;
  }
  d.cv.notify_all();
  for (int i = 0; i < kChannelCount; ++i) {
    if (d.servers[i]) d.servers[i]->stop();
  }
  for (auto& t : d.threads) {
    if (t.joinable()) t.join();
  }
  for (auto& s : d.servers) s.reset();
  d.ws.stop();
  d.running = false;
}

bool LocalServer::running() const { return impl_->running; }
const std::string& LocalServer::error() const { return impl_->error; }
int LocalServer::port(Channel c) const { return impl_->ports[static_cast<int>(c)]; }
int LocalServer::wsPort() const { return impl_->ports[kWsSlot]; }
std::string LocalServer::baseUrl(Channel c) const { return impl_->base(port(c)); }
std::string LocalServer::wsUrl() const {
  return std::string(impl_->ws.tls() ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(wsPort()) + "/websocket";
}
std::string LocalServer::updateBaseUrl() const { return baseUrl(Channel::LoadBalance) + "updates/"; }

void LocalServer::setReply(const std::string& name, json reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->fixed[name] = std::move(reply);
}

void LocalServer::queueReply(const std::string& name, json reply, int times) {
  if (times <= 0) return;
  std::lock_guard lock(impl_->mutex);
  impl_->queued[name].push_back(Step{Step::Reply, std::move(reply), Failure::Http500, times});
}

void LocalServer::refuse(const std::string& name, int status, const std::string& message, int times) {
  if (times <= 0) return;
  std::lock_guard lock(impl_->mutex);
  impl_->queued[name].push_back(
      Step{Step::Refuse, json{{"status", status}, {"message", message}}, Failure::Http500, times});
}

void LocalServer::fail(const std::string& name, Failure how, int times) {
  if (times <= 0) return;
  std::lock_guard lock(impl_->mutex);
  impl_->queued[name].push_back(Step{Step::Fail, nullptr, how, times});
}

void LocalServer::setClock(std::optional<long long> ms) { impl_->fixClock(ms); }

void LocalServer::advanceClock(long long ms) { impl_->fixClock(impl_->now() + ms); }

long long LocalServer::clockMs() const { return impl_->now(); }

json LocalServer::player() const {
  std::lock_guard lock(impl_->mutex);
  impl_->loadState();
  return impl_->state.player;
}

void LocalServer::setPlayer(json login) {
  std::lock_guard lock(impl_->mutex);
  impl_->state.loaded = true;
  impl_->state.player = login.is_object() ? std::move(login) : json::object();
  impl_->state.player.erase("status");
  impl_->state.daily = json::object();
  const auto file = impl_->fixture("Login");
  impl_->loadedLogin = file && file->is_object() ? *file : json::object();
  impl_->loadedLogin.erase("status");
}

void LocalServer::setTable(const std::string& name, json rows) {
  std::lock_guard lock(impl_->mutex);
  impl_->rules->setTable(name, std::move(rows));
}

void LocalServer::clearScripts() {
  std::lock_guard lock(impl_->mutex);
  impl_->queued.clear();
  impl_->fixed.clear();
}

std::vector<Recorded> LocalServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

std::vector<Recorded> LocalServer::requests(const std::string& name) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Recorded> out;
  for (const auto& r : impl_->log) {
    if (r.name == name) out.push_back(r);
  }
  return out;
}

void LocalServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

bool LocalServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->cv.wait_for(lock, timeout, [&] { return impl_->log.size() >= count; });
}

bool LocalServer::validatorConnected() const { return impl_->ws.connected(); }
bool LocalServer::sendToValidator(const std::string& text) { return impl_->ws.send(text); }
bool LocalServer::sendValidation(const json& request) { return impl_->ws.send(request.dump()); }
std::vector<std::string> LocalServer::validatorMessages() const { return impl_->ws.received(); }
std::size_t LocalServer::validatorMessageCount() const { return impl_->ws.receivedCount(); }
std::string LocalServer::validatorMessage(std::size_t i) const { return impl_->ws.receivedAt(i); }
void LocalServer::setValidatorEcho(bool on) { impl_->ws.setEcho(on); }
void LocalServer::closeValidator() { impl_->ws.closeSession(); }
int LocalServer::validatorSessions() const { return impl_->ws.sessions(); }
std::string LocalServer::validatorAuthorization() const { return impl_->ws.lastAuthorization(); }

std::optional<json> LocalServer::fixtureReply(const std::string& name) const {
  return impl_->fixture(name);
}

// --- --validations FILE --------------------------------------------------------------------

ValidationFeeder::ValidationFeeder(const std::string& fileText) {
  std::size_t at = 0;
  int number = 0;
  while (at <= fileText.size()) {
    std::size_t end = fileText.find('\n', at);
    if (end == std::string::npos) end = fileText.size();
    std::string line = fileText.substr(at, end - at);
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) {
      std::string hash;
      const json v = json::parse(line, nullptr, false);
      if (v.is_object()) {
        auto h = v.find("gameClientHash");
        if (h != v.end()) hash = h->is_string() ? h->get<std::string>() : h->dump();
      }
      lines_.push_back(Line{number, line, hash});
    }
    at = end + 1;
  }
}

std::optional<ValidationFeeder> ValidationFeeder::fromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ValidationFeeder(text);
}

std::vector<std::string> ValidationFeeder::poll(LocalServer& server) {
  std::vector<std::string> out;
  const int sessions = server.validatorSessions();
  // Lines still waiting when their session ended lost their answer.
  auto lose = [&] {
    for (const Line& line : waiting_) {
      ++lost_;
      out.push_back("line " + std::to_string(line.number) + ": lost (the link closed before its answer)");
    }
    waiting_.clear();
  };
  const bool connected = server.validatorConnected();
  const std::vector<std::string> answers = server.validatorMessages();
  for (; answersSeen_ < answers.size(); ++answersSeen_) {
    const std::string& answer = answers[answersSeen_];
    const std::size_t colon = answer.rfind(':');
    const std::string hash = colon == std::string::npos ? answer : answer.substr(0, colon);
    std::string number = "?";
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      if (it->hash == hash) {
        number = std::to_string(it->number);
        // Answers come in the order of the lines: one sent before it and still waiting was
        // refused.
        for (auto before = waiting_.begin(); before != it; ++before) {
          ++refused_;
          out.push_back("line " + std::to_string(before->number) + ": refused (no answer; line " + number +
                        " was answered after it)");
        }
        waiting_.erase(waiting_.begin(), it + 1);
        break;
      }
    }
    out.push_back("line " + number + ": " + answer);
  }
  if (!connected && !waiting_.empty() && sessions == sessionsSeen_) lose();
  if (sessions > sessionsSeen_ && connected) {
    lose();
    sessionsSeen_ = sessions;
    for (const Line& line : lines_) {
      if (server.sendToValidator(line.text)) waiting_.push_back(line);
    }
  }
  return out;
}

std::string ValidationFeeder::summary() const {
  return "answered " + std::to_string(answered()) + ", refused " + std::to_string(refused_) + ", lost " +
         std::to_string(lost_) + ", waiting " + std::to_string(waiting_.size());
}

}  // namespace tw::localserver
