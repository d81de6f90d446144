/*
 * Holds the agent's plug-ins in two sets: the register calls fill a pending set, and
 * loadAllPlugins() copies it into the live set that the getters return. A plug-in registered after
 * loading therefore stays invisible until the next load. When no user plug-in is registered, a
 * configured login result creates a local one.
 */
#include "core/sdk_framework.h"

#include <utility>

#include "platform/scene/director.h"

namespace sdk {
namespace {

// The one plug-in the framework makes by itself: a channel account named by the settings.
// Its results come one frame later, on the main thread, like a real channel's.
class LocalUserPlugin : public UserPlugin, public std::enable_shared_from_this<LocalUserPlugin> {
 public:
  explicit LocalUserPlugin(std::string result) : result_(std::move(result)) {}
  void login() override {
    // isLogined() stays false until the posted result is delivered.
    deliver(UserActionResultCode::kLoginSuccess, result_, true);
  }
  bool isLogined() const override { return logined_; }
  std::string getUserID() const override {
    const auto at = result_.find('@');
    // "42@tok@img" gives "42"; without an "@", find() returns npos and substr() takes the whole
    // text.
    return logined_ ? result_.substr(0, at) : std::string();
  }
  bool isFunctionSupported(const std::string& name) const override {
    return name == "logout" || name == "exit";
  }
  void callFuncWithParam(const std::string& name, const Params&) override {
    if (name == "logout") deliver(UserActionResultCode::kLogoutSuccess, "", false);
    if (name == "exit") deliver(UserActionResultCode::kExitPage, "", logined_);
  }

 private:
  void deliver(UserActionResultCode code, std::string message, bool logined) {
    // The weak pointer drops the result if the plug-in is destroyed before the posted call runs.
    // weak_from_this() needs a shared_ptr owner, which make_shared in loadAllPlugins() provides.
    std::weak_ptr<LocalUserPlugin> weak = weak_from_this();
    tw::Director::getInstance()->post([weak, code, message = std::move(message), logined] {
      if (auto self = weak.lock()) {
        // Set before report() so that a listener asking isLogined() sees the new state.
        self->logined_ = logined;
        self->report(code, message);
      }
    });
  }
  std::string result_;
  bool logined_ = false;
};

}  // namespace

AgentManager& AgentManager::getInstance() {
  static AgentManager agent;
  return agent;
}

void AgentManager::init(const AgentConfig& config) {
  config_ = config;
  initialised_ = true;
}

void AgentManager::loadAllPlugins() {
  user_ = pendingUser_;
  // A registered user plug-in takes precedence over the configured account.
  if (!user_ && !config_.loginResult.empty()) {
    user_ = std::make_shared<LocalUserPlugin>(config_.loginResult);
  }
  pay_ = pendingPay_;
  share_ = pendingShare_;
}

void AgentManager::unloadAllPlugins() {
  user_.reset();
  // The pending set is emptied too; otherwise the next load would bring the old plug-ins back.
  pendingUser_.reset();
  pay_.clear();
  pendingPay_.clear();
  share_.reset();
  pendingShare_.reset();
  config_ = {};
  initialised_ = false;
  analytics_ = false;
}

void AgentManager::registerUserPlugin(std::shared_ptr<UserPlugin> plugin) {
  pendingUser_ = std::move(plugin);
}

void AgentManager::registerPaymentPlugin(const std::string& key,
                                         std::shared_ptr<PaymentPlugin> plugin) {
  // A null plug-in is ignored, and a repeated key replaces the earlier entry.
  if (plugin) pendingPay_[key] = std::move(plugin);
}

void AgentManager::registerSharePlugin(std::shared_ptr<SharePlugin> plugin) {
  pendingShare_ = std::move(plugin);
}

}  // namespace sdk
