// The zone choice pop-up: zones in tabs of ten (newest group first), two last-played panels,
// a grid of the chosen tab's zones. Hands the chosen record (or null on close) to its opener.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

/// Zone-number ranges of the tabs, tab 1 first: for 47 zones (41,47), (31,40), ... (1,10).
std::vector<std::pair<int, int>> serverTabRanges(int zoneCount, int perTab = 10);
/// Positions in `partitionBriefs` of the records on the two played panels.
std::vector<size_t> pickPlayedRecords(const nlohmann::json& partitionBriefs);
/// State mark of a zone by its registered count (maintenance, smooth, crowded).
const char* serverStateMark(double registeredNum);
/// New while now (seconds) is not later than the opening (milliseconds, floored) + 7 days.
bool isNewServer(double openTimeStampMs, long long nowSeconds);

class ServerList : public tw::ui::Layout {
 public:
  static constexpr int kPerTab = 10;
  /// `callback` gets the chosen zone or played record, or null when closed by its button.
  using Callback = std::function<void(const nlohmann::json* record)>;
  static std::shared_ptr<ServerList> create(std::shared_ptr<nlohmann::json> reply, Callback callback);
  /// Clock of the new mark (seconds); replaceable for tests.
  static void setClock(std::function<long long()> clock);

  /// Shows the zones of tab `tab` (from 1) in the grid and highlights that tab.
  void showTab(size_t tab);
  size_t tabCount() const { return tabs_.size(); }
  tw::ui::Widget* tabWidget(size_t tab) const { return tab >= 1 && tab <= tabs_.size() ? tabs_[tab - 1].get() : nullptr; }
  const std::vector<std::pair<int, int>>& tabRanges() const { return ranges_; }
  tw::ui::Widget* grid() const;
  tw::ui::Widget* playedPanel(int i) const { return i == 1 ? panel1_ : panel2_; }

 private:
  void choose(const nlohmann::json* record);
  std::shared_ptr<nlohmann::json> reply_;
  Callback callback_;
  std::shared_ptr<tw::ui::Widget> layout_;
  std::vector<std::shared_ptr<tw::ui::Widget>> tabs_;
  std::vector<std::pair<int, int>> ranges_;
  tw::ui::Widget *panel1_ = nullptr, *panel2_ = nullptr, *gridHolder_ = nullptr;
  bool chosen_ = false;
};
