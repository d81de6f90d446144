// Applies the small outcomes of map events that the server decides (a card gained or lost, one
// hp gained or lost, knowledge points, a card shown) to the run and hands back the pop-up that
// announces them. One model per player, from the data root. The pop-up and the toast come from
// the presenter the map scene hands it, so the model draws nothing itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace tw {
class Node;
}

class InteractiveEffectModel {
 public:
  using json = nlohmann::json;
  /// Makes the outcome pop-up: (map point type, outcome code, tip, card record {sid, data} or
  /// null, item record {value} or {}).
  using PopupFactory = std::function<std::shared_ptr<tw::Node>(int pointType, const std::string& code,
                                                               const std::string& tip, const json& card,
                                                               const json& item)>;
  using Toast = std::function<void(const std::string& text)>;
  /// What triggerEffect hands its caller: the pop-up, or null (no presenter, or code "3"
  /// without a card).
  using Callback = std::function<void(std::shared_ptr<tw::Node> popup)>;

  static std::shared_ptr<InteractiveEffectModel> create() { return std::make_shared<InteractiveEffectModel>(); }
  InteractiveEffectModel();

  /// The outcome codes by constant name ("RIDDLE_ANSWER_WRONG" "0" ... "SHOW_ONE_CARD" "99").
  std::map<std::string, std::string> INTERACTIVE_EFFECT_TYPE;

  /// The default tip of a code ("" for none).
  static std::string defaultTip(const std::string& code);

  /// Applies the outcome (codes are compared as texts; a number matches none) to the run's
  /// squad and card model; with a callback, calls it with the pop-up of the presenter. Code "7"
  /// credits its value as knowledge points here, once; the pop-up only shows them.
  void triggerEffect(int pointType, const json& outcome, const Callback& callback = {});

  /// The presenter the map scene hands the model.
  PopupFactory popupFactory;
  Toast toast;
};
