/*
 * Runs a draw as a loop over three pages of one widget tree: box, dealing, rewards. A draw button
 * is checked against the wallet and sent to the server; an accepted reply is paid for in the local
 * models and kept in one of four json fields, which the turning and reward steps read back. Timed
 * actions chain deal, turnOver, endDeal and showRewards, and their callbacks hold weak pointers so
 * that they do nothing once the scene is gone. closeRewards clears the reply and puts moved
 * widgets back for the next draw. build must come first, as it fills the raw widget pointers.
 */
#include "economy/lotto_scene.h"

#include <algorithm>
#include <cmath>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "hub/hub_rewards.h"
#include "hub/main_scene.h"
#include "platform/audio/audio.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/frame_animation.h"
#include "platform/skeleton/frame_armature.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/sys/files.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/card_face.h"
#include "ui/currency_widgets.h"
#include "ui/item_icon_lookup.h"
#include "ui/small_layers.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/ui_kit.h"

using nlohmann::json;
using lotto::Draw;
using tw::ui::Widget;

namespace {

// Distances moved during a deal: from the resting heights below, the box rises from -177 to 0 and
// the title sinks from 705 to 580.
constexpr float kBoxRise = 177, kTitleSink = 125;
// Resting heights that closeRewards sets outright, so that repeated relative moves cannot drift
// from one draw to the next.
constexpr float kBoxY = -177, kTitleY = 705;
// Where endDeal puts the dealt cards back, in the box's own coordinates; their moves to the slots
// would otherwise be the start of the next deal.
const tw::Vec2 kCardHome{478, -14};
// Seconds each of five cards waits before its 0.3 s move. The last card must also be the last to
// land (1.0 + 0.3 = 1.3 s), because its arrival starts the turning over.
constexpr float kFiveStarts[5] = {0, 0.2f, 0.4f, 0.8f, 1.0f};
// The child name by which a panel's old glow is found and removed.
constexpr const char* kGlowName = "lotto_glow";

// Copies the koi table out before unloading it. A failed load or a dictionary that is not an
// object gives an empty object, and faceFile then falls back to the placeholder face.
json koiRows() {
  KoiConf t;
  json out = json::object();
  if (t.load()) {
    if (auto d = t.dictionary(); d && d->is_object()) out = *d;
    t.unload();
  }
  return out;
}

// Moves a widget sideways from where the layout put it; a null widget is ignored.
void shiftX(Widget* w, float dx) {
  if (w) w->setPosition({w->getPosition().x + dx, w->getPosition().y});
}

void setText(Widget* parent, const char* name, const std::string& s) {
  tw::ui::require<tw::ui::Text>(parent, name)->setString(s);
}

void show(Widget* parent, const char* name, bool on) { tw::ui::require(parent, name)->setVisible(on); }

// A count that arrives as text is shown unchanged; anything else is read as a number and
// formatted.
std::string countText(const json& count) {
  return count.is_string() ? count.get<std::string>() : formatNumber(jf::num(count));
}

// Asks the depot on every call, so the buttons and the wallet see tickets that pay has just
// removed or a reward has just added.
long long ticketsHeld() { return DepotManager::getCountById(json(lotto::kTicketId)); }

}  // namespace

LottoScene::~LottoScene() = default;

// Needs the scene to be owned by a shared_ptr already, which is why create calls build after
// make_shared and the constructor does no wiring.
std::weak_ptr<LottoScene> LottoScene::weakSelf() {
  return std::static_pointer_cast<LottoScene>(shared_from_this());
}

std::shared_ptr<LottoScene> LottoScene::create() {
  // The day's free draws as of today, before any button shows them.
  if (auto player = GameData::getInstance().getPlayer()) player->refreshOnceDate();
  auto s = std::make_shared<LottoScene>();
  s->setName("LottoScene");
  s->build();
  std::weak_ptr<LottoScene> weak = s;
  // The hook is stored inside the scene, so a strong pointer here would keep the scene alive for
  // ever.
  s->hooks.add(10, [weak] {
    if (auto sc = weak.lock()) sc->showTask_10();
  });
  // Comes after build and after the hook is added: showTask_10 needs lidH and pnlPos, and a hook
  // added later would miss this run.
  if (auto player = GameData::getInstance().getPlayer()) s->hooks.runFor(*player);
  return s;
}

void LottoScene::build() {
  // Kept for the scene's whole life, since turnOver looks up faces in it for each deal.
  koiTable_ = koiRows();
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  Widget* bg = ref.require("lotto_pnl_bg");
  ref.require("lotto_pnl_begin1")->setVisible(false);
  boxPage = tw::ui::require(bg, "lotto_pnl_begin2");
  dealPage = tw::ui::require(bg, "lotto_pnl_begin3");
  rewardPage = tw::ui::require(bg, "lotto_pnl_begin4");
  btnBack = tw::ui::require<tw::ui::Button>(boxPage, "lotto_btn_back");
  btnHelp = tw::ui::require<tw::ui::Button>(boxPage, "lotto_btn_help");
  pnlPos = tw::ui::require(boxPage, "pnl_pos");
  Widget* boxN = tw::ui::require(boxPage, "lotto_pnl_N");
  Widget* boxH = tw::ui::require(boxPage, "lotto_pnl_H");
  lidN = tw::ui::require(boxN, "img_box_lid_N");
  lidH = tw::ui::require(boxH, "img_box_lid_H");
  btnsN = tw::ui::require(boxPage, "pnl_btnsN");
  btnsH = tw::ui::require(boxPage, "pnl_btnsH");
  btnN1 = tw::ui::require<tw::ui::Button>(btnsN, "lotto_btn_N1");
  btnN5 = tw::ui::require<tw::ui::Button>(btnsN, "lotto_btn_N5");
  myTickets = tw::ui::require(btnsN, "img_myTikcets");
  myTicketsLabel = tw::ui::require<tw::ui::Text>(myTickets, "lbl_myTickets");
  btnH1 = tw::ui::require<tw::ui::Button>(btnsH, "lotto_btn_H1");
  btnH1Guide = tw::ui::require<tw::ui::Button>(btnsH, "lotto_btn_H1_0");
  btnH5 = tw::ui::require<tw::ui::Button>(btnsH, "lotto_btn_H5");
  // Stays hidden: it serves only as the target that guideSecondMask gives its mask.
  btnH1Guide->setVisible(false);
  // Look-ups the steps use later, made now so that a layout without them is reported at once.
  for (Widget* b : {static_cast<Widget*>(btnN1), static_cast<Widget*>(btnN5)}) {
    tw::ui::require(b, "img_coin");
    tw::ui::require(b, "img_ticket");
  }
  tw::ui::require(btnN1, "lbl_1");
  tw::ui::require(btnN1, "lbl_free_0");
  tw::ui::require(btnN5, "lbl_5");
  tw::ui::require(btnH1, "lbl_1");
  tw::ui::require(btnH1, "lbl_free");
  tw::ui::require(btnH5, "lbl_5");
  for (Widget* lid : {lidN, lidH}) {
    tw::ui::require(lid, "img_name");
    tw::ui::require(lid, "lbl_desc");
  }

  dealBox = tw::ui::require(dealPage, "pnl_box");
  dealBoxImage = tw::ui::require<tw::ui::ImageView>(dealBox, "img_box");
  dealTitle = tw::ui::require(dealPage, "img_title");
  // Widget names count from 1 and the arrays from 0, so index 2 is img_card3, img_pos_card3 and
  // pnl_reword3.
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    dealtCards[static_cast<size_t>(i)] = tw::ui::require(dealBox, "img_card" + n);
    tw::ui::require(dealtCards[static_cast<size_t>(i)], "img_light");
    slots[static_cast<size_t>(i)] = tw::ui::require(dealPage, "img_pos_card" + n);
    rewardPanels[static_cast<size_t>(i)] = tw::ui::require(rewardPage, "pnl_reword" + n);
  }
  tw::ui::require(rewardPage, "img_title");
  extraPanel = tw::ui::require(rewardPage, "pnl_reword_add");
  extraLabel = tw::ui::require(rewardPage, "lbl_add");
  for (Widget* p : rewardPanels) {
    for (const char* name : {"img_bg", "img_item", "lbl_num", "lbl_name"}) tw::ui::require(p, name);
  }
  for (const char* name : {"img_bg", "img_item", "lbl_num", "lbl_name"}) tw::ui::require(extraPanel, name);
  // The label starts out matching its panel as the layout has it; later both are switched on and
  // off together.
  extraLabel->setVisible(extraPanel->isVisible());

  // 1. Opening: centred on a wide screen, the edge controls kept at the edges.
  const float d = tw::Director::getInstance()->getVisibleSize().width - static_cast<float>(DESIGN_WIDTH);
  // d is the width beyond the design width. With d = 100 the root moves 50 right; the back button,
  // shifted 50 left inside it, ends where it was, and the help button ends 100 further right.
  root_->setPosition({root_->getPosition().x + d / 2, root_->getPosition().y});
  shiftX(btnBack, -d / 2);
  shiftX(pnlPos, -d / 2);
  shiftX(btnHelp, d / 2);
  coinCounter = CoinWidget::create();
  tw::ui::require(boxPage, "pnl_coin_bg")->addChild(coinCounter);
  premiumCounter = PremiumWidget::create();
  tw::ui::require(boxPage, "pnl_jade_bg")->addChild(premiumCounter);
  tokenLabel = tw::ui::require<tw::ui::Text>(tw::ui::require(boxPage, "pnl_token_bg"), "lbl_token");
  // The token label must be looked up before this call, which writes to it.
  showToken();
  setText(tw::ui::require(btnN1, "img_coin"), "lbl_value", std::to_string(COIN_N1));
  setText(tw::ui::require(btnN5, "img_coin"), "lbl_value", std::to_string(COIN_N5));
  setText(tw::ui::require(btnH1, "img_jade"), "lbl_value", std::to_string(PRE_H1));
  setText(tw::ui::require(btnH5, "img_jade"), "lbl_value", std::to_string(PRE_H5));
  boxPage->setLocalZOrder(10);
  boxPage->setVisible(true);
  dealPage->setVisible(false);
  rewardPage->setVisible(false);
  addChild(root_);
  // Needs the buttons, lids and reward page found above, and a live shared_ptr for weakSelf.
  wire();
  fadeInBoxes();
  tw::Audio::instance().stopBackgroundMusic();
}

void LottoScene::fadeInBoxes() {
  // Both boxes are searched for the same four names; the ones a box lacks come back null and are
  // skipped.
  for (Widget* box : {tw::ui::require(boxPage, "lotto_pnl_N"), tw::ui::require(boxPage, "lotto_pnl_H")}) {
    for (const char* k : {"img_box_bottom_N", "img_box_bottom_H", "img_box_lid_N", "img_box_lid_H"}) {
      Widget* w = Widget::find(box, k);
      if (!w) continue;
      w->setOpacity(0);
      w->runAction(tw::FadeIn::create(0.5f));
      for (const char* inner : {"img_name", "lbl_desc"}) {
        Widget* t = Widget::find(w, inner);
        if (!t) continue;
        t->setOpacity(0);
        // The texts wait out the 0.5 s fade of the art that carries them, so they are fully shown
        // after 1 s.
        t->runAction(tw::Sequence::create(tw::DelayTime::create(0.5f), tw::FadeIn::create(0.5f)));
      }
    }
  }
}

void LottoScene::wire() {
  // The buttons belong to the scene's widget tree, so their handlers hold it weakly; a strong
  // pointer would form a cycle.
  auto weak = weakSelf();
  auto act = [weak](auto fn) {
    return [weak, fn] {
      if (auto s = weak.lock()) fn(*s);
    };
  };
  uikit::onRelease(btnBack, act([](LottoScene& s) { s.leave(); }), uikit::kBackSound);
  uikit::onRelease(btnHelp, act([](LottoScene& s) { s.openHelp(); }), uikit::kButtonSound);
  uikit::onRelease(lidN, act([](LottoScene& s) { s.openLid(Box::Coin); }), uikit::kBackSound);
  uikit::onRelease(lidH, act([](LottoScene& s) { s.openLid(Box::Premium); }), uikit::kBackSound);
  uikit::onRelease(btnN1, act([](LottoScene& s) { s.startDraw(Draw::N1); }), uikit::kBackSound);
  uikit::onRelease(btnN5, act([](LottoScene& s) { s.startDraw(Draw::N5); }), uikit::kBackSound);
  uikit::onRelease(btnH1, act([](LottoScene& s) { s.startDraw(Draw::H1); }), uikit::kBackSound);
  uikit::onRelease(btnH5, act([](LottoScene& s) { s.startDraw(Draw::H5); }), uikit::kBackSound);
  // The whole reward page acts as the close button; closeRewards itself checks that the rewards
  // are on show.
  uikit::onRelease(rewardPage, act([](LottoScene& s) { s.closeRewards(); }), uikit::kBackSound);
}

// ---- 2. Opening a box ----

void LottoScene::openLid(Box box) {
  // Index 0 is the coin box and 1 the premium box, here and in lidOpen_ and buttonsUp_.
  const int i = box == Box::Coin ? 0 : 1;
  // A lid opens once per scene: lidOpen_ is not reset, so both boxes keep their state when the
  // player comes back from the rewards.
  if (lidOpen_[i] || page_ != Page::Box) return;
  lidOpen_[i] = true;
  // A scene left open over midnight shows the new day's free draw when a box opens.
  if (auto player = GameData::getInstance().getPlayer()) player->refreshOnceDate();
  Widget* lid = i == 0 ? lidN : lidH;
  Widget* panel = i == 0 ? btnsN : btnsH;
  lid->setTouchEnabled(false);
  show(lid, "img_name", false);
  show(lid, "lbl_desc", false);
  tw::ui::Button* one = i == 0 ? btnN1 : btnH1;
  tw::ui::Button* five = i == 0 ? btnN5 : btnH5;
  // Both buttons stay disabled while their panel is moving, so no draw can start from a half-risen
  // panel.
  one->setEnabled(false);
  five->setEnabled(false);
  // Done before the panel rises, so it comes up already showing the right price, ticket or free
  // label.
  if (i == 0) refreshCoinButtons();
  else refreshPremiumButtons();
  // The lids slide apart, coin to the left and premium to the right. The three moves last 0.8 s
  // and leave the lid 47 lower (10 - 47 - 10).
  const float dx = i == 0 ? -302.f : 302.f;
  lid->runAction(tw::Sequence::create(tw::MoveBy::create(0.1f, {0, 10}), tw::MoveBy::create(0.5f, {dx, -47}),
                                      tw::MoveBy::create(0.2f, {0, -10})));
  auto weak = weakSelf();
  // The panel starts 0.3 s into the lid's slide and takes 0.4 s, so the buttons come alive 0.7 s
  // after the release, just before the lid stops.
  panel->runAction(tw::Sequence::create(tw::DelayTime::create(0.3f), tw::MoveBy::create(0.4f, {0, 165}),
                                        tw::CallFunc::create([weak, i] {
                                          auto s = weak.lock();
                                          if (!s) return;
                                          (i == 0 ? s->btnN1 : s->btnH1)->setEnabled(true);
                                          (i == 0 ? s->btnN5 : s->btnH5)->setEnabled(true);
                                          s->buttonsUp_[i] = true;
                                          // Covers the guide's first mask ending before the panel
                                          // is up: the second mask was held back and is shown now.
                                          if (i == 1 && s->guideWaitsForH1_) s->guideSecondMask();
                                        })));
}

// ---- 3. Button states ----

void LottoScene::refreshCoinButtons() {
  auto player = GameData::getInstance().getPlayer();
  // Without a player the free draw counts as used, so the button shows a price and not a free
  // draw.
  const lotto::CoinButtons b = lotto::coinButtons(ticketsHeld(), player ? player->freeGambleCoinFlag : true);
  show(btnN1, "img_coin", b.oneCoin);
  show(btnN1, "img_ticket", b.oneTicket);
  show(btnN5, "img_coin", b.fiveCoin);
  show(btnN5, "img_ticket", b.fiveTicket);
  myTickets->setVisible(b.ticketsShown);
  myTicketsLabel->setString(b.ticketsText);
  // The free state overrides the coin and ticket pictures set above, so it has to come after them.
  if (b.oneFree) {
    show(btnN1, "lbl_1", false);
    show(btnN1, "img_coin", false);
    show(btnN1, "img_ticket", false);
    show(btnN1, "lbl_free_0", true);
  } else {
    // Undoes an earlier free state, as the same widgets serve the whole visit.
    show(btnN1, "lbl_1", true);
    show(btnN1, "lbl_free_0", false);
  }
}

void LottoScene::refreshPremiumButtons() {
  auto player = GameData::getInstance().getPlayer();
  // The flag means the free draw is used up, hence the negation. The five-draw button has no free
  // state and is left alone.
  const bool free = player && !player->freeGamblePremiumFlag;
  show(btnH1, "lbl_1", !free);
  show(btnH1, "img_jade", !free);
  show(btnH1, "lbl_free", free);
}

// ---- 4. Drawing ----

void LottoScene::startDraw(Draw which) {
  // drawOut_ holds off a second press until the reply arrives, so one request is out at a time.
  if (drawOut_ || leaving_ || page_ != Page::Box) return;
  auto player = GameData::getInstance().getPlayer();
  if (!player) return;
  // A snapshot taken at the press. The payment chosen from it travels with the callback, so pay
  // charges that same way even if the wallet or the day's flags change before the reply.
  lotto::Wallet w;
  w.coin = player->coin;
  w.premium = player->premium;
  w.tickets = ticketsHeld();
  w.freeCoinUsed = player->freeGambleCoinFlag;
  w.freePremiumUsed = player->freeGamblePremiumFlag;
  const lotto::Payment payment = lotto::paymentFor(which, w);
  // Returns before drawOut_ is set, so the buttons keep working after the toast.
  if (payment.kind == lotto::PayKind::NotEnough) {
    GameNotice::toast(lotto::notEnoughText(which));
    return;
  }
  // Set before the request goes out, so that onDrawReply is what clears it, however soon the reply
  // comes.
  drawOut_ = true;
  auto weak = weakSelf();
  NetCallback cb = [weak, which, payment](const json& reply, bool ok) {
    if (auto s = weak.lock()) s->onDrawReply(which, payment, reply, ok);
  };
  switch (which) {
    case Draw::N1: netRequest_Gamble1Coin(std::move(cb)); break;
    case Draw::N5: netRequest_Gamble5Coin(std::move(cb)); break;
    case Draw::H1: netRequest_Gamble1Premium(std::move(cb)); break;
    case Draw::H5: netRequest_Gamble5Premium(std::move(cb)); break;
  }
}

// Changes only the local models and is called only for an accepted draw. With no player it does
// nothing.
void LottoScene::pay(const lotto::Payment& p, Draw which) {
  auto player = GameData::getInstance().getPlayer();
  if (!player) return;
  switch (p.kind) {
    case lotto::PayKind::Free:
      // Tells N1 apart from everything else, so it relies on paymentFor giving Free to single
      // draws only.
      if (which == Draw::N1) player->freeGambleCoinFlag = true;
      else player->freeGamblePremiumFlag = true;
      break;
    case lotto::PayKind::Tickets: DepotManager::del(json(lotto::kTicketId), p.amount); break;
    case lotto::PayKind::Coins: player->useCoin(p.amount); break;
    case lotto::PayKind::Premium: player->usePremium(p.amount); break;
    case lotto::PayKind::NotEnough: break;
  }
}

void LottoScene::onDrawReply(Draw which, lotto::Payment payment, const json& reply, bool ok) {
  // Cleared ahead of the early return, so that a refused draw leaves the draw buttons and the way
  // back usable.
  drawOut_ = false;
  // A refusal (its toast shown by the request layer) or a draw given up costs nothing.
  if (leaving_ || !ok) return;
  // The server has taken the price: the player's models follow, by the way the button showed.
  pay(payment, which);
  // Clearing all four before storing one keeps at most one set, which currentReply and currentDraw
  // depend on.
  N1Data = N5Data = H1Data = H5Data = nullptr;
  // A reply that is not an object is stored as an empty object, not as null. A five-coin draw
  // answered with null thus still reads as N5, and yields placeholder faces and no rewards.
  const json stored = reply.is_object() ? reply : json::object();
  switch (which) {
    case Draw::N1: N1Data = stored; break;
    case Draw::N5: N5Data = stored; break;
    case Draw::H1: H1Data = stored; break;
    case Draw::H5: H5Data = stored; break;
  }
  boxPage->setVisible(false);
  dealPage->setVisible(true);
  // From here until closeRewards, the page check turns away further draws, lids, help and leaving.
  page_ = Page::Dealing;
  deal(which);
}

json LottoScene::currentReply() const {
  // Gives a copy of the one reply that is set, or an empty object when none is, so callers can
  // look up fields without a null check.
  for (const json* j : {&N1Data, &N5Data, &H1Data, &H5Data})
    if (!j->is_null()) return *j;
  return json::object();
}

lotto::Draw LottoScene::currentDraw() const {
  if (!N1Data.is_null()) return Draw::N1;
  if (!N5Data.is_null()) return Draw::N5;
  if (!H1Data.is_null()) return Draw::H1;
  if (!H5Data.is_null()) return Draw::H5;
  // With no reply stored, the last deal's button stands in.
  return dealt_;
}

// ---- 5. Dealing ----

void LottoScene::deal(Draw which) {
  // Kept apart from the reply fields so that turnOver knows the card count and style.
  dealt_ = which;
  const int n = lotto::cardCount(which);
  const bool lit = lotto::isLit(which) ? ISHCARD : ISNCARD;
  // The five card widgets are reused: a single draw shows only the first and hides the other four.
  for (int i = 0; i < 5; ++i) {
    Widget* c = dealtCards[static_cast<size_t>(i)];
    c->setVisible(i < n);
    tw::ui::require(c, "img_light")->setVisible(lit && i < n);
  }
  if (!lit) dealBoxImage->loadTexture(kPlainBox);
  // Box and title move together for 0.3 s, and the cards are held back for the same time.
  dealBox->runAction(tw::MoveBy::create(0.3f, {0, kBoxRise}));
  dealTitle->runAction(tw::MoveBy::create(0.3f, {0, -kTitleSink}));
  auto weak = weakSelf();
  // Slots belong to the deal page but cards move inside the box, so the position goes through
  // world space. It must be worked out after the box has stopped, or the target would be off by
  // the rise still to come.
  auto slotAt = [weak](int i) {
    auto s = weak.lock();
    if (!s) return tw::Vec2{};
    Widget* slot = s->slots[static_cast<size_t>(i)];
    const tw::Vec2 world = slot->getParent() ? slot->getParent()->convertToWorldSpace(slot->getPosition())
                                             : slot->getPosition();
    return s->dealBox->convertToNodeSpace(world);
  };
  // Once turned over: the end after 1 s, or 1.9 s when a combo plays.
  auto turned = tw::CallFunc::create([weak] {
    auto s = weak.lock();
    if (!s) return;
    s->turnOver();
    // Read after turnOver, which sets comboPlayed. The longer wait lets the 1.66 s combo finish
    // with 0.24 s to spare.
    const float wait = s->comboPlayed ? 1.9f : 1.f;
    s->runAction(tw::Sequence::create(tw::DelayTime::create(wait), tw::CallFunc::create([weak] {
                                        if (auto t = weak.lock()) t->endDeal();
                                      })));
  });
  // Waits for the box to finish rising before slotAt is called. Counted from here, a single card
  // lands after 0.6 s and the last of five after 1.6 s.
  runAction(tw::Sequence::create(tw::DelayTime::create(0.3f), tw::CallFunc::create([weak, n, slotAt, turned] {
    auto s = weak.lock();
    if (!s) return;
    if (n == 1) {
      // A single card goes to the third slot, the middle of the five, and starts the turning over
      // itself.
      s->dealtCards[0]->runAction(tw::Sequence::create(tw::MoveTo::create(0.3f, slotAt(2)), turned));
      return;
    }
    for (int i = 0; i < 5; ++i) {
      std::vector<tw::ActionPtr> steps{tw::DelayTime::create(kFiveStarts[i]), tw::MoveTo::create(0.3f, slotAt(i))};
      // Only the last card to land carries the callback; on more than one card it would turn the
      // deal over repeatedly.
      if (i == 4) steps.push_back(turned);
      s->dealtCards[static_cast<size_t>(i)]->runAction(tw::Sequence::create(std::move(steps)));
    }
  })));
}

// ---- 6. Turning over ----

void LottoScene::turnOver() {
  // The box page is hidden at this point, so the spent price or free draw is already reflected
  // when it returns.
  refreshCoinButtons();
  refreshPremiumButtons();
  const json reply = currentReply();
  const int n = lotto::cardCount(dealt_);
  const bool lit = lotto::isLit(dealt_) ? ISHCARD : ISNCARD;
  const json kois = jf::get(reply, "kois", json::array());
  // Reset for each deal, or an earlier combo would lengthen this deal's wait.
  comboPlayed = 0;
  faces.clear();
  for (int i = 0; i < n; ++i) {
    // The single reply names no card: its face is a cosmetic pick.
    const json entry = n == 1 ? json(standardRandom(lotto::kFirstKoi, lotto::kLastKoi))
                              : (kois.is_array() && i < static_cast<int>(kois.size()) ? kois[static_cast<size_t>(i)]
                                                                                      : json());
    auto back = tw::Sprite::create(kCardBack);
    // An absent entry is passed as null and gets the placeholder, so faces ends up with one file
    // per card even when kois is short or missing.
    faces.push_back(lotto::faceFile(entry, koiTable_));
    auto face = tw::Sprite::create(faces.back());
    face->setName("card_face");
    // Both sides of a lit card get the frame, so it stays in view throughout the flip.
    for (const auto& side : {back, face}) {
      side->setAnchorPoint({0, 0});
      side->setPosition({0, 0});
      if (!lit) continue;
      auto frame = tw::Sprite::create(kLitFrame);
      frame->setAnchorPoint({0, 0});
      frame->setPosition({0, 0});
      side->addChild(frame);
    }
    Widget* dealt = dealtCards[static_cast<size_t>(i)];
    auto card = CardLayer::create(back, face);
    card->setName("flip_card" + std::to_string(i + 1));
    card->setAnchorPoint({0.5f, 0.5f});
    // The flipping card takes the exact place of the dealt one, which is then hidden but not moved
    // until endDeal.
    card->setPosition(dealt->getPosition());
    dealBox->addChild(card, 5);
    dealt->setVisible(false);
    card->flip(0.5f);
    // Kept so that endDeal can shrink and remove the cards; it empties the list, so each deal
    // starts with none.
    flipCards.push_back(card);
  }
  // Combos belong to five-card draws; a koiGroup in a single reply is not looked at.
  if (n == 5) {
    if (auto number = lotto::comboNumber(jf::get(reply, "koiGroup"))) playCombo(*number);
  }
}

void LottoScene::playCombo(long long n) {
  const std::string file = lotto::comboFile(n);
  auto& store = tw::ArmatureDataManager::getInstance();
  // A missing or unreadable animation file simply plays no combo: comboPlayed stays 0 and the deal
  // ends after the shorter wait.
  if (tw::Files::instance().resolve(file).empty() || !store.addArmatureFileInfo(file)) return;
  const tw::ArmatureData* data = store.getArmatureData(lotto::comboArmature(n));
  // Checked before animations[0] is used, since an armature may hold no animation or one with no
  // frames.
  if (!data || data->animations.empty() || data->animations[0].frames.empty()) return;
  const tw::ArmatureAnimationData& anim = data->animations[0];
  // Plays at half the file's frame rate, so frames made for 24 a second are shown at 12.
  combo = tw::FrameAnimation::create(anim.frames, anim.fps * 0.5f, false);
  combo->setName("lotto_combo");
  combo->setPosition({kComboX, kComboY});
  dealPage->addChild(combo, 20);
  // Set only once the animation is really on the page, because the wait in deal depends on it.
  comboPlayed = n;
  auto weak = weakSelf();
  runAction(tw::Sequence::create(tw::DelayTime::create(kComboSeconds), tw::CallFunc::create([weak] {
    auto s = weak.lock();
    // endDeal also removes the combo, so it may already be gone when this timer fires.
    if (!s || !s->combo) return;
    s->combo->removeFromParent();
    s->combo.reset();
  })));
}

// ---- 7. End of dealing ----

void LottoScene::endDeal() {
  // The cards shrink for 0.3 s while the box starts down after 0.2 s. The box arrives at 0.5 s,
  // when the cards are already at scale 0 and can be removed unseen.
  for (auto& c : flipCards) c->runAction(tw::ScaleTo::create(0.3f, 0));
  auto weak = weakSelf();
  runAction(tw::Sequence::create(tw::DelayTime::create(0.2f), tw::CallFunc::create([weak] {
    auto s = weak.lock();
    if (!s) return;
    s->dealBox->runAction(tw::Sequence::create(tw::MoveBy::create(0.3f, {0, -kBoxRise}), tw::CallFunc::create([weak] {
      auto t = weak.lock();
      if (!t) return;
      t->dealPage->setVisible(false);
      t->rewardPage->setVisible(true);
      // Until this is set, a release on the reward page is ignored.
      t->page_ = Page::Rewards;
      tw::Audio::instance().playBackgroundMusic(kMusic, false);
      for (auto& c : t->flipCards) c->removeFromParent();
      t->flipCards.clear();
      if (t->combo) {
        t->combo->removeFromParent();
        t->combo.reset();
      }
      // Sends the reused card widgets home while the deal page is hidden, so the jump is not seen.
      for (Widget* c : t->dealtCards) c->setPosition(kCardHome);
      t->showRewards();
    })));
  })));
}

// ---- 8. Rewards ----

void LottoScene::fillReward(Widget* panel, const lotto::Reward& reward) {
  const IconAndScale icon = getIconAndScale(reward.id);
  // Keeps the background file name within r1f to r6f: quality 0 uses r1f and quality 9 uses r6f.
  const int quality = std::clamp(icon.quality, 1, 6);
  tw::ui::require<tw::ui::ImageView>(panel, "img_bg")->loadTexture("common/r" + std::to_string(quality) + "f.png");
  auto* item = tw::ui::require<tw::ui::ImageView>(panel, "img_item");
  item->loadTexture(icon.icon);
  // A scale that is infinite or not a number is replaced by 1.
  item->setScale(static_cast<float>(std::isfinite(icon.scale) ? icon.scale : 1.0));
  setText(panel, "lbl_num", countText(reward.count));
  setText(panel, "lbl_name", icon.name.value_or(""));
  // Panels are reused, so the old glow goes first; otherwise glows would pile up with each
  // filling.
  panel->removeChildByName(kGlowName);
  // If the skeleton cannot be made, the panel is shown without a glow.
  if (auto glow = SpineUtil_createSkeletonAnimation("frame_anim/UI_1.json", "frame_anim/UI_1.atlas", 1)) {
    glow->setName(kGlowName);
    const tw::Size size = panel->getContentSize();
    glow->setPosition({size.width / 2, size.height / 2 + 20});
    glow->setAnimation(0, "animation", true);
    // A negative order draws the glow behind the panel's other children.
    panel->addChild(glow, -1);
  }
}

void LottoScene::showRewards() {
  const json reply = currentReply();
  const Draw which = currentDraw();
  const auto rewards = lotto::rewardsOf(which, reply);
  // Fills a panel, grows it from nothing after the given wait, and credits the reward.
  auto present = [this](Widget* panel, const lotto::Reward& r, float wait) {
    fillReward(panel, r);
    panel->setVisible(true);
    panel->setScale(0);
    panel->runAction(tw::Sequence::create(tw::DelayTime::create(wait), tw::ScaleTo::create(0.25f, 1)));
    // Credited at once and not when the growing ends, so closing early loses nothing. It also
    // means showRewards must run once per reply, since a second run would credit the rewards
    // again.
    addHubReward(r.id, r.count);
  };
  if (lotto::cardCount(which) == 1) {
    // A lone reward uses the third panel, matching the slot its card was dealt to.
    if (rewards[0]) present(rewardPanels[2], *rewards[0], 0);
  } else {
    // A missing entry leaves its panel out without shifting the rest: with only the second absent,
    // the others stay in panels 1, 3, 4 and 5.
    for (size_t i = 0; i < 5 && i < rewards.size(); ++i)
      if (rewards[i]) present(rewardPanels[i], *rewards[i], 0);
    if (auto extra = lotto::extraOf(reply)) {
      // The extra reward starts to grow after 0.5 s, when the other panels have finished their
      // 0.25 s.
      present(extraPanel, *extra, 0.5f);
      extraLabel->setVisible(true);
    }
  }
}

// ---- 9. Closing the rewards ----

void LottoScene::closeRewards() {
  if (page_ != Page::Rewards) return;
  if (auto player = GameData::getInstance().getPlayer()) {
    // The counters are brought up to date here, once both the payment and the rewards have been
    // applied.
    coinCounter->countLabel()->setString(IntegerFormattedString::getStringFormat(player->coin));
    premiumCounter->countLabel()->setString(IntegerFormattedString::getStringFormat(player->premium));
  }
  showToken();
  // Repeated after turnOver because the rewards may have included tickets. The premium buttons
  // depend only on the free flag, which has not changed since then.
  refreshCoinButtons();
  dealBox->setPositionY(kBoxY);
  // endDeal lowers the box but leaves the title where it sank, so this is what brings it back.
  dealTitle->setPositionY(kTitleY);
  rewardPage->setVisible(false);
  N1Data = N5Data = H1Data = H5Data = nullptr;
  for (Widget* p : rewardPanels) {
    // A panel still growing, or the extra one still waiting, would otherwise scale itself up again
    // after the reset below.
    p->stopAllActions();
    p->setVisible(false);
    p->setScale(0);
    p->removeChildByName(kGlowName);
  }
  // Visible but at scale 0, so nothing is seen until the next reward grows it.
  rewardPanels[2]->setVisible(true);
  extraPanel->stopAllActions();
  extraPanel->setVisible(false);
  extraPanel->setScale(0);
  extraPanel->removeChildByName(kGlowName);
  extraLabel->setVisible(false);
  boxPage->setVisible(true);
  page_ = Page::Box;
}

void LottoScene::showToken() {
  auto player = GameData::getInstance().getPlayer();
  // Shows 0 when there is no player.
  tokenLabel->setString(IntegerFormattedString::getStringFormat(player ? player->token : 0));
}

// ---- 10. Leaving ----

void LottoScene::leave() {
  // Not while a draw is out: its reply would find no scene to credit the rewards.
  if (leaving_ || drawOut_ || page_ != Page::Box) return;
  // Set before the scene is replaced, so a second release or a draw press during the change is
  // ignored.
  leaving_ = true;
  uikit::replaceRunning(MainScene::create());
}

void LottoScene::openHelp() {
  if (page_ != Page::Box) return;
  addChild(RuleLayer::create(RuleLayer::TYPE_HANAFUDA), UI_ZORDER);
}

// ---- 11. Guide ----

void LottoScene::showTask_10() {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !GuideHooks::shouldAct(*player, 10)) return;
  auto mask = MaskLayer::create(lidH);
  mask->setName("lotto_guide_lid");
  auto weak = weakSelf();
  // When the first mask ends the premium panel may or may not have risen. If it has, the second
  // mask follows at once; if not, the flag makes openLid's callback show it.
  mask->setEndCallBack([weak](std::any) {
    auto s = weak.lock();
    if (!s) return;
    s->guideWaitsForH1_ = true;
    // The second hole is where the button stands once its panel has risen.
    if (s->buttonsUp_[1]) s->guideSecondMask();
  });
  pnlPos->addChild(mask);
}

void LottoScene::guideSecondMask() {
  // Cleared first, so the two places that can call this do not both put up a mask.
  guideWaitsForH1_ = false;
  auto mask = MaskLayer::create(btnH1Guide);
  mask->setName("lotto_guide_draw");
  auto weak = weakSelf();
  mask->setEndCallBack([weak](std::any) {
    auto s = weak.lock();
    if (!s) return;
    // The guide step is saved when the second mask ends, not the first, and before the 2 s wait
    // for the story line.
    if (auto player = GameData::getInstance().getPlayer()) player->saveGuideTask(10);
    s->scheduleOnce(
        [weak](float) {
          auto t = weak.lock();
          if (!t) return;
          auto d = DramaDialogue::create();
          d->addDialogueText("left", "村长阿斑图", "", "获得的新武器可以在'喵人自宅'更换！");
          // The scene owns the dialogue through story, so the callback holds the scene weakly;
          // dropping story here releases that hold when the dialogue ends.
          d->setEndCallBack([weak](std::any) {
            if (auto u = weak.lock()) u->story.reset();
          });
          // The layout is attached before the first line is asked for, one level above the masks
          // and help.
          if (d->layout) t->addChild(d->layout, UI_ZORDER + 1);
          d->nextDialogue();
          t->story = d;
        },
        2.f, "lotto_guide_story");
  });
  addChild(mask, UI_ZORDER);
}
