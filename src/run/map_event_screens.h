// Plain stand-ins of the event screens and the outcome pop-up that the map opens, until the
// map-run screens bring their own: each shows what the map hands it (ids, ordinal, offers) and
// runs the map's callback on its confirm button "btn_confirm"; the back button "btn_back"
// closes without it. None of them sends a request of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Button;
class Text;
}  // namespace tw::ui

/// Base of the stand-ins: a full-screen page with a title, lines of text, "btn_confirm" and
/// "btn_back". Texts are shown as plain text.
class MapEventScreen : public tw::Layer {
 public:
  /// The lines shown (tests read them).
  std::vector<std::string> lines;
  tw::ui::Button* confirmButton = nullptr;
  tw::ui::Button* backButton = nullptr;
  /// Runs the screen's confirm (the map's callback) and closes.
  virtual void confirm();
  /// Closes without the callback.
  void back();

 protected:
  void build(const std::string& name, const std::string& title, std::vector<std::string> shown,
             bool withBack = true);
  std::function<void()> onConfirm_;
};

/// The outcome pop-up: the tip, the bottom text "点击屏幕返回", a card in full size when a card
/// record {sid, data} is given; for the riddle its title (wrong "0" or right answer), for the
/// bless point the text "这张卡更强了~~" in place of the tip. A tap closes it: with a card and a
/// code other than "3" the card moves off and shrinks over 0.3 s first; otherwise, when the
/// squad has no hp left, the running map scene's failure runs first. Then the close callback.
class DropItemsLayer : public tw::Layer {
 public:
  static constexpr const char* kLayout = "ui/drop_items.json";
  static constexpr const char* kBottomText = "点击屏幕返回";
  static constexpr const char* kBlessText = "这张卡更强了~~";
  static std::shared_ptr<DropItemsLayer> create(int pointType, const std::string& code, const std::string& tip,
                                                const nlohmann::json& card, const nlohmann::json& item,
                                                std::function<void()> onClose = {});
  /// The tap: closes as above (the card's flight on the scene's clock).
  void tapped();
  int pointType = 0;
  std::string code;
  /// The text shown as the tip (with the value for code "7").
  std::string tipText;
  /// The title picture's name ("" for none).
  std::string title;
  nlohmann::json card;
  nlohmann::json item;
  tw::Node* cardNode = nullptr;
  bool closing = false;

 private:
  void finish();
  std::function<void()> onClose_;
};

/// The river god: the axe drop id and the ordinal; confirm runs the callback.
class RiverGodLayer : public MapEventScreen {
 public:
  static std::shared_ptr<RiverGodLayer> create(const nlohmann::json& axeDropId, const nlohmann::json& ordinal,
                                               std::function<void()> callback);
  nlohmann::json axeDropId, ordinal;
};

/// The door god: the effect id and the ordinal; confirm runs the callback with the new floor
/// tile (the effect row's outcome; `tile` until the screen reads its rows).
class DoorGodLayer : public MapEventScreen {
 public:
  static std::shared_ptr<DoorGodLayer> create(const nlohmann::json& effectId, const nlohmann::json& ordinal,
                                              std::function<void(int)> callback);
  void confirm() override;
  nlohmann::json effectId, ordinal;
  int tile = 1;

 private:
  std::function<void(int)> onTile_;
};

/// The riddle: the library id, the point's riddle record (filled once), the ordinal.
class RiddleLayer : public MapEventScreen {
 public:
  static constexpr const char* kWrongText = "请再接再厉哦~";
  static std::shared_ptr<RiddleLayer> create(const nlohmann::json& libraryId, nlohmann::json* riddle,
                                             const nlohmann::json& ordinal, std::function<void()> callback);
  /// A wrong answer ("btn_wrong"): the outcome pop-up of code "0" with kWrongText, whose close
  /// runs the callback; the riddle screen closes.
  void answerWrong();
  nlohmann::json libraryId, ordinal;
  /// The cache entry the scene keeps (owned by the scene).
  nlohmann::json* riddle = nullptr;
};

/// The exchange: the exchange id, the ordinal and the offered reward cards.
class ExchangePointLayer : public MapEventScreen {
 public:
  static std::shared_ptr<ExchangePointLayer> create(const nlohmann::json& exchangeId, const nlohmann::json& ordinal,
                                                    const nlohmann::json& cards, std::function<void()> callback);
  nlohmann::json exchangeId, ordinal, cards;
};

/// The wild shop: the shop id, the goods (the scene's cache entry) and the ordinal.
class ShopLayer : public MapEventScreen {
 public:
  static std::shared_ptr<ShopLayer> create(const nlohmann::json& shopId, nlohmann::json* goods,
                                           const nlohmann::json& ordinal);
  nlohmann::json shopId, ordinal;
  nlohmann::json* goods = nullptr;
};

/// The card flip: the effect id, the point's offer record (the scene's cache entry) and the
/// ordinal.
class TurnCardLayer : public MapEventScreen {
 public:
  static std::shared_ptr<TurnCardLayer> create(const nlohmann::json& effectId, nlohmann::json* offer,
                                               const nlohmann::json& ordinal);
  nlohmann::json effectId, ordinal;
  nlohmann::json* offer = nullptr;
};
