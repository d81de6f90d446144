// The manor: six resources worked by farmers, each kept in a storehouse of limited capacity,
// over the login reply's `resourceFarm` (the record itself, shared with the player model).
// While ISUSE_FARM is on, a one-second timer counts down and every 2 seconds, while the manor
// screen listens, polls the server with the six farmer counts ("manor.GetResource"), handing
// the reply to the screen's listener; a poll waiting for its answer makes the next one skip.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/scheduler.h"

namespace tw {
class Node;
namespace ui {
class Text;
}
}  // namespace tw

class FarmModel : public std::enable_shared_from_this<FarmModel> {
 public:
  static constexpr int kResourceCount = 6;
  static constexpr int kPollSeconds = 2;
  /// Resource k's item id in item tables: 51000 + k.
  static constexpr int kResourceItemBase = 51000;
  using Listener = std::function<void(const nlohmann::json& reply)>;

  /// Over the reply's record (kept itself; made {} when not an object). Starts nothing.
  explicit FarmModel(nlohmann::json& resourceFarm);
  ~FarmModel();
  FarmModel(const FarmModel&) = delete;
  FarmModel& operator=(const FarmModel&) = delete;
  /// Makes the model and calls startListen(), so the timer starts at once when polling is on.
  static std::shared_ptr<FarmModel> create(nlohmann::json& resourceFarm);

  /// Stores the listener and the label, each only when given; then starts the one-second
  /// timer when ISUSE_FARM is on and no timer was ever started on this model.
  void startListen(Listener listener = {}, tw::ui::Text* label = nullptr);
  /// Forgets the countdown label: later ticks update no label.
  void clearProgressBar();
  /// Forgets the listener (the manor screen does it when it closes).
  void clearListen();
  /// Cancels the timer; the handle stays set, so a later startListen polls no more.
  void stopListen();

  /// Resource k's record (1..6), made {} when absent or malformed.
  nlohmann::json& resource(int k);
  long long farmerNum(int k) const;
  long long storage(int k) const;
  long long maxStorage(int k) const;
  double foodConsume(int k) const;
  long long unusedFarmerNum() const;
  long long totalFarmerNum() const;
  long long callTime() const;
  /// The six farmer counts, as the poll sends them.
  std::array<long long, kResourceCount> farmerCounts() const;
  /// Food balance: resource 1's farmers minus, for resources 2..6, farmers x foodConsume.
  double foodBalance() const;
  /// Moves one idle farmer onto resource k; false (and no change) with no idle farmer.
  bool assignFarmer(int k);
  /// Takes one farmer of resource k back; false (and no change) when it has none.
  bool takeBackFarmer(int k);
  /// Copies `resource1`..`resource6` of a reply (those that are numbers) into the stocks;
  /// returns the resource numbers changed.
  std::vector<int> takeStocks(const nlohmann::json& reply);
  /// Mirrors a reply's `resourceFarm` (the login reply's form: its own numbers and, under
  /// `resource`, each resource's numbers; only the entries present) into the manor record.
  /// Returns whether the reply carried one.
  bool takeRecord(const nlohmann::json& reply);
  /// Mirrors a reply's `coin` (the player's new coin count) into the player model.
  static void takeCoin(const nlohmann::json& reply);
  /// One accepted recruit: callTime + 1, idle and total farmers + 5 each.
  void addRecruit();
  /// Countdown text of `seconds`: "00:0N" below 10, else "00:N".
  static std::string countdownText(int seconds);

  nlohmann::json& resourceFarm;
  Listener listen;
  int secendDown = kPollSeconds;
  tw::TimerHandle FarmScheduler = 0;
  /// A poll has been sent and not yet answered: the next due poll is skipped.
  bool pollOut() const { return pollOut_; }
  tw::ui::Text* progressLabel() const;

  /// One tick of the timer (public for the tests that drive it without the clock).
  void tick();

 private:
  void poll();

  std::weak_ptr<tw::Node> label_;
  bool pollOut_ = false;
};
