/*
 * Keeps the manor's figures in a JSON record owned elsewhere and drives the countdown that polls
 * the server. Reads go through resourceOf, which gives 0 for anything absent or malformed and
 * leaves the record alone; writes go through resource(), which creates the missing objects. Each
 * tick lowers the countdown and, at 0, restarts it and calls poll(), which passes a usable reply
 * to the listener without storing it. The record changes only when takeStocks, takeRecord or
 * another writing method is called.
 */
#include "heroes/farm_model.h"

#include <cmath>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "platform/scene/director.h"
#include "platform/ui/text.h"

using nlohmann::json;

namespace {

// The same name serves two shapes: in the record "resource3" is an object, in a stock reply it is
// a plain number.
std::string key(int k) { return "resource" + std::to_string(k); }

bool validResource(int k) { return k >= 1 && k <= FarmModel::kResourceCount; }

}  // namespace

// Only a reference is kept, so the record must outlive the model; replacing a non-object with {}
// changes the caller's own value.
FarmModel::FarmModel(json& record) : resourceFarm(record) {
  if (!resourceFarm.is_object()) resourceFarm = json::object();
}

FarmModel::~FarmModel() {
  if (FarmScheduler) tw::Director::getInstance()->getScheduler().unschedule(FarmScheduler);
}

std::shared_ptr<FarmModel> FarmModel::create(json& record) {
  auto m = std::make_shared<FarmModel>(record);
  // Can't move into the constructor: weak_from_this() is empty until the shared_ptr exists, and
  // the timer would then never reach the model.
  m->startListen();
  return m;
}

void FarmModel::startListen(Listener listener, tw::ui::Text* label) {
  if (listener) listen = std::move(listener);
  if (label) label_ = label->weak_from_this();
  // With polling off, the listener and label are still stored, but no timer runs. A set handle
  // prevents a second timer, which would make the countdown run at double speed.
  if (!ISUSE_FARM || FarmScheduler) return;
  std::weak_ptr<FarmModel> weak = weak_from_this();
  FarmScheduler = tw::Director::getInstance()->getScheduler().schedule(
      [weak](float) {
        if (auto self = weak.lock()) self->tick();
      },
      this, 1.0f);
}

void FarmModel::clearProgressBar() { label_.reset(); }

void FarmModel::clearListen() { listen = nullptr; }

void FarmModel::stopListen() {
  if (FarmScheduler) tw::Director::getInstance()->getScheduler().unschedule(FarmScheduler);
}

tw::ui::Text* FarmModel::progressLabel() const {
  auto node = label_.lock();
  return node ? dynamic_cast<tw::ui::Text*>(node.get()) : nullptr;
}

std::string FarmModel::countdownText(int seconds) {
  return (seconds < 10 ? "00:0" : "00:") + std::to_string(seconds);
}

// From 2, the first tick shows "00:01"; the second shows "00:00", sets the counter back to 2 and
// polls. The countdown keeps running without a label or listener.
void FarmModel::tick() {
  --secendDown;
  if (auto* label = progressLabel()) label->setString(countdownText(secendDown));
  if (secendDown > 0) return;
  secendDown = kPollSeconds;
  poll();
}

void FarmModel::poll() {
  // A poll is sent only while a screen listens (the manor screen sends its changes itself
  // when it closes), and one at a time: while one waits for its answer, a due poll is
  // skipped (the next one carries the counts of its own moment anyway).
  if (!listen || pollOut_) return;
  pollOut_ = true;
  const auto n = farmerCounts();
  std::weak_ptr<FarmModel> weak = weak_from_this();
  netRequest_PollResource(n[0], n[1], n[2], n[3], n[4], n[5], [weak](const json& reply, bool ok) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared on failure too; otherwise one lost answer would end polling for good.
    self->pollOut_ = false;
    if (!ok || !reply.is_object() || !reply.contains("resource1")) return;
    if (self->listen) {
      auto listener = self->listen;  // a listener may replace itself
      listener(reply);
    }
  });
}

json& FarmModel::resource(int k) {
  json& all = jf::slot(resourceFarm, "resource", json::object());
  // An invalid k falls back to resource 1, so callers that write check k first or loop over 1..6.
  return jf::slot(all, key(validResource(k) ? k : 1).c_str(), json::object());
}

namespace {

// Looks up without creating anything, which lets the const getters share it. The pointer leads
// into the record, so use it before the record is changed.
const json* resourceOf(const json& farm, int k) {
  if (!validResource(k) || !farm.is_object()) return nullptr;
  auto all = farm.find("resource");
  if (all == farm.end() || !all->is_object()) return nullptr;
  auto r = all->find(key(k));
  return r == all->end() || !r->is_object() ? nullptr : &*r;
}

long long wholeOf(const json* record, const char* field) { return record ? jf::wholeAt(*record, field) : 0; }

}  // namespace

long long FarmModel::farmerNum(int k) const { return wholeOf(resourceOf(resourceFarm, k), "farmerNum"); }
long long FarmModel::storage(int k) const { return wholeOf(resourceOf(resourceFarm, k), "storage"); }
long long FarmModel::maxStorage(int k) const { return wholeOf(resourceOf(resourceFarm, k), "maxStorage"); }

double FarmModel::foodConsume(int k) const {
  const json* r = resourceOf(resourceFarm, k);
  if (!r) return 0;
  auto it = r->find("foodConsume");
  if (it == r->end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // A NaN or infinite rate would spoil the whole food balance, so it counts as 0.
  return std::isfinite(v) ? v : 0;
}

long long FarmModel::unusedFarmerNum() const { return jf::wholeAt(resourceFarm, "unusedFarmerNum"); }
long long FarmModel::totalFarmerNum() const { return jf::wholeAt(resourceFarm, "totalFarmerNum"); }
long long FarmModel::callTime() const { return jf::wholeAt(resourceFarm, "callTime"); }

std::array<long long, FarmModel::kResourceCount> FarmModel::farmerCounts() const {
  std::array<long long, kResourceCount> out{};
  for (int k = 1; k <= kResourceCount; ++k) out[static_cast<std::size_t>(k - 1)] = farmerNum(k);
  return out;
}

// With 10 farmers on resource 1 and 3 on resource 2 at a foodConsume of 2, the balance is 10 - 3 *
// 2 = 4; with 6 on resource 2 it is -2.
double FarmModel::foodBalance() const {
  double balance = static_cast<double>(farmerNum(1));
  for (int k = 2; k <= kResourceCount; ++k) balance -= static_cast<double>(farmerNum(k)) * foodConsume(k);
  return balance;
}

bool FarmModel::assignFarmer(int k) {
  if (!validResource(k) || unusedFarmerNum() <= 0) return false;
  // Both counts change together, so idle plus assigned farmers stay the same and totalFarmerNum
  // needs no update.
  resourceFarm["unusedFarmerNum"] = unusedFarmerNum() - 1;
  resource(k)["farmerNum"] = farmerNum(k) + 1;
  return true;
}

bool FarmModel::takeBackFarmer(int k) {
  if (!validResource(k) || farmerNum(k) < 1) return false;
  resourceFarm["unusedFarmerNum"] = unusedFarmerNum() + 1;
  resource(k)["farmerNum"] = farmerNum(k) - 1;
  return true;
}

std::vector<int> FarmModel::takeStocks(const json& reply) {
  std::vector<int> changed;
  if (!reply.is_object()) return changed;
  for (int k = 1; k <= kResourceCount; ++k) {
    auto it = reply.find(key(k));
    if (it == reply.end() || !it->is_number()) continue;
    resource(k)["storage"] = jf::whole(*it);
    // Lists the resources the reply carried, even where the stock came out the same.
    changed.push_back(k);
  }
  return changed;
}

bool FarmModel::takeRecord(const json& reply) {
  if (!reply.is_object()) return false;
  auto rec = reply.find("resourceFarm");
  if (rec == reply.end() || !rec->is_object()) return false;
  // Only numbers are copied here, so the nested "resource" object can't replace the whole local
  // one; it is merged field by field below, and fields the reply omits keep their values.
  for (const auto& [k, v] : rec->items())
    if (v.is_number()) resourceFarm[k] = v;
  auto res = rec->find("resource");
  if (res != rec->end() && res->is_object()) {
    for (int k = 1; k <= kResourceCount; ++k) {
      auto one = res->find(key(k));
      if (one == res->end() || !one->is_object()) continue;
      for (const auto& [f, v] : one->items())
        if (v.is_number()) resource(k)[f] = v;
    }
  }
  return true;
}

void FarmModel::takeCoin(const json& reply) {
  if (!reply.is_object()) return;
  auto coin = reply.find("coin");
  auto p = GameData::getInstance().getPlayer();
  if (!p || coin == reply.end() || !coin->is_number() || jf::whole(*coin) < 0) return;
  const long long now = jf::whole(*coin);
  // The player model is moved by a difference: holding 500 with a reply of 380 calls useCoin(120).
  // An equal count calls neither method, and a negative one is ignored above.
  if (now > p->coin) p->addCoin(now - p->coin);
  else if (now < p->coin) p->useCoin(p->coin - now);
}

void FarmModel::addRecruit() {
  resourceFarm["callTime"] = callTime() + 1;
  resourceFarm["unusedFarmerNum"] = unusedFarmerNum() + 5;
  resourceFarm["totalFarmerNum"] = totalFarmerNum() + 5;
}
