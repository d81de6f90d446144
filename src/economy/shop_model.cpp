/*
 * Runs a countdown that ticks once a second and wraps around, shows it on a bar and a label, and
 * passes wild shop requests on to the network. create() starts the timer at once; later
 * startListen() calls only exchange the listener or widgets, since a set ShopScheduler prevents a
 * second timer. Network failures are dropped, so callbacks run only on success.
 */
#include "economy/shop_model.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "economy/time_common.h"
#include "platform/scene/director.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"

using json = nlohmann::json;

std::shared_ptr<ShopModel> ShopModel::create() {
  auto m = std::make_shared<ShopModel>();
  m->startListen();
  return m;
}

ShopModel::ShopModel() : goods(json::object()) {
  for (const char* id : {"40001", "40099", "42001", "42002", "42003", "42010", "42018", "44002", "45002"})
    goods[id] = json{{"isBuy", false}};
}

ShopModel::~ShopModel() {
  if (ShopScheduler) tw::Director::getInstance()->getScheduler().unschedule(ShopScheduler);
}

void ShopModel::startListen(std::optional<Listener> listener, const std::shared_ptr<tw::ui::ProgressTimer>& progressBar,
                            const std::shared_ptr<tw::ui::Text>& label) {
  // Arguments left empty keep what was set before, so a caller can replace just one of the three.
  if (listener) listen = std::move(listener);
  if (progressBar) ProgressBar = progressBar;
  if (label) lbl_progress = label;
  if (!ISUSE_SHOP || ShopScheduler) return;
  std::weak_ptr<ShopModel> weak = weak_from_this();
  // A model not owned by a shared_ptr has no weak reference to lock, so the timer uses the plain
  // pointer. That relies on the destructor unscheduling it.
  const bool shared = !weak.expired();
  ShopModel* self = this;
  ShopScheduler = tw::Director::getInstance()->getScheduler().schedule(
      [weak, shared, self](float) {
        if (!shared) {
          self->tick();
        } else if (auto m = weak.lock()) {
          m->tick();
        }
      },
      this, 1.0f);
}

void ShopModel::stopListen() {
  if (ShopScheduler) tw::Director::getInstance()->getScheduler().unschedule(ShopScheduler);
}

void ShopModel::clearProgressBar() {
  ProgressBar.reset();
  lbl_progress.reset();
}

void ShopModel::tick() {
  --secendDown;
  // The widgets are held weakly and skipped once gone. The formatter takes milliseconds, hence the
  // factor of 1000.
  if (auto label = lbl_progress.lock()) label->setString(TimeCommon::remainTimeToStringHHMMSS(double(secendDown) * 1000));
  if (auto bar = ProgressBar.lock())
    bar->setPercentage(static_cast<float>(double(secendDown) / double(AllSecendDown) * 100.0));
  // The wrap comes after drawing, so 0 is shown for one tick before the next cycle begins.
  if (secendDown <= 0) secendDown = kCycleSeconds;
}

void ShopModel::getWildShopGoodsList(const json& shopLevel, std::function<void(const json&)> callback,
                                     const json& version) {
  netRequest_GetWildShop(shopLevel, version, [callback = std::move(callback)](const json& reply, bool ok) {
    if (!ok) return;
    // The reply is read-only, so the purchase counter is added to a copy, whether the goods come
    // as a list or keyed by id.
    json copy = reply;
    if (copy.is_array()) {
      for (json& g : copy) {
        if (!g.is_object()) break;
        g["buytimes"] = 0;
      }
    } else if (copy.is_object()) {
      for (auto it = copy.begin(); it != copy.end(); ++it)
        if (it.value().is_object()) it.value()["buytimes"] = 0;
    }
    if (callback) callback(copy);
  });
}

void ShopModel::buyGoodsFromWildShop(const json& shopLevel, std::function<void(const json&)> callback,
                                     const json& goodsId, const json& version) {
  netRequest_WildShopPay(shopLevel, goodsId, version, [callback = std::move(callback)](const json& reply, bool ok) {
    if (ok && callback) callback(reply);
  });
}
