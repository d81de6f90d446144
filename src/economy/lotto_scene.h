// The card draw: a coin box (plain cards, paid in coins or draw tickets) and a premium box
// (lit cards, paid in premium currency), each with one draw, five draws and a free single draw
// a day. A draw deals face-down cards out of the box, turns them over to show koi cards, plays
// the reply's combo animation, then shows the rewards and credits them. Back leads to the hub.
// Nothing opens this scene (docs/screens.md says how to reach it).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/lotto_rules.h"
#include "platform/scene/scene.h"
#include "ui/guide_model.h"

namespace tw {
class FrameAnimation;
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace ui
}  // namespace tw
class CardLayer;
class DramaDialogue;
class CoinWidget;
class PremiumWidget;
class HoleOverlay;

/// The lit cards of the premium box and the plain cards of the coin box.
inline bool ISHCARD = true;
inline bool ISNCARD = false;

class LottoScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  using Widget = tw::ui::Widget;
  static constexpr const char* kLayout = "ui/lotto_1.json";
  static constexpr const char* kCardBack = "lotto/lotto_card_bg.png";
  static constexpr const char* kLitFrame = "lotto/lotto_card_bg_icon.png";
  static constexpr const char* kPlainBox = "lotto/lotto_bottom_N.png";
  static constexpr const char* kMusic = "music/lotto.mp3";
  static constexpr float kComboX = 480, kComboY = 320;
  static constexpr float kComboSeconds = 1.66f;

  enum class Page { Box, Dealing, Rewards };
  enum class Box { Coin, Premium };

  static std::shared_ptr<LottoScene> create();
  ~LottoScene() override;

  // ---- The player's moves (what the controls do on release) ----
  void openLid(Box box);
  /// A draw button's release: pays the way its state shows once the server accepts; ignored
  /// while a draw is out or the box page is not shown.
  void startDraw(lotto::Draw which);
  void closeRewards();
  void leave();
  void openHelp();
  void showTask_10();

  // ---- Steps ----
  void refreshCoinButtons();
  void refreshPremiumButtons();
  void deal(lotto::Draw which);
  void turnOver();
  void endDeal();
  void showRewards();
  void showToken();

  Page page() const { return page_; }
  bool drawOut() const { return drawOut_; }
  /// The reply of the draw in progress, by button (at most one set).
  json N1Data, N5Data, H1Data, H5Data;

  // ---- Widgets ----
  Widget* root() const { return root_.get(); }
  Widget* boxPage = nullptr;
  Widget* dealPage = nullptr;
  Widget* rewardPage = nullptr;
  tw::ui::Button* btnBack = nullptr;
  tw::ui::Button* btnHelp = nullptr;
  Widget* pnlPos = nullptr;
  Widget* lidN = nullptr;
  Widget* lidH = nullptr;
  Widget* btnsN = nullptr;
  Widget* btnsH = nullptr;
  tw::ui::Button* btnN1 = nullptr;
  tw::ui::Button* btnN5 = nullptr;
  tw::ui::Button* btnH1 = nullptr;
  tw::ui::Button* btnH1Guide = nullptr;
  tw::ui::Button* btnH5 = nullptr;
  Widget* myTickets = nullptr;
  tw::ui::Text* myTicketsLabel = nullptr;
  Widget* dealBox = nullptr;
  tw::ui::ImageView* dealBoxImage = nullptr;
  Widget* dealTitle = nullptr;
  std::array<Widget*, 5> dealtCards{};
  std::array<Widget*, 5> slots{};
  std::array<Widget*, 5> rewardPanels{};
  Widget* extraPanel = nullptr;
  Widget* extraLabel = nullptr;
  std::shared_ptr<CoinWidget> coinCounter;
  std::shared_ptr<PremiumWidget> premiumCounter;
  /// The map-run coins held (`token`, item 50001), which a draw's coin reward adds to.
  tw::ui::Text* tokenLabel = nullptr;
  /// The turned cards of the deal on show, in order.
  std::vector<std::shared_ptr<CardLayer>> flipCards;
  /// The face files of those cards.
  std::vector<std::string> faces;
  /// The combo animation while it plays.
  std::shared_ptr<tw::FrameAnimation> combo;
  /// The combo number the last deal played (0: none).
  long long comboPlayed = 0;
  GuideHooks hooks;
  /// The guide's story line while it is shown.
  std::shared_ptr<DramaDialogue> story;

 private:
  void build();
  void wire();
  void fadeInBoxes();
  void onDrawReply(lotto::Draw which, lotto::Payment payment, const json& reply, bool ok);
  static void pay(const lotto::Payment& payment, lotto::Draw which);
  json currentReply() const;
  lotto::Draw currentDraw() const;
  void fillReward(Widget* panel, const lotto::Reward& reward);
  void playCombo(long long n);
  void guideSecondMask();
  std::weak_ptr<LottoScene> weakSelf();

  std::shared_ptr<Widget> root_;
  json koiTable_ = json::object();
  Page page_ = Page::Box;
  bool drawOut_ = false;
  bool leaving_ = false;
  bool lidOpen_[2] = {false, false};
  bool buttonsUp_[2] = {false, false};
  bool guideWaitsForH1_ = false;
  lotto::Draw dealt_ = lotto::Draw::N1;
};
