/*
 * Builds the pop-ups that map event points open: reward notices, a card picker, card request
 * screens, question screens, a shop, card flipping and a gamble. A static create() makes the
 * object, loads a layout, fills it from configuration rows, wires taps through weak pointers and
 * shows it. Screens that ask the server set requestOut, send one request and change cards or purse
 * only when the reply is ok; until then further taps and the back button do nothing. Request and
 * question screens then run their callback and close, while shop, flipping and gamble stay open.
 * The riddle, goods and offer records are raw pointers to the caller's data, which must outlive
 * the screen and carry its state to the next visit.
 */
#include "run/map_event_screens.h"

#include <algorithm>
#include <cmath>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "hub/hub_rewards.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "map/model/interactive_effect_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "platform/sys/files.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "run/small_card_layer.h"
#include "ui/screen_hooks.h"
#include "ui/buy_tip_layers.h"
#include "ui/item_icon_lookup.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

namespace {

constexpr const char* kClick = "sound/ui/clickBotton1.wav";
// The z-order for pop-ups laid over a running screen or scene, high enough to stay above the
// layout widgets and the cards that putCard() draws at small z-orders.
constexpr int kPopupZ = 99999;
const tw::Color4B kGrey{169, 171, 165, 255};
// Red marks what still stands in the way: a request without a card, a price the purse can't meet,
// no flips left. It also colours the warning lines of the dialogues.
const tw::Color4B kRed{230, 60, 50, 255};
const tw::Color4B kGreen{80, 210, 90, 255};

// Brings ids and values to one text form, so that an id stored as 12, 12.0 or "12" compares equal
// after conversion. Null becomes "", a fraction such as 2.5 keeps its JSON spelling, and so do
// booleans, arrays and objects.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  // The finite test has to come before the cast, because converting an infinity or NaN to an
  // integer is undefined in C++.
  if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() == std::floor(v.get<double>()))
    return std::to_string(static_cast<long long>(v.get<double>()));
  return v.dump();
}

// Loads the table anew on each call and returns a copy of the row, since the table object dies
// with the function. A table that doesn't load and an unknown id both give an empty object, so
// callers read their defaults through jf::get() instead of handling an error.
template <class Conf>
json rowOf(const std::string& id) {
  Conf conf;
  if (!conf.load() || !conf.has(id)) return json::object();
  return *conf.get(id);
}

// Returns a pointer that owns nothing and may be null. Callers fetch it again each time and test
// it, rather than keeping it across a network reply.
Team* squad() { return MapManager::getInstance().leftTeam.get(); }
std::shared_ptr<CardModel> cardModel() { return GameData::getInstance().getCard(); }

// Redraws the team panel from the current squad. Without a running map scene, its UI layer or a
// squad it does nothing, so reply handlers may call it without checks of their own.
void refreshSquad() {
  auto* s = MapScene::running();
  if (s && s->newUILayer && squad()) s->newUILayer->refreshTeamData(*squad());
}

// Draws the card as a big card in place of a placeholder image: at its z-order, scaled to fit
// the placeholder's parent (the card panel of the layout) and centred in it.
BigCardLayer* putCard(tw::Node* placeholder, const CardPtr& card) {
  // The fit keeps the card's proportions by taking the smaller ratio. With a 100x200 parent and a
  // 200x300 card the ratios are 0.5 and 0.67, so the card is drawn at 0.5 as 100x150 and placed at
  // (0, 25). The returned pointer is owned by the parent and is null when there is no placeholder
  // or it has no parent.
  if (!placeholder || !placeholder->getParent()) return nullptr;
  auto node = BigCardLayer::create(card);
  node->setName("card");
  tw::Node* parent = placeholder->getParent();
  // The card goes by the fixed name "card", so drawing into the same panel again replaces the
  // earlier card instead of stacking a second one on it.
  if (auto* old = parent->getChildByName("card")) old->removeFromParent();
  const tw::Size box = parent->getContentSize();
  const tw::Size cs = node->getContentSize();
  float scale = 1;
  if (box.width > 0 && box.height > 0 && cs.width > 0 && cs.height > 0)
    scale = std::min(box.width / cs.width, box.height / cs.height);
  node->setScale(scale);
  node->setPosition((box.width - cs.width * scale) / 2, (box.height - cs.height * scale) / 2);
  parent->addChild(node, placeholder->getLocalZOrder());
  // The placeholder is hidden, not removed. Later calls find it again and take the parent and
  // z-order from it.
  placeholder->setVisible(false);
  return node.get();
}

// The first or last {sid: data} member of an object.
std::optional<std::pair<std::string, json>> memberOf(const json& cards, bool last) {
  // An nlohmann object with the default map iterates in key order, so first and last mean the
  // smallest and largest key as text, not the order of arrival: of "9" and "10", "10" is first.
  // Members that aren't objects, such as a status number, are passed over, and nothing is returned
  // when no object member is left.
  std::optional<std::pair<std::string, json>> out;
  if (!cards.is_object()) return out;
  for (auto it = cards.begin(); it != cards.end(); ++it) {
    if (!it.value().is_object()) continue;
    out = std::make_pair(it.key(), it.value());
    if (!last) break;
  }
  return out;
}

// The pop-up becomes a child of the map scene and not of the calling screen, so it stays up when
// that screen removes itself right afterwards.
void addChildToScene(const std::shared_ptr<tw::Node>& popup) {
  if (!popup) return;
  if (auto* s = MapScene::running()) s->addChild(popup, kPopupZ);
}

// A request slot's own name label (the big card drawn in the slot has a Label_name of its own).
tw::ui::Text* slotName(tw::Node* slot) {
  // The direct children are tried first, which keeps the name of a card already drawn in the slot
  // from being taken for the slot's own. The general lookup runs only when no direct child fits.
  for (const auto& c : slot->getChildren())
    if (c->getName() == "Label_name")
      if (auto* t = dynamic_cast<tw::ui::Text*>(c.get())) return t;
  return tw::ui::require<tw::ui::Text>(slot, "Label_name");
}

// The first element of an array, or an empty object.
json firstOf(const json& list) { return list.is_array() && !list.empty() ? list[0] : json::object(); }

// Takes the chosen cards out of the squad's depot and forgets them.
void spendChosen(std::map<int, CardPtr>& chosen) {
  // Walks the chosen cards and not the depot, so erasing from the depot doesn't disturb the loop.
  // A card that has left the depot in the meantime is skipped. The map is cleared even without a
  // squad, so afterwards no request counts as filled.
  auto model = cardModel();
  if (Team* t = squad())
    for (const auto& [slot, card] : chosen)
      if (card && t->depot_cards.count(card->sid)) {
        // The card model does the removal when there is one; the plain erase is the fallback that
        // still takes the card out of the depot without it.
        if (model) model->removeCard(t->depot_cards, *card);
        else t->depot_cards.erase(card->sid);
      }
  chosen.clear();
}

// Plays the first outcome of an event point's reply through the interactive effects.
void triggerOutcome(int pointType, const json& reply) {
  // Uses the first element of "result" and leaves the rest alone. A missing or empty list is
  // passed on as an empty object. The effect model hands any pop-up it makes to the callback,
  // which hangs it on the map scene.
  const json outcome = firstOf(jf::get(reply, "result", json::array()));
  if (auto effects = GameData::getInstance().getInteractiveEffect())
    effects->triggerEffect(pointType, outcome, [](std::shared_ptr<tw::Node> popup) { addChildToScene(popup); });
}

}  // namespace

// ---- rules ----

namespace eventrules {

// Types without a mask of their own give an empty string. Callers test for that and keep the
// texture the layout came with.
std::string cardMask(int typeId) {
  if (typeId == 1 || typeId == 2) return "ui/common/bg_mask_card_combatpack_def.png";
  if (typeId == 3) return "ui/common/bg_mask_card_combatpack_passive.png";
  if (typeId == 5) return "ui/common/bg_mask_card_combatpack_skill.png";
  return "";
}

// The object serves as a set of card sids: only the keys carry meaning and the 0 is a filler. It
// goes to the server as the cards given, and to the picker as the cards to mark. Two slots holding
// the same sid would shrink to one key, which is why choose() keeps a card in one slot only.
json aCardsOf(const std::map<int, CardPtr>& chosen) {
  json out = json::object();
  for (const auto& [slot, card] : chosen)
    if (card) out[card->sid] = 0;
  return out;
}

// Slots count from 1. With needed = 2 and cards in slots 1 and 3 the answer is false, because slot
// 2 is looked up and missing. With needed = 0 it is true, so the confirm methods test for zero
// themselves.
bool allChosen(const std::map<int, CardPtr>& chosen, std::size_t needed) {
  for (std::size_t i = 1; i <= needed; ++i) {
    auto it = chosen.find(static_cast<int>(i));
    if (it == chosen.end() || !it->second) return false;
  }
  return true;
}

// An unknown currency id, or no player, counts as an empty purse: a positive price can't be met,
// while a price of 0 still can.
long long purse(const std::string& currency) {
  auto p = GameData::getInstance().getPlayer();
  if (!p) return 0;
  if (currency == "50001") return p->token;
  if (currency == "50002") return p->premium;
  if (currency == "50004") return p->luckCoin;
  return 0;
}

// Changes the local player record only, and the reply handlers call it after the server has
// accepted. It doesn't check the balance, so the comparison with purse() belongs before the
// request. An unknown currency id changes nothing.
void pay(const std::string& currency, long long amount) {
  auto p = GameData::getInstance().getPlayer();
  if (!p) return;
  if (currency == "50001") p->token -= amount;
  else if (currency == "50002") p->premium -= amount;
  else if (currency == "50004") p->luckCoin -= amount;
}

// Derives the place in the price list from the flips left. With prices [0, 10, 20] and 3 left the
// index is 3 - 3 = 0 and the flip costs 0; with 1 left it is 2 and costs 20. No value means no
// flip can be made, which callers must keep apart from a price of 0, a free flip.
std::optional<long long> nextFlipPrice(const json& turnPrice, long long remain) {
  if (!turnPrice.is_array() || remain <= 0) return std::nullopt;
  const long long n = static_cast<long long>(turnPrice.size());
  const long long at = n - remain;  // 0-based place of the next flip
  // A record with more flips left than the list has prices gives a negative index: 3 prices and 5
  // left make -2. The test must come before the cast to an unsigned index.
  if (at < 0 || at >= n) return std::nullopt;
  return static_cast<long long>(jf::num(turnPrice[static_cast<std::size_t>(at)]));
}

// Ids are compared as text, so a number in the table matches a string from the server. The first
// match wins. Null means the shop row doesn't sell the card, and ShopLayer tells the two apart
// with is_object().
json soldItemFor(const json& shopRow, const std::string& cardId) {
  const json items = jf::get(shopRow, "soldItem", json::array());
  if (items.is_array())
    for (const json& e : items)
      if (textOf(jf::get(e, "id")) == cardId) return e;
  return nullptr;
}

// Adds up amounts by id and keeps the order in which ids first appear. For {id "7", num 2},
// {itemId 7, count 3} and {id "50003", num 10} the result is one item "7" with 5, and exp 10.
// Entries without an id are dropped, and an entry without an amount counts as 0.
SummedRewards sumRewards(const json& taskRewards) {
  SummedRewards out;
  if (!taskRewards.is_array()) return out;
  for (const json& r : taskRewards) {
    const std::string id = textOf(jf::get(r, "id", jf::get(r, "itemId")));
    const long long n = static_cast<long long>(jf::num(jf::get(r, "num", jf::get(r, "count", json(0)))));
    if (id.empty()) continue;
    // This id is summed apart in exp and doesn't appear among the items, so a caller listing only
    // the items has to show exp separately.
    if (id == "50003") {
      out.exp += n;
      continue;
    }
    bool found = false;
    // A linear search through a list instead of a map, because a map would sort the ids and lose
    // the order of the rewards.
    for (auto& [k, v] : out.items)
      if (k == id) {
        v += n;
        found = true;
      }
    if (!found) out.items.emplace_back(id, n);
  }
  return out;
}

}  // namespace eventrules

// ---- DropItemsLayer ----

std::shared_ptr<DropItemsLayer> DropItemsLayer::create(int pointType, const std::string& effectType,
                                                       const std::string& tip, const json& card, const json& item,
                                                       std::function<void()> onClose) {
  // Fills the pop-up in a fixed order: the title by point type and effect code, then the card,
  // then the effect picture. The tip text is written last because earlier steps may replace or
  // extend it. A null card or item is allowed and leaves out the card or the appended value.
  auto l = std::make_shared<DropItemsLayer>();
  l->setName("DropItemsLayer");
  l->pointType = pointType;
  l->code = effectType;
  l->card = card;
  l->item = item;
  l->onClose_ = std::move(onClose);
  l->loadPopupLayout(kLayout);
  // The wrapper gets no close action and never closes on an outside tap: the panel's tap is
  // the one close path (it runs the life check and the callback).
  auto content = l->root_;
  // The layout root is taken off the layer so that the effect wrapper can hold it; the local
  // pointer keeps it alive between the two parents. From here on widgets are looked up from the
  // root itself.
  l->removeAllChildren();
  auto popup = PopLayoutEffect::create(content, {}, true, 0, false);
  popup->removeTouchEvent();
  l->addChild(popup);
  tw::Node* alert = content.get();
  auto* tips = l->widget<tw::ui::Text>("lbl_tips", alert);
  auto* bottom = l->widget<tw::ui::Text>("lbl_bottom", alert);
  auto* title = l->widget<tw::ui::ImageView>("img_title", alert);
  auto* background = l->widget<tw::ui::ImageView>("img_background", alert);
  l->tipText = tip;
  bottom->setString(kBottomText);
  const tw::Size win = tw::Director::getInstance()->getVisibleSize();
  // The point type is tested before the effect code, so a riddle shows its right or wrong title
  // whatever the code. Code "0" is the wrong answer, which RiddleLayer passes; any other code
  // counts as right.
  if (pointType == MAP_POINT_TYPE_RIDDLE) {
    l->title = effectType == "0" ? "ui/drop/pic_special effects_false_question_pop_fighting.png"
                                 : "ui/drop/pic_special effects_true_question_pop_fighting.png";
    title->loadTexture(l->title);
    title->setVisible(true);
  } else if (pointType == MAP_POINT_TYPE_BLESS) {
    l->tipText = kBlessText;
  } else if (effectType == "3") {
    l->title = "ui/common/pic_losecard_pop_fighting.png";
    title->loadTexture(l->title);
    auto letters = tw::ui::ImageView::create("ui/common/font_losecard_pop_fighting.png");
    letters->setName("img_losecard_font");
    letters->setPosition(win.width / 2, win.height / 2);
    alert->addChild(letters, 100);
  } else {
    title->setVisible(false);
  }
  // Only a card object with a "sid" is drawn. The calls made for a wrong riddle answer pass null
  // and skip this block.
  if (card.is_object() && card.contains("sid")) {
    auto record = CardData::fromServer(jf::textAt(card, "sid"), jf::get(card, "data", json::object()));
    auto* slot = l->widget<tw::ui::Widget>("pnl_card", alert);
    auto node = BigCardLayer::create(record);
    node->setName("card");
    const tw::Size cs = node->getContentSize();
    const tw::Size ss = slot->getContentSize();
    // Centres the card on the slot without scaling it. A slot at x 100 with width 200 and a card
    // of width 150 give 100 + 100 - 75 = 125.
    node->setPosition(slot->getPosition().x + ss.width / 2 - cs.width / 2, slot->getPosition().y + ss.height / 2 - cs.height / 2);
    alert->addChild(node, slot->getLocalZOrder());
    l->cardNode = node.get();
    // The slot goes last, after its position, size and z-order have been read for the card.
    // Nothing further down may use the pointer.
    slot->removeFromParent();
  }
  // Picks the picture by effect code. Codes not listed leave effectImage empty, and then no
  // picture is added. Code "3" hides the background, since the lost card is shown with a title and
  // lettering of its own.
  if (effectType == "1" || effectType == "6") l->effectImage = "ui/drop/pic_special effects_axchoose_pop_fighting.png";
  else if (effectType == "2") l->effectImage = "ui/common/icon_hp_reward_pop_fighting_common.png";
  else if (effectType == "4") l->effectImage = "ui/common/icon_losehp_reward_pop_fighting_common.png";
  else if (effectType == "7") {
    l->effectImage = "ui/common/icon_knowledge_common_n.png";
    // The outcome model credited the points when it applied the outcome; the pop-up shows them.
    l->tipText += textOf(jf::get(item, "value", json("")));
  } else if (effectType == "3") background->setVisible(false);
  if (!l->effectImage.empty()) {
    auto pic = tw::ui::ImageView::create(l->effectImage);
    pic->setName("img_effect");
    pic->setPosition(background->getContentSize().width / 2, background->getContentSize().height / 2);
    background->addChild(pic);
  }
  tips->setString(l->tipText);
  // The tap handler is stored in a widget below this layer. A shared pointer in it would make the
  // layer keep itself alive, so it holds a weak one and does nothing once the layer is gone.
  std::weak_ptr<DropItemsLayer> weak = l;
  auto tap = [weak] {
    if (auto s = weak.lock()) s->tapped();
  };
  onRelease(content.get(), tap, kClick);
  l->show();
  return l;
}

void DropItemsLayer::tapped() {
  if (closing) return;
  closing = true;
  if (cardNode && code != "3") {
    const tw::Size win = tw::Director::getInstance()->getVisibleSize();
    const tw::Size cs = cardNode->getContentSize();
    std::weak_ptr<DropItemsLayer> weak = std::static_pointer_cast<DropItemsLayer>(shared_from_this());
    // The card shrinks to a fifth while moving right and down, and finish() runs only when the
    // sequence ends. In a 1000x600 window a 200x300 card moves by (400, -150). The callback
    // therefore comes after the animation, not at the tap.
    cardNode->runAction(tw::Sequence::create(
        tw::Spawn::create(tw::MoveBy::create(0.3f, tw::Vec2{win.width / 2 - cs.width / 2, -(win.height / 2 - cs.height / 2)}),
                          tw::ScaleTo::create(0.3f, 0.2f)),
        tw::CallFunc::create([weak] {
          if (auto l = weak.lock()) l->finish();
        })));
    return;
  }
  // The failure is reported before the pop-up closes, so taskFailed() has run by the time onClose_
  // is called.
  if (squad() && squad()->hp <= 0)
    if (auto* scene = MapScene::running()) scene->taskFailed();
  finish();
}

// Taking the layer off its parent may drop the last reference to it, so keep holds it until the
// method returns. The callback is moved out and the member set to null first, because a moved-from
// std::function has no defined content; this way it runs at most once. It runs after the removal,
// so it may open the next screen at once.
void DropItemsLayer::finish() {
  auto keep = shared_from_this();
  auto cb = std::move(onClose_);
  onClose_ = nullptr;
  removeFromParent();
  if (cb) cb();
}

// ---- DropMutipleItemLayer ----

std::shared_ptr<DropMutipleItemLayer> DropMutipleItemLayer::create(const std::vector<Reward>& rewards,
                                                                   std::function<void()> onClose) {
  // Lays the rewards out in rows of five. The cell positions come from three marker widgets in the
  // layout: an origin, its right neighbour and the one below. An empty list gives an empty pop-up
  // that still closes and runs the callback.
  auto l = std::make_shared<DropMutipleItemLayer>();
  l->setName("DropMutipleItemLayer");
  l->onClose_ = std::move(onClose);
  l->loadPopupLayout(kLayout);
  auto* scroll = l->widget<tw::ui::ScrollView>("ScrollView_reward");
  auto* tmpl = l->widget<tw::ui::Widget>("Panel_reward_item_clone");
  auto* origin = l->widget<tw::ui::Widget>("Panel_item_origin", scroll);
  auto* right = l->widget<tw::ui::Widget>("Panel_item_right", scroll);
  auto* down = l->widget<tw::ui::Widget>("Panel_item_down", scroll);
  // All markers are measured here, before removeAllChildren() destroys them. The row step is
  // negative because y grows upwards, which is why the height is computed with -rowStep below.
  const float colStep = right->getPosition().x - origin->getPosition().x;
  const float rowStep = down->getPosition().y - origin->getPosition().y;
  float contentH = scroll->getInnerContainerSize().height;
  const float left = origin->getPosition().x;
  // The distance from the top edge to the origin's position, kept so that the first row stays the
  // same distance below the top when the content grows taller. The margin is the gap above the
  // first cell.
  const float top = contentH - origin->getPosition().y;
  const float margin = top - origin->getContentSize().height;
  scroll->getInnerContainer()->removeAllChildren();
  const std::size_t n = rewards.size();
  // Rounds up to full rows: 5 rewards give floor(0.8 + 1) = 1, 6 give 2 and none give 0. The count
  // becomes a double before 1 is taken off, since an unsigned 0 - 1 would wrap to a huge number.
  const long long rows = static_cast<long long>(std::floor((static_cast<double>(n) - 1) / 5 + 1));
  // Grows the scroll area when the rows don't fit. With a row step of -120, a margin of 10, a
  // content height of 400 and 4 rows, 480 is needed and the new height is 500. The first row then
  // sits at 500 - 130 = 370 and the last at 10, the same margin as at the top.
  if (contentH < rows * -rowStep) {
    contentH = rows * -rowStep + 2 * margin;
    scroll->setInnerContainerSize(tw::Size{scroll->getInnerContainerSize().width, contentH});
  }
  l->contentHeight = contentH;
  const tw::Vec2 first{left, contentH - top};
  for (std::size_t k = 0; k < n; ++k) {
    auto cell = tmpl->clone();
    cell->setVisible(true);
    cell->setName("Panel_reward_item_" + std::to_string(k + 1));
    // Column and row follow from the index: the eighth reward has k = 7 and lands in column 2 of
    // row 1, both counted from 0.
    cell->setPosition(first.x + static_cast<float>(k % 5) * colStep, first.y + static_cast<float>(k / 5) * rowStep);
    tw::ui::require<tw::ui::ImageView>(cell.get(), "Image_icon")->loadTexture(rewards[k].icon);
    auto* name = tw::ui::require<tw::ui::Text>(cell.get(), "Label_name");
    name->setString(rewards[k].name);
    name->enableOutline(tw::Color4B{0, 0, 0, 255}, 2);
    tw::ui::require<tw::ui::Text>(cell.get(), "Label_num")->setString("x" + std::to_string(rewards[k].num));
    // These pointers own nothing. The cell lives on through the scroll container it is added to
    // next.
    l->cells.push_back(cell.get());
    scroll->getInnerContainer()->addChild(cell);
  }
  std::weak_ptr<DropMutipleItemLayer> weak = l;
  onRelease(l->widget<tw::ui::Widget>("Panel_touch"), [weak] {
    if (auto s = weak.lock()) s->exit();
  });
  l->show();
  return l;
}

// Works in the same order as DropItemsLayer::finish(): hold the layer, take the callback out,
// remove, then call. There is no closing flag; a second call finds an empty callback and doesn't
// run it again.
void DropMutipleItemLayer::exit() {
  auto keep = shared_from_this();
  auto cb = std::move(onClose_);
  onClose_ = nullptr;
  removeFromParent();
  if (cb) cb();
}

// ---- SelectCardLayer ----

std::shared_ptr<SelectCardLayer> SelectCardLayer::create(int owner, const json& request, const json& selected,
                                                         std::function<void(const CardPtr&)> callback) {
  // Lists the depot cards that fit one request, four to a page, with the cards already chosen
  // first and marked. The owner decides both the artwork and what a card is matched by. The layer
  // changes no cards itself; it reports a pick through the callback.
  auto l = std::make_shared<SelectCardLayer>();
  l->setName("SelectCardLayer");
  l->owner_ = owner;
  l->callback_ = std::move(callback);
  l->loadPopupLayout(kLayout);
  const bool door = owner == DOOR_GOD_LAYER;
  auto* bg = l->widget<tw::ui::ImageView>("Image_background");
  l->background_ = bg;
  bg->loadTexture(door ? "ui/common/bg_change_door_pop_fighting_common.png" : "ui/common/bg_change_pop_fighting_common.png");
  auto* leftArrow = l->widget<tw::ui::Button>("Button_left_arrow");
  auto* rightArrow = l->widget<tw::ui::Button>("Button_right_arrow");
  leftArrow->loadTextures(door ? "ui/common/btn_pageleft_door_pop_fighting_common_n.png"
                               : "ui/common/btn_pageleft_pop_fighting_common_n.png");
  rightArrow->loadTextures(door ? "ui/common/btn_pageright_door_pop_fighting_common_n.png"
                                : "ui/common/btn_pageright_pop_fighting_common_n.png");
  auto* tip = l->widget<tw::ui::Text>("Label_no_available_card_tips");
  tip->setTextColor(tw::Color4B{0, 0, 0, 255});
  auto* pageTmpl = l->widget<tw::ui::Widget>("Panel_page_item_clone");
  auto* originMark = l->widget<tw::ui::Widget>("Panel_item_origin", pageTmpl);
  auto* rightMark = l->widget<tw::ui::Widget>("Panel_item_right", pageTmpl);
  // The marker positions are read before the page template is emptied. Emptying it keeps the
  // markers out of the pages cloned from it.
  const tw::Vec2 origin = originMark->getPosition();
  const float step = rightMark->getPosition().x - origin.x;
  pageTmpl->removeAllChildren();
  l->widget<tw::ui::Text>("Label_title")->setString(textOf(jf::get(request, "name", json(""))));
  // Fitting backpack cards: by type id (exchange) or card id (door god), as text.
  const std::string want = textOf(jf::get(request, "id"));
  std::vector<CardPtr> chosenFirst, others;
  if (Team* t = squad())
    for (const auto& [sid, card] : t->depot_cards) {
      if (!card) continue;
      // The door god wants one particular card and compares its id, while an exchange wants a kind
      // of card and compares the type id. Both are text here, like the wanted id.
      const std::string key = door ? card->id : std::to_string(card->typeId());
      if (key != want) continue;
      (selected.is_object() && selected.contains(sid) ? chosenFirst : others).push_back(card);
    }
  auto* pv = l->widget<tw::ui::PageView>("PageView_cards");
  l->pages = pv;
  auto* cardTmpl = l->widget<tw::ui::Widget>("Panel_card_item_clone");
  int slot = 0;
  tw::ui::Widget* page = nullptr;
  // Two passes over one running slot counter: chosen cards first, then the others. The second
  // group goes on filling the page the first one began.
  for (int group = 0; group < 2; ++group)
    for (const CardPtr& card : group == 0 ? chosenFirst : others) {
      // A new page starts at the first card and after every fourth, and the counter goes back to
      // 0. Five cards make a page of four and a page of one. Without cards no page is created, and
      // the tip about that is shown instead.
      if (slot % 4 == 0) {
        auto p = pageTmpl->clone();
        p->setVisible(true);
        page = p.get();
        pv->addPage(p);
        slot = 0;
      }
      auto cell = cardTmpl->clone();
      cell->setVisible(true);
      cell->setPosition(origin.x + static_cast<float>(slot) * step, origin.y);
      auto* icon = tw::ui::require<tw::ui::ImageView>(cell.get(), "Image_icon");
      putCard(icon, card);
      auto* sel = tw::ui::require<tw::ui::Widget>(cell.get(), "Panel_selected");
      sel->setVisible(group == 0);
      const std::string mask = eventrules::cardMask(card->typeId());
      if (!mask.empty()) tw::ui::require<tw::ui::ImageView>(sel, "Image_mask")->loadTexture(mask);
      // The index counts over all pages, unlike slot, which restarts on each. pick() uses it to
      // find the card in listed, so entries must not be removed or reordered while the layer is
      // open.
      const std::size_t index = l->listed.size();
      l->listed.push_back(card);
      l->marked.push_back(group == 0);
      std::weak_ptr<SelectCardLayer> weak = l;
      onRelease(tw::ui::require<tw::ui::Widget>(cell.get(), "Panel_touch"), [weak, index] {
        if (auto s = weak.lock()) s->pick(index);
      }, kClick);
      page->addChild(cell);
      ++slot;
    }
  tip->setVisible(l->listed.empty());
  std::weak_ptr<SelectCardLayer> weak = l;
  onRelease(leftArrow, [weak] { if (auto s = weak.lock()) s->turn(-1); }, kClick);
  onRelease(rightArrow, [weak] { if (auto s = weak.lock()) s->turn(1); }, kClick);
  // Page points.
  auto* row = l->widget<tw::ui::Widget>("Panel_page_point");
  auto* firstPoint = l->widget<tw::ui::ImageView>("Image_item", row);
  // Read before the row is emptied, as the first point widget is removed with the other children.
  const tw::Vec2 at = firstPoint->getPosition();
  row->removeAllChildren();
  const std::size_t n = pv->getPageCount();
  row->setVisible(n > 0);
  auto* pointTmpl = l->widget<tw::ui::ImageView>("Image_page_point_item_clone");
  const float spacing = pointTmpl->getContentSize().width / 2 + 15;
  for (std::size_t i = 0; i < n; ++i) {
    auto p = std::static_pointer_cast<tw::ui::ImageView>(pointTmpl->clone());
    p->setVisible(true);
    p->setName("Image_point_" + std::to_string(i + 1));
    // The last point sits on the marker and the earlier ones go to its left. With the marker at x
    // 100, a spacing of 20 and three pages the points stand at 60, 80 and 100.
    p->setPosition(at.x - static_cast<float>(n - 1 - i) * spacing, at.y);
    l->points.push_back(p.get());
    row->addChild(p);
  }
  l->updatePoints();
  // The points follow the page view by polling it ten times a second, so page changes needn't be
  // reported here. exit() stops the timer by the same name, and the two strings must stay equal.
  l->schedule([weak](float) { if (auto s = weak.lock()) s->updatePoints(); }, 0.1f, "page_points");
  // Touches beginning outside the background are claimed; one that also ends outside closes.
  auto touchLayer = tw::Node::create();
  touchLayer->setName("touch_layer");
  l->addChild(touchLayer, 99999);
  auto listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Shared by both touch handlers. The touch is converted to the space of the background's parent,
  // because the bounding box is given in that space.
  auto outside = [weak](const tw::Touch& t) {
    auto s = weak.lock();
    if (!s || !s->background_) return false;
    const tw::Vec2 p = s->background_->getParent()->convertToNodeSpace(t.location);
    return !s->background_->getBoundingBox().containsPoint(p);
  };
  // Returning false for a touch on the background leaves it unclaimed, so the cards and arrow
  // buttons there can still receive it.
  listener->onTouchBegan = [outside](const tw::Touch& t, const tw::InputEvent&) { return outside(t); };
  listener->onTouchEnded = [weak, outside](const tw::Touch& t, const tw::InputEvent&) {
    if (!outside(t)) return;
    if (auto s = weak.lock()) s->exit();
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, touchLayer.get());
  l->show();
  return l;
}

// Marks the point of the current page and resets the others. It runs once while the layer is built
// and then from the timer; without pages there are no points and the loop does nothing.
void SelectCardLayer::updatePoints() {
  const std::size_t cur = pages ? pages->getCurrentPageIndex() : 0;
  const bool door = owner_ == DOOR_GOD_LAYER;
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i]->loadTexture(i == cur ? (door ? "ui/common/pic_pb_door_pop_fighting_common_s.png"
                                            : "ui/common/pic_pb_pop_fighting_common_s.png")
                                    : (door ? "ui/common/pic_pb_door_pop_fighting_common_n.png"
                                            : "ui/common/pic_pb_pop_fighting_common_n.png"));
}

// Moves one page and stops at either end without wrapping round. The page index is made signed
// first, so going left from page 0 gives -1 and is refused instead of turning into a huge unsigned
// index.
void SelectCardLayer::turn(int delta) {
  if (!pages || pages->getPageCount() == 0) return;
  const long long to = static_cast<long long>(pages->getCurrentPageIndex()) + delta;
  if (to < 0 || to >= static_cast<long long>(pages->getPageCount())) return;
  pages->scrollToPage(static_cast<std::size_t>(to));
}

// Reports the card and then closes. The card pointer is copied and the layer held first, because
// the callback may change the screen that owns this picker.
void SelectCardLayer::pick(std::size_t index) {
  if (index >= listed.size()) return;
  auto keep = shared_from_this();
  const CardPtr card = listed[index];
  if (callback_) callback_(card);
  exit();
}

// Closes without calling the callback, so a touch outside the background leaves the request as it
// was. The timer is stopped before the layer goes.
void SelectCardLayer::exit() {
  auto keep = shared_from_this();
  unschedule("page_points");
  removeFromParent();
}

// ---- The character frame ----

void MapEventScreen::buildFrame(const std::string& layout, const std::string& roleKey, bool backSound) {
  // Builds what the character screens share: name, description, portrait and back button. It uses
  // shared_from_this(), so the object must already be held by a shared pointer, as it is in the
  // create() functions. An unknown role key gives empty texts and leaves the layout's portrait
  // image.
  loadPopupLayout(layout);
  const json role = rowOf<RoleInitAttrsConf>(roleKey);
  auto* panel = widget<tw::ui::Widget>("Panel_role");
  widget<tw::ui::Text>("Label_text", widget<tw::ui::Widget>("Panel_name", panel))
      ->setString(textOf(jf::get(role, "name", json(""))));
  widget<tw::ui::Text>("Label_text", widget<tw::ui::Widget>("Panel_description", panel))
      ->setString(textOf(jf::get(role, "desc", json(""))));
  auto* img = widget<tw::ui::ImageView>("Image_portrait", panel);
  const std::string spine = textOf(jf::get(role, "spineName", json("")));
  const std::string icon = textOf(jf::get(role, "icon", json("")));
  // A skeleton is preferred to a still image. Its files are tested for first, and the portrait
  // field names the skeleton even when the empty node stands in for it.
  if (!spine.empty()) {
    const std::string base = "anim/" + spine;
    std::shared_ptr<tw::Node> skel;
    if (tw::Files::instance().exists(base + ".json"))
      if (auto s = tw::SkeletonAnimation::createWithFiles(mapPoseDataFile(base + ".json"), base + ".atlas", 1)) {
        s->setAnimation(0, "z_daiji", true);
        skel = s;
      }
    if (!skel) skel = tw::Node::create();  // a skeleton not shipped draws nothing
    skel->setName("portrait_skeleton");
    // Position, parent and z-order are taken from the image before it is removed below, so the
    // skeleton stands in exactly its place.
    skel->setPosition(img->getPosition());
    img->getParent()->addChild(skel, img->getLocalZOrder());
    img->removeFromParent();
    portrait = "skeleton:" + spine;
  } else if (!icon.empty()) {
    img->loadTexture(icon);
    portrait = icon;
  }
  backButton = widget<tw::ui::Button>("Button_back");
  std::weak_ptr<tw::Node> weak = shared_from_this();
  onRelease(backButton, [weak] {
    if (auto s = weak.lock()) static_cast<MapEventScreen*>(s.get())->back();
  }, backSound ? kClick : nullptr);
}

// Ignored while a request is out. The reply handlers return early when their screen is gone, so
// leaving now would skip the local changes for something the server may already have accepted.
void MapEventScreen::back() {
  if (!requestOut) exit();
}

// Only removes the screen and calls no callback. Code that has one to run does so itself before
// coming here.
void MapEventScreen::exit() {
  auto keep = shared_from_this();
  removeFromParent();
}

// ---- Card requests (door god, exchange) ----

SelectCardLayer* CardRequestScreen::picker() const {
  // Looks among the direct children, which is where openPicker() puts the picker, and returns null
  // when none is open.
  for (const auto& c : getChildren())
    if (auto* p = dynamic_cast<SelectCardLayer*>(c.get())) return p;
  return nullptr;
}

// Shows one slot for each wanted card and hides the rest. It appends to requests_ and counts
// needed up, so it must run once per screen, after the layout is loaded. If needCard isn't an
// array no slot appears, needed stays 0 and confirm() sends nothing.
void CardRequestScreen::buildSlots(const std::string& panelName, const json& needCard, bool doorGod) {
  doorGod_ = doorGod;
  auto* panel = widget<tw::ui::Widget>(panelName);
  for (int n = 1; n <= 3; ++n)
    if (auto* s = tw::ui::find<tw::ui::Widget>(panel, "Panel_request_" + std::to_string(n))) s->setVisible(false);
  if (!needCard.is_array()) return;
  int n = 0;
  for (const json& id : needCard) {
    ++n;
    auto* slot = tw::ui::find<tw::ui::Widget>(panel, "Panel_request_" + std::to_string(n));
    if (!slot) break;  // more wanted cards than slots
    slot->setVisible(true);
    const json req = doorGod ? rowOf<AllCardsConf>(textOf(id)) : rowOf<CardVarietyConf>(textOf(id));
    // Slot n belongs to requests_[n - 1], which openPicker() relies on. Both the list and needed
    // grow only for slots that exist in the layout, so allChosen() doesn't wait for a slot nobody
    // can fill.
    requests_.push_back(req);
    ++needed;
    auto* name = slotName(slot);
    name->setString(textOf(jf::get(req, "name", json(""))));
    name->setTextColor(kRed);
    auto* unselected = widget<tw::ui::Widget>("Panel_unselected", slot);
    if (auto* bg = tw::ui::find<tw::ui::ImageView>(unselected, "Image_background")) bg->setTint(tw::Tint::Grey);
    widget<tw::ui::Widget>("Panel_card", slot)->setVisible(false);
    widget<tw::ui::Widget>("Panel_selected", slot)->setVisible(false);
    std::weak_ptr<tw::Node> weak = shared_from_this();
    // The slot number is captured by value because n goes on counting in the loop.
    auto open = [weak, n] {
      if (auto s = weak.lock()) static_cast<CardRequestScreen*>(s.get())->openPicker(n);
    };
    // Both the empty and the filled look open the picker, so a card already chosen can be
    // exchanged for another until the request is sent.
    onRelease(unselected, open, kClick);
    onRelease(widget<tw::ui::Widget>("Panel_selected", slot), open, kClick);
  }
}

void CardRequestScreen::openPicker(int slot) {
  if (requestOut) return;  // the cards sent stay the ones chosen
  if (slot < 1 || static_cast<std::size_t>(slot) > requests_.size()) return;
  std::weak_ptr<tw::Node> weak = shared_from_this();
  // The picker gets the cards of all slots, not just this one, so a card given to another request
  // is marked there too. Picking it anyway moves it, which choose() takes care of.
  auto picker = SelectCardLayer::create(doorGod_ ? SelectCardLayer::DOOR_GOD_LAYER : SelectCardLayer::EXCHANGE_POINT_LAYER,
                                        requests_[static_cast<std::size_t>(slot - 1)], eventrules::aCardsOf(chosen),
                                        [weak, slot](const CardPtr& card) {
                                          if (auto s = weak.lock()) static_cast<CardRequestScreen*>(s.get())->choose(slot, card);
                                        });
  addChild(picker, kPopupZ);
}

// Puts a card into a slot and keeps each sid in one slot at most. If slot 1 holds card A and A is
// picked for slot 2, slot 1 loses its card, its name turns red again, and chosen holds only slot
// 2. The depot is untouched until the server accepts.
void CardRequestScreen::choose(int slot, const CardPtr& card) {
  if (!card || requestOut) return;
  // A card gives itself to one request only: picked for this slot, it leaves any other slot
  // it filled, so each request is paid with a card of its own.
  for (auto it = chosen.begin(); it != chosen.end();) {
    if (it->first != slot && it->second && it->second->sid == card->sid) {
      auto* other = tw::ui::find<tw::ui::Widget>(layoutRoot(), "Panel_request_" + std::to_string(it->first));
      if (other) {
        widget<tw::ui::Widget>("Panel_card", other)->setVisible(false);
        widget<tw::ui::Widget>("Panel_selected", other)->setVisible(false);
        slotName(other)->setTextColor(kRed);
      }
      // erase() returns the next element; stepping on from the erased iterator would be invalid.
      // That is why the loop header has no increment.
      it = chosen.erase(it);
    } else {
      ++it;
    }
  }
  // The choice is recorded before the widgets are looked up, so it counts even if the slot isn't
  // found. A card chosen earlier for this slot is simply overwritten, as it hasn't left the depot.
  chosen[slot] = card;
  auto* s = tw::ui::find<tw::ui::Widget>(layoutRoot(), "Panel_request_" + std::to_string(slot));
  if (!s) return;
  auto* cardPanel = widget<tw::ui::Widget>("Panel_card", s);
  if (auto* icon = tw::ui::find<tw::ui::ImageView>(cardPanel, "Image_icon")) putCard(icon, card);
  cardPanel->setVisible(true);
  widget<tw::ui::Widget>("Panel_selected", s)->setVisible(true);
  slotName(s)->setTextColor(kGreen);
}

// ---- DoorGodLayer ----

std::shared_ptr<DoorGodLayer> DoorGodLayer::create(const json& effectId, const json& ordinal,
                                                   std::function<void(int)> callback) {
  // The first element of the row's matchItem supplies the spoken line here and the number given to
  // the callback after a successful confirm. The frame comes first because it loads the layout
  // that all later lookups search.
  auto l = std::make_shared<DoorGodLayer>();
  l->setName("DoorGodLayer");
  l->effectId = textOf(effectId);
  l->ordinal = textOf(ordinal);
  l->callback_ = std::move(callback);
  l->buildFrame("ui/door_god.json", kDoorGodRoleKey);
  l->row = rowOf<DoorGodEffectConf>(l->effectId);
  const json first = firstOf(jf::get(l->row, "matchItem", json::array()));
  auto* line = l->widget<tw::ui::Text>("Label_text_1", l->widget<tw::ui::Widget>("Panel_dialogue"));
  line->setString(textOf(jf::get(first, "dialogue", json(""))));
  line->setTextColor(kGrey);
  l->buildSlots("Panel_requests", jf::get(l->row, "needCard", json::array()), true);
  l->confirmButton = l->widget<tw::ui::Button>("Button_confirm");
  std::weak_ptr<DoorGodLayer> weak = l;
  onRelease(l->confirmButton, [weak] { if (auto s = weak.lock()) s->confirm(); }, kClick);
  l->show();
  return l;
}

// Sends the chosen cards once every request is filled. The test for needed == 0 is not redundant,
// since allChosen() is true for zero requests and an empty offer would go out.
void DoorGodLayer::confirm() {
  if (requestOut || needed == 0 || !eventrules::allChosen(chosen, needed)) return;
  std::weak_ptr<DoorGodLayer> weak = std::static_pointer_cast<DoorGodLayer>(shared_from_this());
  requestOut = true;
  // A refusal is toasted by the request layer; the screen stays as it was.
  netRequest_EventPoint(MAP_POINT_TYPE_DOORGOD, effectId, json(), eventrules::aCardsOf(chosen), ordinal,
                        [weak](const json&, bool ok) {
                          auto s = weak.lock();
                          if (!s) return;
                          // Cleared before the result is looked at, so after a refusal the player
                          // can change the cards or try again.
                          s->requestOut = false;
                          if (!ok) return;
                          // The cards leave the depot only now that the server has taken them. The
                          // steps after this rely on the depot being up to date.
                          spendChosen(s->chosen);
                          const json first = firstOf(jf::get(s->row, "matchItem", json::array()));
                          auto keep = s;
                          auto cb = std::move(s->callback_);
                          s->callback_ = nullptr;
                          // Passes on the value of the first matchItem entry, or 0 when it is
                          // missing. The team panel is redrawn after the callback, so changes the
                          // callback makes to the squad show at once.
                          if (cb) cb(static_cast<int>(jf::num(jf::get(first, "value", json(0)))));
                          refreshSquad();
                          s->exit();
                        });
}

// ---- ExchangePointLayer ----

std::shared_ptr<ExchangePointLayer> ExchangePointLayer::create(const json& exchangeId, const json& ordinal,
                                                               const json& cards, std::function<void()> callback) {
  // Shows what is offered on one side and the wanted cards on the other. The cards argument maps
  // sids to card data; it is used to draw a reward that is a card.
  auto l = std::make_shared<ExchangePointLayer>();
  l->setName("ExchangePointLayer");
  l->exchangeId = textOf(exchangeId);
  l->ordinal = textOf(ordinal);
  l->cards = cards;
  l->callback_ = std::move(callback);
  l->buildFrame("ui/exchange_point.json", kExchangeRoleKey, false);
  l->row = rowOf<ExchangeEffectConf>(l->exchangeId);
  auto* dialogue = l->widget<tw::ui::Widget>("Panel_dialogue");
  auto* t1 = l->widget<tw::ui::Text>("Label_text_1", dialogue);
  t1->setString(textOf(jf::get(l->row, "remark", json(""))));
  t1->setTextColor(kGrey);
  auto* t2 = l->widget<tw::ui::Text>("Label_text_2", dialogue);
  t2->setString(textOf(jf::get(l->row, "notice", json(""))));
  t2->setTextColor(kRed);
  auto* rewards = l->widget<tw::ui::Widget>("Panel_rewards");
  for (int n = 1; n <= 3; ++n)
    if (auto* r = tw::ui::find<tw::ui::Widget>(rewards, "Panel_reward_" + std::to_string(n))) r->setVisible(false);
  const json list = jf::get(l->row, "reward", json::array());
  if (list.is_array()) {
    int n = 0;
    // Rewards fill the panels from 1 up, and the loop ends when the layout has no further panel.
    for (const json& entry : list) {
      auto* slot = tw::ui::find<tw::ui::Widget>(rewards, "Panel_reward_" + std::to_string(++n));
      if (!slot) break;
      slot->setVisible(true);
      const json effect = rowOf<InteractiveEffectConf>(textOf(jf::get(entry, "item")));
      const std::string image = textOf(jf::get(effect, "image", json("")));
      auto* cardPanel = l->widget<tw::ui::Widget>("Panel_card", slot);
      auto* effectPanel = l->widget<tw::ui::Widget>("Panel_effect", slot);
      // An effect row with an image makes the reward an effect with a value beside it. Without an
      // image it is taken to be a card, and the first member of cards is drawn; with no cards the
      // panel keeps the layout's look.
      if (!image.empty()) {
        cardPanel->setVisible(false);
        l->widget<tw::ui::ImageView>("Image_icon", effectPanel)->loadTexture(image);
        l->widget<tw::ui::Text>("Label_value", effectPanel)->setString(textOf(jf::get(entry, "value")));
      } else {
        effectPanel->setVisible(false);
        if (auto first = memberOf(cards, false)) {
          auto card = CardData::fromServer(first->first, first->second);
          putCard(l->widget<tw::ui::ImageView>("Image_icon", cardPanel), card);
        }
      }
    }
  }
  l->buildSlots("Panel_requests", jf::get(l->row, "needCard", json::array()), false);
  l->confirmButton = l->widget<tw::ui::Button>("Button_confirm");
  std::weak_ptr<ExchangePointLayer> weak = l;
  onRelease(l->confirmButton, [weak] { if (auto s = weak.lock()) s->confirm(); });
  l->show();
  return l;
}

// Works like the door god's confirm, with the same guard against zero requests. The outcome comes
// from the server's reply here and not from the table row.
void ExchangePointLayer::confirm() {
  if (requestOut || needed == 0 || !eventrules::allChosen(chosen, needed)) return;
  std::weak_ptr<ExchangePointLayer> weak = std::static_pointer_cast<ExchangePointLayer>(shared_from_this());
  requestOut = true;
  netRequest_EventPoint(MAP_POINT_TYPE_EXCHANGE, exchangeId, 2, eventrules::aCardsOf(chosen), ordinal,
                        [weak](const json& reply, bool ok) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->requestOut = false;
                          if (!ok) return;
                          // The given cards go first, then the outcome is applied, and the panel
                          // is redrawn last so that it shows both changes together.
                          spendChosen(s->chosen);
                          triggerOutcome(MAP_POINT_TYPE_EXCHANGE, reply);
                          refreshSquad();
                          // The screen is held while the callback runs and the callback is taken
                          // out first, so it can't run twice even if it closes the screen itself.
                          auto keep = s;
                          auto cb = std::move(s->callback_);
                          s->callback_ = nullptr;
                          if (cb) cb();
                          s->exit();
                        });
}

// ---- Answers (riddle, river god) ----

void AnswerScreen::buildAnswers(const std::vector<std::string>& texts) {
  // Fills one answer panel per text and remembers how many there are. select() accepts 1 up to
  // that count, so the layout must have a Panel_select_n for each text passed in.
  auto* panel = widget<tw::ui::Widget>("Panel_answer");
  count_ = static_cast<int>(texts.size());
  for (int n = 1; n <= count_; ++n) {
    auto* slot = widget<tw::ui::Widget>("Panel_select_" + std::to_string(n), panel);
    widget<tw::ui::ImageView>("Image_icon", widget<tw::ui::Widget>("Panel_check", slot))->setVisible(false);
    auto* label = widget<tw::ui::Text>("Label_text", slot);
    label->setString(texts[static_cast<std::size_t>(n - 1)]);
    label->setTextColor(kGrey);
    std::weak_ptr<tw::Node> weak = shared_from_this();
    onRelease(slot, [weak, n] { if (auto s = weak.lock()) static_cast<AnswerScreen*>(s.get())->select(n); }, kClick);
  }
}

// Keeps exactly one answer checked. A tap on the checked answer leaves it checked, so a choice can
// be changed but not taken back. Taps are refused while a request is out, so the mark on screen
// stays the answer that was sent.
void AnswerScreen::select(int n) {
  if (requestOut || n < 1 || n > count_) return;
  auto* panel = widget<tw::ui::Widget>("Panel_answer");
  auto check = [&](int k) {
    return widget<tw::ui::ImageView>(
        "Image_icon", widget<tw::ui::Widget>("Panel_check", widget<tw::ui::Widget>("Panel_select_" + std::to_string(k), panel)));
  };
  // 0 means nothing has been chosen yet; there is no panel 0 whose mark could be hidden.
  if (selected) check(selected)->setVisible(false);
  check(n)->setVisible(true);
  selected = n;
}

// ---- RiddleLayer ----

std::shared_ptr<RiddleLayer> RiddleLayer::create(const json& libraryId, json* riddle, const json& ordinal,
                                                 std::function<void()> callback) {
  // Works on the caller's riddle record, which it may write to. With a null record nothing is
  // drawn or stored, and the screen comes up with empty texts.
  auto l = std::make_shared<RiddleLayer>();
  l->setName("RiddleLayer");
  l->libraryId = textOf(libraryId);
  l->ordinal = textOf(ordinal);
  l->riddle = riddle;
  l->callback_ = std::move(callback);
  l->buildFrame("ui/riddle.json", kRiddleRoleKey);
  // The question is drawn once per record; later visits show the same one.
  if (riddle && (!riddle->is_object() || !riddle->contains("effect_info") || (*riddle)["effect_info"].empty())) {
    // Picks one id at random from the library row and stores the question's whole row. If the
    // library or the question isn't found, effect_info is stored empty, and since an empty one
    // counts as not drawn, the next visit tries again.
    const json lib = rowOf<RiddleLibraryConf>(l->libraryId);
    const json ids = jf::get(lib, "riddle", json::array());
    json effect = json::object();
    if (ids.is_array() && !ids.empty()) {
      // The random number runs from 1 to the size, so 1 is taken off for the index: with ids [11,
      // 12, 13] and r = 3 the question is 13.
      const long long r = standardRandom(1, static_cast<long long>(ids.size()));
      effect = rowOf<RiddleEffectConf>(textOf(ids[static_cast<std::size_t>(r - 1)]));
    }
    *riddle = json{{"library_id", l->libraryId}, {"effect_info", effect}};
  }
  const json q = riddle ? jf::get(*riddle, "effect_info", json::object()) : json::object();
  auto* panel = l->widget<tw::ui::Widget>("Panel_question");
  auto* t1 = l->widget<tw::ui::Text>("Label_text_1", panel);
  t1->setString(textOf(jf::get(q, "riddle", json(""))));
  t1->setTextColor(kGrey);
  auto* t2 = l->widget<tw::ui::Text>("Label_text_2", panel);
  t2->setString(textOf(jf::get(q, "notice", json(""))));
  t2->setTextColor(kRed);
  std::vector<std::string> texts;
  // Four texts are passed on even when options are missing, so answer n keeps matching option_n.
  for (int n = 1; n <= 4; ++n) texts.push_back(textOf(jf::get(q, "option_" + std::to_string(n), json(""))));
  l->buildAnswers(texts);
  l->confirmButton = l->widget<tw::ui::Button>("Button_confirm");
  std::weak_ptr<RiddleLayer> weak = l;
  onRelease(l->confirmButton, [weak] { if (auto s = weak.lock()) s->confirm(); }, kClick);
  l->show();
  return l;
}

// The answer is judged here from the stored question. A wrong one sends nothing and goes straight
// to a pop-up; only a right one asks the server for the outcome.
void RiddleLayer::confirm() {
  if (requestOut || !selected) return;
  const json q = riddle ? jf::get(*riddle, "effect_info", json::object()) : json::object();
  // Compared as text, so rightAnswer may be stored as a number or a string. It counts from 1 like
  // selected. A missing one becomes "" and equals no choice.
  const bool right = textOf(jf::get(q, "rightAnswer")) == std::to_string(selected);
  auto keep = shared_from_this();
  if (!right) {
    // The callback is handed to the pop-up and runs when the player closes that, not when this
    // screen closes. The pop-up sits on the map scene, so exit() doesn't take it along.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    auto popup = DropItemsLayer::create(MAP_POINT_TYPE_RIDDLE, "0", kWrongText, json(), json(), std::move(cb));
    addChildToScene(popup);
    exit();
    return;
  }
  std::weak_ptr<RiddleLayer> weak = std::static_pointer_cast<RiddleLayer>(shared_from_this());
  requestOut = true;
  netRequest_EventPoint(MAP_POINT_TYPE_RIDDLE, libraryId, json(), json(), ordinal, [weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->requestOut = false;
    if (!ok) return;
    triggerOutcome(MAP_POINT_TYPE_RIDDLE, reply);
    refreshSquad();
    // Recomputes the cards' added values after the outcome has been applied, so that they reflect
    // what it changed.
    if (auto* scene = MapScene::running())
      if (scene->newUILayer && scene->newUILayer->card_main_layer)
        scene->newUILayer->card_main_layer->updateAllCardsAdditiveAttribute();
    auto cb = std::move(s->callback_);
    s->callback_ = nullptr;
    if (cb) cb();
    s->exit();
  });
}

// ---- RiverGodLayer ----

std::shared_ptr<RiverGodLayer> RiverGodLayer::create(const json& axeDropId, const json& ordinal,
                                                     std::function<void()> callback) {
  // Shows three answers taken from the axe row. Texts and drop values are filled side by side, so
  // answer n belongs to dropValues[n - 1].
  auto l = std::make_shared<RiverGodLayer>();
  l->setName("RiverGodLayer");
  l->axeDropId = textOf(axeDropId);
  l->ordinal = textOf(ordinal);
  l->callback_ = std::move(callback);
  l->buildFrame("ui/rivergod.json", kRiverGodRoleKey);
  auto* dialogue = l->widget<tw::ui::Widget>("Panel_dialogue");
  auto* t1 = l->widget<tw::ui::Text>("Label_text_1", dialogue);
  t1->setString(kLine1);
  t1->setTextColor(kGrey);
  for (int n = 2; n <= 6; ++n)
    l->widget<tw::ui::Text>("Label_text_" + std::to_string(n), dialogue)->setTextColor(n == 2 || n == 3 || n == 5 ? kRed : kGrey);
  const json axes = jf::get(rowOf<AxeDropConf>(l->axeDropId), "dropItem", json::array());
  std::vector<std::string> texts;
  // Always runs three times. A missing axe gives an empty text and a null value, which keeps both
  // lists at three entries and the index used in confirm() in range.
  for (std::size_t i = 0; i < 3; ++i) {
    const json axe = axes.is_array() && i < axes.size() ? rowOf<RiverGodEffectConf>(textOf(axes[i])) : json::object();
    texts.push_back(textOf(jf::get(axe, "dialogue", json(""))));
    l->dropValues.push_back(jf::get(axe, "dropValue"));
  }
  l->buildAnswers(texts);
  l->confirmButton = l->widget<tw::ui::Button>("Button_confirm");
  std::weak_ptr<RiverGodLayer> weak = l;
  onRelease(l->confirmButton, [weak] { if (auto s = weak.lock()) s->confirm(); }, kClick);
  l->show();
  return l;
}

// Sends the drop value of the chosen axe: answer 2 sends dropValues[1]. The guard on selected is
// what keeps the index from becoming -1.
void RiverGodLayer::confirm() {
  if (requestOut || !selected) return;
  std::weak_ptr<RiverGodLayer> weak = std::static_pointer_cast<RiverGodLayer>(shared_from_this());
  requestOut = true;
  netRequest_EventPoint(MAP_POINT_TYPE_RIVERGOD, axeDropId, dropValues[static_cast<std::size_t>(selected - 1)], json(),
                        ordinal, [weak](const json& reply, bool ok) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->requestOut = false;
                          if (!ok) return;
                          // The outcome is applied before the redraw, and the callback runs after
                          // it, when squad and panel already agree.
                          triggerOutcome(MAP_POINT_TYPE_RIVERGOD, reply);
                          refreshSquad();
                          auto keep = s;
                          auto cb = std::move(s->callback_);
                          s->callback_ = nullptr;
                          if (cb) cb();
                          s->exit();
                        });
}

// ---- ShopLayer ----

std::shared_ptr<ShopLayer> ShopLayer::create(const json& shopId, json* goods, const json& ordinal) {
  // Shows up to four goods from the caller's record, keyed by card sid. The record says which
  // cards are offered and which are sold; the shop row gives their price and currency. The pointer
  // is kept, and buy() writes sold marks through it.
  auto l = std::make_shared<ShopLayer>();
  l->setName("ShopLayer");
  l->shopId = textOf(shopId);
  l->ordinal = textOf(ordinal);
  l->goods = goods;
  l->buildFrame("ui/shop.json", kWildShopRoleKey, false);
  const json row = rowOf<ShopConf>(l->shopId);
  GeneralResourceConf currencies;
  currencies.load();
  auto* panel = l->widget<tw::ui::Widget>("Panel_goods");
  // The size is fixed before references into the vector are taken, and it doesn't change later.
  // Slots without goods keep no button, and refreshSlots() passes over them.
  l->slots.resize(4);
  if (goods && goods->is_object()) {
    std::size_t i = 0;
    for (auto it = goods->begin(); it != goods->end() && i < 4; ++it, ++i) {
      // A member that isn't an object takes up no panel: the index is lowered here and raised
      // again by the loop header. At 0 the unsigned index wraps round and back to 0, which is well
      // defined.
      if (!it.value().is_object()) {
        --i;
        continue;
      }
      auto* slotPanel = l->widget<tw::ui::Widget>("Panel_goods_" + std::to_string(i + 1), panel);
      Slot& slot = l->slots[i];
      slot.sid = it.key();
      // A copy, so that dropping the sold mark for building the card leaves the mark in the
      // caller's record.
      json data = it.value();
      data.erase("is_sold_out");
      auto card = CardData::fromServer(slot.sid, data);
      putCard(l->widget<tw::ui::ImageView>("Image_icon", l->widget<tw::ui::Widget>("Panel_card", slotPanel)), card);
      // A card id the tables do not know draws the card layout as laid out (no record).
      slot.soldItem = eventrules::soldItemFor(row, card ? card->id : textOf(jf::get(data, "id")));
      slot.soldOut = l->widget<tw::ui::Widget>("Panel_sold_out", slotPanel);
      const std::string mask = card ? eventrules::cardMask(card->typeId()) : "";
      if (!mask.empty()) l->widget<tw::ui::ImageView>("Image_background", slot.soldOut)->loadTexture(mask);
      auto* buyPanel = l->widget<tw::ui::Widget>("Panel_buy_button", slotPanel);
      slot.button = l->widget<tw::ui::Button>("Button_buy", buyPanel);
      slot.currency = l->widget<tw::ui::ImageView>("Image_icon", buyPanel);
      slot.price = l->widget<tw::ui::Text>("Label_price", buyPanel);
      // forSale is settled here for the life of the screen. available starts out equal to it and
      // is switched off by refreshSlots(); buy() asks for both.
      slot.forSale = slot.soldItem.is_object();
      if (slot.forSale) {
        const std::string variety = textOf(jf::get(slot.soldItem, "priceVariety"));
        // A currency without a row keeps the icon from the layout.
        if (currencies.has(variety))
          slot.currency->loadTexture(textOf(jf::get(*currencies.get(variety), "icon", json(""))));
        slot.price->setString(textOf(jf::get(slot.soldItem, "price", json(0))));
      } else {
        // The shop row does not sell this card: no price, a dimmed button that takes no taps.
        slot.currency->setVisible(false);
        slot.price->setString("");
        slot.button->setTouchEnabled(false);
        slot.button->setBright(false);
      }
      slot.available = slot.forSale;
      std::weak_ptr<ShopLayer> weak = l;
      // The handler remembers the panel number, counted from 1, and buy() finds the slot again
      // when tapped.
      const int n = static_cast<int>(i) + 1;
      onRelease(slot.button, [weak, n] { if (auto s = weak.lock()) s->buy(n); });
    }
  }
  l->refreshSlots();
  l->show();
  return l;
}

// Switches off what can't be bought: sold goods and prices above the purse. All slots are checked
// after each purchase, because paying lowers the purse for the others. With 50 in hand and two
// cards at 30, buying one leaves 20, and the other is dimmed with a red price.
void ShopLayer::refreshSlots() {
  for (Slot& slot : slots) {
    if (!slot.button || !goods || !goods->contains(slot.sid)) continue;
    // The contains() test above matters here, since operator[] on a JSON object would insert a
    // missing key into the caller's record.
    const bool sold = jf::flagAt((*goods)[slot.sid], "is_sold_out");
    slot.soldOut->setVisible(sold);
    if (sold) {
      slot.available = false;
      slot.button->setTouchEnabled(false);
      slot.button->setBright(false);
      slot.currency->setTint(tw::Tint::Grey);
    }
    const std::string variety = textOf(jf::get(slot.soldItem, "priceVariety"));
    const long long price = static_cast<long long>(jf::num(jf::get(slot.soldItem, "price", json(0))));
    if (eventrules::purse(variety) < price) {
      slot.available = false;
      slot.button->setTouchEnabled(false);
      slot.button->setBright(false);
      slot.price->setTextColor(kRed);
    }
  }
}

// Asks the server to sell one card and applies the purchase only on success: card into the depot,
// price off the purse, sold mark into the record, then a redraw. One purchase runs at a time.
void ShopLayer::buy(int n) {
  if (requestOut || n < 1 || n > 4) return;
  Slot& slot = slots[static_cast<std::size_t>(n - 1)];
  if (!slot.available || !slot.forSale || !goods) return;
  std::weak_ptr<ShopLayer> weak = std::static_pointer_cast<ShopLayer>(shared_from_this());
  const std::string sid = slot.sid;
  requestOut = true;
  netRequest_WildShopPay(shopId, sid, ordinal, [weak, n](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->requestOut = false;
    if (!ok) return;
    // The slot is looked up again through the number, so the handler holds no reference into a
    // screen that may be gone by then.
    Slot& slot = s->slots[static_cast<std::size_t>(n - 1)];
    json cards = json::object();
    // Collects the object members of the reply, which leaves out plain values beside them. Of
    // these the last in key order is added to the depot.
    for (auto it = reply.begin(); it != reply.end(); ++it)
      if (it.value().is_object()) cards[it.key()] = it.value();
    if (auto last = memberOf(cards, true))
      if (auto model = cardModel(); model && squad())
        model->addCard(squad()->depot_cards, json{{"sid", last->first}, {"data", last->second}});
    const std::string variety = textOf(jf::get(slot.soldItem, "priceVariety"));
    eventrules::pay(variety, static_cast<long long>(jf::num(jf::get(slot.soldItem, "price", json(0)))));
    // Written to the caller's record, so the card is still shown as sold when the shop is opened
    // again.
    if (s->goods && s->goods->contains(slot.sid)) (*s->goods)[slot.sid]["is_sold_out"] = true;
    s->refreshSlots();
  });
}

// ---- TurnCardLayer ----

std::shared_ptr<TurnCardLayer> TurnCardLayer::create(const json& effectId, json* offer, const json& ordinal) {
  // The offer record holds everything that outlasts the screen: the turned cards under "1" to "4",
  // the flips left and the confirm card. This screen doesn't go through buildFrame(), so it loads
  // its layout and wires its back button itself.
  auto l = std::make_shared<TurnCardLayer>();
  l->setName("TurnCardLayer");
  l->effectId = textOf(effectId);
  l->ordinal = textOf(ordinal);
  l->offer = offer;
  l->loadPopupLayout("ui/turn_card.json");
  l->row = rowOf<TurnCardEffectConf>(l->effectId);
  const json prices = jf::get(l->row, "turnPrice", json::array());
  // The first visit grants as many flips as there are prices, so three prices mean three flips.
  // Later visits find the key and keep the remaining number.
  if (offer && !offer->contains("remain_times"))
    (*offer)["remain_times"] = prices.is_array() ? static_cast<long long>(prices.size()) : 0;
  auto* consume = l->widget<tw::ui::Widget>("Panel_consume_info");
  l->remainLabel = l->widget<tw::ui::Text>("Label_value", l->widget<tw::ui::Widget>("Panel_remain_times", consume));
  auto* currency = l->widget<tw::ui::Widget>("Panel_currency", consume);
  l->priceLabel = l->widget<tw::ui::Text>("Label_value", currency);
  GeneralResourceConf currencies;
  const std::string cost = textOf(jf::get(l->row, "cost"));
  if (currencies.load() && currencies.has(cost))
    l->widget<tw::ui::ImageView>("Image_icon", currency)->loadTexture(textOf(jf::get(*currencies.get(cost), "icon", json(""))));
  // Needs both labels and remain_times, so it can't move further up.
  l->showConsume();
  auto* cards = l->widget<tw::ui::Widget>("Panel_cards");
  for (int n = 1; n <= 4; ++n) {
    auto* panel = l->widget<tw::ui::Widget>("Panel_card_" + std::to_string(n), cards);
    auto* back = l->widget<tw::ui::Widget>("Panel_cardback", panel);
    std::weak_ptr<TurnCardLayer> weak = l;
    onRelease(back, [weak, n] { if (auto s = weak.lock()) s->flip(n); }, kClick);
    // Cards turned on an earlier visit are shown face up straight away, without the animation.
    const json held = offer ? jf::get(*offer, std::to_string(n), json::object()) : json::object();
    if (auto m = memberOf(held, false)) l->showFace(n, m->first, m->second, false);
  }
  if (offer)
    if (auto m = memberOf(jf::get(*offer, "confirm_card", json::object()), false)) {
      auto card = CardData::fromServer(m->first, m->second);
      putCard(l->widget<tw::ui::ImageView>("Image_icon", l->widget<tw::ui::Widget>("Panel_card",
                                                                                   l->widget<tw::ui::Widget>("Panel_confirm_card"))),
              card);
    }
  l->backButton = l->widget<tw::ui::Button>("Button_back");
  std::weak_ptr<TurnCardLayer> weak = l;
  onRelease(l->backButton, [weak] { if (auto s = weak.lock()) s->back(); }, kClick);
  l->show();
  return l;
}

// Shows the flips left and the price of the next one. With prices [0, 10] it shows the free text
// at 2 left, 10 at 1 left, and a red 0 when none are left. Call it after changes to remain_times
// or the purse, as it reads both.
void TurnCardLayer::showConsume() {
  const long long remain = offer ? static_cast<long long>(jf::num(jf::get(*offer, "remain_times", json(0)))) : 0;
  remainLabel->setString(std::to_string(remain));
  if (remain <= 0) remainLabel->setTextColor(kRed);
  const auto price = eventrules::nextFlipPrice(jf::get(row, "turnPrice", json::array()), remain);
  if (!price) priceLabel->setString("0");
  else if (*price == 0) priceLabel->setString(kFree);
  else priceLabel->setString(std::to_string(*price));
  if (!price || eventrules::purse(textOf(jf::get(row, "cost"))) < *price) priceLabel->setTextColor(kRed);
}

// Turns panel n face up. Without animation it only switches the two sides. With it, the back
// narrows to nothing, the front widens in its place, and a copy of the card flies off. The caller
// updates the offer record and the depot.
void TurnCardLayer::showFace(int n, const std::string& sid, const json& data, bool animate) {
  auto* panel = widget<tw::ui::Widget>("Panel_card_" + std::to_string(n), widget<tw::ui::Widget>("Panel_cards"));
  auto* fore = widget<tw::ui::Widget>("Panel_cardfore", panel);
  auto* back = widget<tw::ui::Widget>("Panel_cardback", panel);
  auto* received = widget<tw::ui::Widget>("Panel_received", fore);
  auto card = CardData::fromServer(sid, data);
  tw::Node* big = nullptr;
  for (const auto& c : fore->getChildren())
    if (c->getName() == "card") big = c.get();
  auto* icon = tw::ui::find<tw::ui::ImageView>(fore, "Image_icon");
  // Only an icon directly inside the front counts as the placeholder, because putCard() draws into
  // the placeholder's parent and sizes the card by it.
  if (icon && icon->getParent() == fore) big = putCard(icon, card);
  const std::string mask = card ? eventrules::cardMask(card->typeId()) : "";
  if (!mask.empty()) widget<tw::ui::ImageView>("Image_background", received)->loadTexture(mask);
  received->setLocalZOrder(1);  // over the card drawn in the icon's place
  if (!animate) {
    fore->setVisible(true);
    back->setVisible(false);
    back->setTouchEnabled(false);
    return;
  }
  // Touches are switched off before the animation starts, so the card can't be tapped again while
  // it is turning.
  back->setTouchEnabled(false);
  const tw::Size size = fore->getContentSize();
  const tw::Vec2 p = fore->getPosition();
  // Centred anchors without moving on screen.
  fore->setAnchorPoint({0.5f, 0.5f});
  // Scaling works about the anchor, so it is moved to the middle to make the card turn about its
  // centre. Starting from a lower left anchor at (20, 30) with size 100x140, the new position is
  // (70, 100), the same place on screen.
  fore->setPosition(p.x + size.width / 2, p.y + size.height / 2);
  back->setAnchorPoint({0.5f, 0.5f});
  back->setPosition(back->getPosition().x + size.width / 2, back->getPosition().y + size.height / 2);
  received->setVisible(false);
  // The front starts with no width, so it is invisible until the back has finished narrowing. From
  // here on its x scale can't be used to measure the card.
  fore->setScaleX(0);
  std::weak_ptr<TurnCardLayer> weak = std::static_pointer_cast<TurnCardLayer>(shared_from_this());
  back->runAction(tw::Sequence::create(
      tw::ScaleTo::create(0.3f, 0.f, 1.f), tw::Hide::create(), tw::CallFunc::create([weak, n] {
        auto s = weak.lock();
        if (!s) return;
        auto* panel = s->widget<tw::ui::Widget>("Panel_card_" + std::to_string(n), s->widget<tw::ui::Widget>("Panel_cards"));
        auto* fore = s->widget<tw::ui::Widget>("Panel_cardfore", panel);
        fore->setVisible(true);
        fore->runAction(tw::Sequence::create(tw::ScaleTo::create(0.3f, 1.f, 1.f), tw::CallFunc::create([weak, n] {
          auto s2 = weak.lock();
          if (!s2) return;
          auto* panel2 =
              s2->widget<tw::ui::Widget>("Panel_card_" + std::to_string(n), s2->widget<tw::ui::Widget>("Panel_cards"));
          auto* f = s2->widget<tw::ui::Widget>("Panel_cardfore", panel2);
          // Undoes the move to the centre once the front is fully open: (70, 100) less half of
          // 100x140 is (20, 30) again. The received mark appears only now, after the turn.
          const tw::Size sz = f->getContentSize();
          f->setAnchorPoint({0.f, 0.f});
          f->setPosition(f->getPosition().x - sz.width / 2, f->getPosition().y - sz.height / 2);
          s2->widget<tw::ui::Widget>("Panel_received", f)->setVisible(true);
        })));
      })));
  // The copy that flies to the bag's corner.
  if (big && card) {
    // A second card node flies while the first stays on the table, and it is gone after the
    // animation. It starts where the first one lies, using p, the front's position from before it
    // was re-anchored.
    auto copy = BigCardLayer::create(card);
    copy->setName("flying_card");
    // Uses the y scale of the front because its x scale has just been set to 0 for the turn.
    copy->setScale(big->getScale() * fore->getScaleY());
    copy->setPosition(p + big->getPosition());
    panel->addChild(copy, fore->getLocalZOrder() + 1);
    // Waits 0.3 seconds while the back narrows, flies for 0.5 while shrinking to half, rests 0.1
    // and removes itself. The target is in the panel's own coordinates, so panels with lower
    // numbers fly further: x is 450 for n = 4 and 450 + 630 = 1080 for n = 1.
    copy->runAction(tw::Sequence::create(
        tw::DelayTime::create(0.3f),
        tw::Spawn::create(tw::MoveTo::create(0.5f, tw::Vec2{450.f + 210.f * static_cast<float>(4 - n), -200.f}),
                          tw::ScaleTo::create(0.5f, copy->getScaleX() / 2)),
        tw::DelayTime::create(0.1f), tw::RemoveSelf::create()));
  }
}

void TurnCardLayer::flip(int n) {
  // While a flip is out the next price is not known yet: a second flip would be charged the
  // first one's.
  if (requestOut || !offer || n < 1 || n > 4) return;
  const long long remain = static_cast<long long>(jf::num(jf::get(*offer, "remain_times", json(0))));
  if (remain <= 0) return;
  // A stored card under the panel's number means it is already turned, which holds for this visit
  // and earlier ones.
  if (memberOf(jf::get(*offer, std::to_string(n), json::object()), false)) return;  // already face up
  const std::string cost = textOf(jf::get(row, "cost"));
  const auto price = eventrules::nextFlipPrice(jf::get(row, "turnPrice", json::array()), remain);
  if (!price) return;
  const long long have = eventrules::purse(cost);
  // A purse that falls short opens a prompt instead of sending a request. With a price of 30 and
  // 12 in hand the lucky coin prompt is asked for the missing 18. A currency with no prompt just
  // ends the flip.
  if (*price > have) {
    // The prompt for the cost currency: lucky coins the recharge prompt, coins and premium
    // currency the kit's purchase prompts.
    std::shared_ptr<tw::Node> prompt;
    auto onClose = [] { refreshSquad(); };
    if (cost == "50004") prompt = makeBuyPromptLayer(1, *price - have, onClose);
    else if (cost == "50001") prompt = BuyGoldTipLayer::create();
    else if (cost == "50002") prompt = BuyPremiumTipLayer::create();
    if (prompt) addChild(prompt, kPopupZ);
    return;
  }
  std::weak_ptr<TurnCardLayer> weak = std::static_pointer_cast<TurnCardLayer>(shared_from_this());
  // The price is fixed when the request goes out. By the time the handler charges it, remain_times
  // has been lowered, and asking nextFlipPrice() again would give the price of the following flip.
  const long long paid = *price;
  requestOut = true;
  netRequest_EventPoint(MAP_POINT_TYPE_TURNCARD, effectId, 2, json(), ordinal,
                        [weak, n, paid, cost](const json& reply, bool ok) {
                          auto s = weak.lock();
                          if (!s) return;
                          s->requestOut = false;
                          if (!ok) return;
                          // Takes the first card of the reply in key order. Without one the
                          // handler stops before anything is counted or charged.
                          auto first = memberOf(jf::get(reply, "cards", json::object()), false);
                          if (!first || !s->offer) return;
                          // The card shown and the card added are the same member of the reply.
                          s->showFace(n, first->first, first->second, true);
                          (*s->offer)[std::to_string(n)] = json{{first->first, first->second}};
                          // Until now the flip was only shown and noted in the offer; this adds
                          // the card to the squad's depot, when there is a model and a squad.
                          if (auto model = cardModel(); model && squad())
                            model->addCard(squad()->depot_cards, json{{"sid", first->first}, {"data", first->second}});
                          (*s->offer)["remain_times"] =
                              static_cast<long long>(jf::num(jf::get(*s->offer, "remain_times", json(0)))) - 1;
                          if (paid > 0) eventrules::pay(cost, paid);
                          // Comes last because it reads both the lowered flip count and the purse
                          // after paying.
                          s->showConsume();
                        });
}

// ---- GambleLayer ----

std::shared_ptr<GambleLayer> GambleLayer::create(const json& level, std::function<void(tw::Node*)> callback) {
  // The callback is used in two ways: close() passes this layer, and closing the list of winnings
  // passes null. The receiver has to cope with both.
  auto l = std::make_shared<GambleLayer>();
  l->setName("GambleLayer");
  l->level = textOf(level);
  l->callback_ = std::move(callback);
  l->loadPopupLayout(kLayout);
  l->row = rowOf<GambleDropConf>(l->level);
  auto p = GameData::getInstance().getPlayer();
  l->widget<tw::ui::Text>("Label_value", l->widget<tw::ui::Widget>("Panel_coin"))->setString(std::to_string(p ? p->coin : 0));
  l->widget<tw::ui::Text>("Label_value", l->widget<tw::ui::Widget>("Panel_cash"))->setString(std::to_string(p ? p->premium : 0));
  // One row entry holds the prices for all kinds, under the kind's name followed by "Once".
  // gamble() builds the same key to charge what is shown here.
  const json first = firstOf(jf::get(l->row, "gamblePrice", json::array()));
  auto* items = l->widget<tw::ui::Widget>("Panel_items");
  for (const char* kind : kKinds) {
    auto* slot = l->widget<tw::ui::Widget>(std::string("Panel_item_") + kind, items);
    l->widget<tw::ui::Text>("Label_price_value", slot)->setString(textOf(jf::get(first, std::string(kind) + "Once", json(0))));
    std::weak_ptr<GambleLayer> weak = l;
    const std::string k = kind;
    onRelease(l->widget<tw::ui::Button>("Button_buy", slot), [weak, k] { if (auto s = weak.lock()) s->gamble(k); }, kClick);
  }
  std::weak_ptr<GambleLayer> weak = l;
  onRelease(l->widget<tw::ui::Button>("Button_close"), [weak] { if (auto s = weak.lock()) s->close(); }, kClick);
  l->show();
  return l;
}

// Plays one round of the given kind and leaves the screen open for more. The price comes off the
// premium currency and the label is updated only after the server has agreed.
void GambleLayer::gamble(const std::string& kind) {
  if (requestOut) return;
  std::weak_ptr<GambleLayer> weak = std::static_pointer_cast<GambleLayer>(shared_from_this());
  requestOut = true;
  netRequest_GamblingPay(level, kind, "Once", [weak, kind](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->requestOut = false;
    if (!ok) return;
    const json first = firstOf(jf::get(s->row, "gamblePrice", json::array()));
    auto p = GameData::getInstance().getPlayer();
    if (p) {
      p->premium -= static_cast<long long>(jf::num(jf::get(first, kind + "Once", json(0))));
      s->widget<tw::ui::Text>("Label_value", s->widget<tw::ui::Widget>("Panel_cash"))->setString(std::to_string(p->premium));
    }
    // The items of the reply: credited through the reward function and listed with their
    // icons and names; the list has no life check (a gamble takes no life points).
    std::vector<DropMutipleItemLayer::Reward> rewards;
    if (reply.is_object())
      for (auto it = reply.begin(); it != reply.end(); ++it) {
        // Every numeric member except these two names is an item id with its amount. A reply of
        // {"status": 0, "7": 3} credits and lists three of item "7".
        if (it.key() == "status" || it.key() == "message" || !it.value().is_number()) continue;
        addHubReward(it.key(), it.value());
        const IconAndScale look = getIconAndScale(it.key());
        // Items without a known name are listed under their id.
        rewards.push_back({look.icon, look.name.value_or(it.key()), static_cast<long long>(jf::num(it.value()))});
      }
    // The callback is copied, not moved, because the screen stays open and may gamble again. The
    // list holds its own copy, so it still works if this screen is closed first.
    auto cb = s->callback_;
    auto popup = DropMutipleItemLayer::create(rewards, [cb] {
      if (cb) cb(nullptr);
    });
    // The list becomes a sibling of this screen, above it, and so isn't removed along with it.
    if (s->getParent()) s->getParent()->addChild(popup, kPopupZ);
  });
}

// Refused while a round is out, so the reply still finds the screen and credits the items. The
// callback runs while the layer is still in the tree, and the removal follows.
void GambleLayer::close() {
  if (requestOut) return;
  auto keep = shared_from_this();
  if (callback_) callback_(this);
  removeFromParent();
}

// Unlike close(), this removes the layer at once, without the callback and without looking at
// requestOut.
void GambleLayer::exit() {
  auto keep = shared_from_this();
  removeFromParent();
}
