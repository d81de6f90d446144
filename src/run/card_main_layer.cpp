/*
 * Runs the card bag: an equip grid and a paged backpack between which cards are dragged, flipped,
 * enlarged, decomposed, used and saved. The nodes.card map of each panel says which card lies in
 * which slot, and dragging_card holds the one card taken out of them, together with its origin.
 * After a change to these, syncTables rebuilds the lookup tables and
 * updateAllCardsAdditiveAttribute recomputes bonuses, team totals and labels, in that order of
 * dependence. Flips and newly equipped skills collect in pending tables until sendSave succeeds.
 * Closing with a save hands the cards to the team and hides the layer, and reDisplay later brings
 * it back in line with the team.
 */
#include "run/card_main_layer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "map/map_manager.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "run/small_card_layer.h"
#include "ui/screen_hooks.h"
#include "ui/guide_model.h"

using json = nlohmann::json;

namespace {

constexpr const char* kClick = "sound/ui/clickBotton1.wav";
constexpr const char* kTimerUp = "card_bag_page_up";
constexpr const char* kTimerDown = "card_bag_page_down";
constexpr int kHandZ = 100;
const tw::Color3B kWhite{255, 255, 255};
const tw::Color3B kGreen{0, 255, 0};
const tw::Color3B kTechYellow{255, 210, 126};

// Rounds to the nearest whole number, halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
// Infinite and undefined values are caught first because llround has no meaningful result for
// them.
std::string whole(double v) {
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<long long>(std::llround(v)));
}

// The click sound on the press, the action on the release.
void onRelease(tw::ui::Widget* w, std::function<void()> action) {
  w->setTouchEnabled(true);
  w->addTouchEventListener([action = std::move(action)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) tw::Audio::instance().playEffect(kClick);
    else if (t == tw::ui::TouchEventType::Ended && action) action();
  });
}

// The server form of a table for "pass.EquipmentCard": sid -> {index, id, sid, active_skill}.
json serverForm(const CardTable& cards) {
  // Starts as an object so that an empty table becomes {} and not null.
  json out = json::object();
  for (const auto& [sid, card] : cards) {
    if (!card) continue;
    out[sid] = json{{"index", card->index}, {"id", card->id}, {"sid", card->sid}, {"active_skill", card->active_skill}};
  }
  return out;
}

// A direct child of `parent` by name, else anywhere below it (reported when missing).
template <class T>
T* child(tw::Node* parent, const char* name) {
  // Direct children come first because the same name occurs at two depths: a stat panel has its
  // own "Label_value", and so has the "Panel_tech_add" inside it.
  for (const auto& c : parent->getChildren())
    if (c->getName() == name)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return tw::ui::require<T>(parent, name);
}

// A label's number (0 when it shows none).
double shownNumber(const tw::ui::Text* t) {
  if (!t) return 0;
  // stod reads the leading number and throws when there is none, so "12/20" gives 12 and an empty
  // label ends in the catch with 0.
  try {
    return std::stod(t->getString());
  } catch (...) {
    return 0;
  }
}

bool isDragStep(const std::string& name) {
  return name == CardMainLayer::kDragStep1 || name == CardMainLayer::kDragStep2 || name == CardMainLayer::kDragStep3;
}

void showTask() {
  if (auto* scene = MapScene::running())
    if (MapUILayer::taskShower) MapUILayer::taskShower(scene);
}

}  // namespace

// ---- statics kept for callers ----

std::string CardMainLayer::valueText(const CardData& card) {
  // TO_ZERO is a marker and not an amount, so it is tested before the sign. A value of 5 with a
  // bonus of 2 reads "5+2", and without a bonus "5".
  if (card.add_value == CardAdditiveAttribute::TO_ZERO) return "0x";
  if (card.add_value > 0) return whole(card.value) + "+" + whole(card.add_value);
  return whole(card.value);
}

// Judges a step from a card table alone, without the screen. The limits are strict: an attack card
// of 3 fails, while 3 with a bonus of 1 sums to 4 and passes. Cards marked TO_ZERO count for
// nothing, a Flame skill included.
bool CardMainLayer::dragStepDone(const std::string& name, const CardTable& equipped) {
  double atk = 0, def = 0;
  bool fire = false;
  for (const auto& [sid, card] : equipped) {
    if (!card || card->add_value == CardAdditiveAttribute::TO_ZERO) continue;
    if (card->type.id == CardModel::CARD_TYPE.ATTACK) atk += card->value + card->add_value;
    if (card->type.id == CardModel::CARD_TYPE.DEFEND) def += card->value + card->add_value;
    if (card->type.id == CardModel::CARD_TYPE.ACTIVE_SKILL && card->activeName() == "Flame") fire = true;
  }
  if (name == kDragStep1) return atk > 3;
  if (name == kDragStep2) return atk > 3 && def > 3;
  if (name == kDragStep3) return fire;
  return false;
}

// Unlike dragStepDone, this reads the attack and defence labels, which show the team's totals.
// They must have been redrawn since the last card change, or the answer describes the former
// layout. The third step asks the left team of the running map scene and fails when there is no
// scene.
bool CardMainLayer::dragStepHolds(const std::string& name) const {
  if (name == kDragStep1) return shownNumber(lbl_atk) > 3;
  if (name == kDragStep2) return shownNumber(lbl_atk) > 3 && shownNumber(lbl_def) > 3;
  if (name == kDragStep3) {
    auto* scene = MapScene::running();
    MapManager* m = scene ? scene->manager : nullptr;
    return m && m->leftTeam && m->leftTeam->getAvaliableActiveSkillCard(SKILL_FIRE) != nullptr;
  }
  return false;
}

// ---- build ----

std::shared_ptr<CardMainLayer> CardMainLayer::create(Team* team, std::function<void()> onClose) {
  auto layer = std::make_shared<CardMainLayer>();
  CardMainLayer& L = *layer;
  L.setName("CardMainLayer");
  L.setContentSize(tw::Size{1334, 750});
  // The fallback can itself be null, so the uses of team further down are guarded.
  L.team = team ? team : MapManager::getInstance().leftTeam.get();
  L.onClose_ = std::move(onClose);

  L.layoutRoot_ = tw::ui::loadLayout("ui/card.json");
  if (!L.layoutRoot_) L.layoutRoot_ = tw::ui::Layout::create();
  tw::Node* r = L.layoutRoot_.get();
  L.root = dynamic_cast<tw::ui::Widget*>(r);
  // The layout stays hidden while it is being filled and is shown at the very end of create.
  r->setVisible(false);
  L.addChild(L.layoutRoot_);
  using tw::ui::Button;
  using tw::ui::require;
  using tw::ui::Text;
  using tw::ui::Widget;

  auto* attr = require<Widget>(r, "Panel_attribute");
  L.panel_attribute.all = attr;
  // Binds one stat panel and returns it, so that the caller can look for an add button inside. The
  // two tech arguments are either both given or both null, and with null the panel has no
  // technology bonus line.
  auto stat = [attr](const char* name, Text*& value, Text** tech, Widget** techPanel) {
    auto* p = child<Widget>(attr, name);
    value = child<Text>(p, "Label_value");
    if (tech) {
      *techPanel = child<Widget>(p, "Panel_tech_add");
      *tech = child<Text>(*techPanel, "Label_value");
      (*tech)->setTextColor(tw::Color4B{kTechYellow, 255});
    }
    return p;
  };
  stat("Panel_hp", L.lbl_hp, &L.lbl_hp_tech, &L.pnl_hp_tech);
  stat("Panel_atk", L.lbl_atk, &L.lbl_atk_tech, &L.pnl_atk_tech);
  stat("Panel_def", L.lbl_def, &L.lbl_def_tech, &L.pnl_def_tech);
  stat("Panel_tech_point", L.lbl_tech_point, nullptr, nullptr);
  stat("Panel_token", L.lbl_token, nullptr, nullptr);
  auto* lucky = stat("Panel_lucky_coin", L.lbl_lucky_coin, nullptr, nullptr);
  auto* cash = stat("Panel_cash", L.lbl_cash, nullptr, nullptr);
  L.btn_lucky_add = child<Button>(lucky, "Button_add");
  L.btn_cash_add = child<Button>(cash, "Button_add");
  L.button_close = require<Button>(r, "Button_close");

  auto* equip = require<Widget>(r, "Panel_equip");
  L.panel_equip.all = equip;
  L.panel_equip.scroll = require<tw::ui::ScrollView>(equip, "ScrollView_equip");
  L.panel_equip.slot_layout_args.x_total = 5;
  L.panel_equip.card_layout_args = CardLayoutArgs{{0, 0}, 0.7f, 1.f};
  auto* depot = require<Widget>(r, "Panel_depot");
  L.panel_depot.all = depot;
  L.panel_depot.scroll = require<tw::ui::ScrollView>(depot, "ScrollView_depot");
  L.panel_depot.slot_layout_args.x_total = 2;
  L.panel_depot.card_layout_args = CardLayoutArgs{{0, 0}, 1.f, 0.8f};
  // The backpack moves only by paging.
  L.panel_depot.scroll->setTouchEnabled(false);
  L.btn_page_up = require<Button>(depot, "Button_page_up");
  L.btn_page_down = require<Button>(depot, "Button_page_down");
  auto* full = require<Widget>(r, "Panel_full_scene");
  L.panel_full_scene.all = full;
  L.btn_decompose = require<Button>(full, "Button_decompose");
  L.btn_rotate = require<Button>(full, "Button_rotate");
  L.btn_use = require<Button>(full, "Button_use");

  // Slot layouts from the markers.
  for (CardBagPanel* p : {&L.panel_equip, &L.panel_depot}) {
    tw::ui::ScrollView* s = p->scroll;
    const float inner = s->getInnerContainerSize().height;
    auto* o = require<Widget>(s->getInnerContainer(), "Panel_item_origin");
    auto* right = require<Widget>(s->getInnerContainer(), "Panel_item_right");
    auto* down = require<Widget>(s->getInnerContainer(), "Panel_item_down");
    // The markers turn into distances here, before buildSlots empties the inner container and the
    // markers go with it. With an inner height of 1000, an origin marker at y 800 that is 180 high
    // and a down marker at y 600, origin_top is 200, step_y is -200 and edge is 20. Storing the
    // origin as a distance from the top lets it hold when the container grows.
    CardSlotLayout& a = p->slot_layout_args;
    a.origin_x = o->getPositionX();
    a.origin_top = inner - o->getPositionY();
    a.step_x = right->getPositionX() - o->getPositionX();
    a.step_y = down->getPositionY() - o->getPositionY();
    a.edge = inner - o->getPositionY() - o->getContentSize().height;
    a.scale = p == &L.panel_depot ? o->getScaleX() : 1.f;
  }

  // The touch layer over everything.
  auto touch = tw::Node::create();
  touch->setName("touch_layer");
  touch->setContentSize(tw::Size{1334, 750});
  L.touch_layer = touch.get();
  L.addChild(touch, kTouchZ);

  // The callbacks are stored in widgets and a listener that the layer itself holds, so they carry
  // a weak pointer. A shared one would form a cycle, and lock also keeps the layer alive for the
  // length of a call.
  std::weak_ptr<CardMainLayer> weak = layer;
  auto wire = [weak](tw::ui::Widget* w, void (CardMainLayer::*fn)()) {
    onRelease(w, [weak, fn] {
      if (auto l = weak.lock()) ((*l).*fn)();
    });
  };
  wire(L.button_close, &CardMainLayer::closeTapped);
  wire(L.btn_decompose, &CardMainLayer::decomposeTapped);
  wire(L.btn_rotate, &CardMainLayer::rotateTapped);
  wire(L.btn_use, &CardMainLayer::useTapped);
  // The full-scene panel acts as its own close button: a tap on it beside the buttons puts the
  // card back.
  wire(full, &CardMainLayer::closeFullScene);
  onRelease(L.btn_page_up, [weak] {
    // The direction names the way the content moves, not the way the reader goes: paging up shifts
    // the content DOWN, which brings higher rows into view.
    if (auto l = weak.lock()) l->scrollViewPageScroll(l->panel_depot.scroll, DOWN);
  });
  onRelease(L.btn_page_down, [weak] {
    if (auto l = weak.lock()) l->scrollViewPageScroll(l->panel_depot.scroll, UP);
  });
  onRelease(L.btn_lucky_add, [weak] {
    auto l = weak.lock();
    if (!l) return;
    // The recompute ends in redrawFigures, which also writes the new coin count. makeBuyLayer may
    // give nothing, in which case no layer is added.
    auto buy = makeBuyLayer(1, [weak] {
      if (auto b = weak.lock()) b->updateAllCardsAdditiveAttribute();
    });
    if (buy) l->addChild(buy, kHandZ + 1);
  });
  onRelease(L.btn_cash_add, [] {});

  // Equip slots and cards.
  L.buildSlots(L.panel_equip, kEquipSlots, "Panel_big_card_slot_item_clone", true);
  if (L.team)
    for (const auto& [sid, card] : L.team->equip_cards) {
      // The main role's exclusive passive card has no slot in the bag. It stays in the team's
      // table, and exit carries it over when that table is replaced.
      if (!card || sid == MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID) continue;
      if (card->index < 1 || card->index > kEquipSlots) continue;
      // The bag works on a clone, so drags and flips leave the team's own record alone until exit
      // hands the bag's cards over.
      L.addCard(kEquipPanel, card->index, L.createBigCardItem(card->clone()));
    }
  L.syncTables();
  L.updateAllCardsAdditiveAttribute();

  // Backpack slots and cards.
  int size = 0;
  if (auto model = GameData::getInstance().getCard()) size = model->max_depot_count;
  if (L.team)
    for (const auto& [sid, card] : L.team->depot_cards)
      if (card) size = std::max(size, card->index);
  L.buildSlots(L.panel_depot, size, "Panel_small_card_slot_item_clone", false);
  if (L.team)
    for (const auto& [sid, card] : L.team->depot_cards) {
      if (!card || card->index < 1 || card->index > size) continue;
      L.addCard(kDepotPanel, card->index, L.createSmallCardItem(card->clone()));
    }
  L.syncTables();

  full->setVisible(false);
  if (IS_GUIDE) L.btn_decompose->setTouchEnabled(false);

  auto listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [weak](const tw::Touch& t, const tw::InputEvent&) {
    auto l = weak.lock();
    return l && l->touchBegan(t.getLocation());
  };
  listener->onTouchMoved = [weak](const tw::Touch& t, const tw::InputEvent&) {
    if (auto l = weak.lock()) l->touchMoved(t.getLocation());
  };
  listener->onTouchEnded = [weak](const tw::Touch& t, const tw::InputEvent&) {
    if (auto l = weak.lock()) l->touchEnded(t.getLocation());
  };
  // A cancelled touch ends the drag like a release, so the card does not stay hanging at the last
  // position.
  listener->onTouchCancelled = listener->onTouchEnded;
  L.listener_ = listener;
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, L.touch_layer);
  // Touches are switched on last, when the slots, cards and listener they rely on exist.
  L.setListener(true);
  r->setVisible(true);
  return layer;
}

void CardMainLayer::onExit() {
  // A paging timer never acts on a bag that left the scene.
  unschedule(kTimerUp);
  unschedule(kTimerDown);
  tw::Layer::onExit();
}

// Any name other than the equip panel's gives the backpack here, including the empty name that
// marks a held card without an origin slot. areaOf returns null for such names instead.
CardBagPanel& CardMainLayer::area(const std::string& name) { return name == kEquipPanel ? panel_equip : panel_depot; }

const CardBagPanel* CardMainLayer::areaOf(const std::string& name) const {
  if (name == kEquipPanel) return &panel_equip;
  if (name == kDepotPanel) return &panel_depot;
  return nullptr;
}

// Slots count from 1 and run row by row. With 5 columns, slot 7 has k = 6, so it lies in column 1
// and row 1, both counted from 0. With an inner height of 1000, origin_top 200 and step_y -200,
// its y is 1000 - 200 - 200 = 600.
tw::Vec2 CardMainLayer::slotPosition(const CardBagPanel& p, int slot) const {
  const CardSlotLayout& a = p.slot_layout_args;
  const float inner = p.scroll->getInnerContainerSize().height;
  const int k = slot - 1;
  return tw::Vec2{a.origin_x + static_cast<float>(k % a.x_total) * a.step_x,
                  inner - a.origin_top + static_cast<float>(k / a.x_total) * a.step_y};
}

void CardMainLayer::buildSlots(CardBagPanel& p, int count, const std::string& templateName, bool equipFlags) {
  tw::ui::ScrollView* s = p.scroll;
  // The template must lie outside the inner container, because the next step empties that
  // container while the plain pointer to the template stays in use.
  auto* tmpl = tw::ui::require<tw::ui::Widget>(p.all, templateName);
  s->getInnerContainer()->removeAllChildren();
  // Both maps hold plain pointers to widgets that have just been removed. A caller that wants to
  // keep its card widgets has to take them out before calling, as reorderDepotCards does.
  p.card_slot.clear();
  p.nodes.card.clear();
  const CardSlotLayout& a = p.slot_layout_args;
  // Twelve slots in 5 columns need (12 - 1) / 5 + 1 = 3 rows. step_y points downwards and is
  // negative, so its negation is the row height: at -200 the need is 600, and with an edge of 20 a
  // smaller container grows to 640.
  const int rows = count > 0 ? (count - 1) / a.x_total + 1 : 0;
  const float need = static_cast<float>(rows) * -a.step_y;
  tw::Size inner = s->getInnerContainerSize();
  if (inner.height < need) {
    inner.height = need + 2 * a.edge;
    // The new height must be set before the slots are placed, since slotPosition measures from the
    // top of the container.
    s->setInnerContainerSize(inner);
  }
  for (int k = 1; k <= count; ++k) {
    auto slot = tmpl->clone();
    slot->setVisible(true);
    slot->setName(templateName + "_" + std::to_string(k));
    slot->setPosition(slotPosition(p, k));
    if (!equipFlags) slot->setScale(a.scale);
    // The order flag repeats from 1 to 5 along the slots: slot 5 shows 5 and slot 6 shows 1 again.
    if (equipFlags)
      tw::ui::require<tw::ui::ImageView>(slot.get(), "Image_order_flag")
          ->loadTexture("ui/card/font_" + std::to_string((k - 1) % 5 + 1) + "_card_blank_combatpack.png");
    p.card_slot[k] = slot.get();
    // Slots go in at order 0 and cards at their slot number, which starts at 1, so a card is drawn
    // above the slots.
    s->addContentChild(slot, 0);
  }
  s->jumpToTop();
}

// ---- items ----

CardBagItem CardMainLayer::createBigCardItem(const CardPtr& card) {
  auto w = BigCardLayer::create(card);
  // The item's node is a plain pointer. The third member keeps the new widget alive until addCard
  // has attached it to the scroll view.
  return CardBagItem{w.get(), card, w};
}

CardBagItem CardMainLayer::createSmallCardItem(const CardPtr& card) {
  auto w = SmallCardLayer::create(card);
  return CardBagItem{w.get(), card, w};
}

// Places an item's widget in a slot and records it there. It replaces the map entry without
// touching a widget that already lies in the slot, so the caller has to remove that one. The
// derived tables are not refreshed here either.
void CardMainLayer::addCard(const std::string& panel, int slot, const CardBagItem& item) {
  if (!item.card || !item.node) return;
  CardBagPanel& p = area(panel);
  // A reference is taken before the widget leaves its parent, which may have been its last owner.
  std::shared_ptr<tw::Node> keep = item.hold;
  if (!keep) keep = item.node->shared_from_this();
  item.node->removeFromParent();
  item.node->setAnchorPoint(tw::Vec2{0, 0});
  item.node->setPosition(slotPosition(p, slot) + p.card_layout_args.offset);
  item.node->setScale(p.card_layout_args.scale);
  p.scroll->addContentChild(keep, slot);
  item.card->index = slot;
  // The entry needs no owning reference any more, because the scroll view now holds the widget.
  p.nodes.card[slot] = CardBagItem{item.node, item.card, nullptr};
}

// Builds a new widget instead of moving the old one, because the two panels show the same card
// differently: big in the equip grid, small in the backpack. The old widget, such as the one in
// hand, is removed afterwards.
void CardMainLayer::putDown(const std::string& panel, int slot, const CardBagItem& item) {
  if (!item.card) return;
  CardBagItem fresh = panel == kEquipPanel ? createBigCardItem(item.card) : createSmallCardItem(item.card);
  addCard(panel, slot, fresh);
  if (item.node && item.node != fresh.node) item.node->removeFromParent();
}

// Rebuilds the lookup tables by sid from the two card maps. valueLabels points straight into the
// big card widgets, so this has to run after widgets are replaced or removed. A card in hand lies
// in neither map and is absent from the tables.
void CardMainLayer::syncTables() {
  equipCards.clear();
  depotCards.clear();
  valueLabels.clear();
  for (const auto& [slot, item] : panel_equip.nodes.card) {
    if (!item.card) continue;
    equipCards[item.card->sid] = item.card;
    if (auto* big = dynamic_cast<BigCardLayer*>(item.node); big && big->label_default_value)
      valueLabels[item.card->sid] = big->label_default_value;
  }
  for (const auto& [slot, item] : panel_depot.nodes.card)
    if (item.card) depotCards[item.card->sid] = item.card;
}

// Forgets the hand but leaves its widget on the layer. Callers copy dragging_card first when they
// still need the card, its origin or the widget to remove.
void CardMainLayer::clearHand() { dragging_card = CardBagDrag{}; }

CardBagItem CardMainLayer::makeHand(const CardPtr& card, float scale, tw::Vec2 at) {
  auto w = BigCardLayer::create(card);
  w->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  w->setScale(scale);
  w->setPosition(at);
  // The held card hangs on the layer itself and not in a scroll view, so it can follow the finger
  // from one panel to the other, and the layer owns it.
  addChild(w, kHandZ);
  return CardBagItem{w.get(), card, nullptr};
}

// ---- flipping ----

void CardMainLayer::rotate(const std::string& panel, int slot, const CardBagItem& item) {
  if (!item.card) return;
  CardPtr back = item.card->getBackside();
  // A card without a back side stays as it is, and no flip is recorded for the save.
  if (!back) return;
  back->index = item.card->index;
  if (panel.empty()) {
    // An empty panel name means that the card is in hand. Copying the whole record keeps the
    // origin panel and slot, so the turned card still knows where to return.
    CardBagDrag hand = dragging_card;
    tw::Vec2 at = item.node ? item.node->getPosition() : tw::Vec2{667, 375};
    hand.card = makeHand(back, 1.f, at);
    dragging_card = hand;
    if (item.node) item.node->removeFromParent();
    turn_cards[back->sid] = back->clone();
    // Runs the view setup again, because the back may have another type and so need other buttons.
    fullScene();
    return;
  }
  CardBagItem fresh = panel == kEquipPanel ? createBigCardItem(back) : createSmallCardItem(back);
  addCard(panel, slot, fresh);
  // The pending table is keyed by sid and stores a copy of the face now showing, so a second flip
  // of the same sid replaces the first entry.
  turn_cards[back->sid] = back->clone();
  if (item.node && item.node != fresh.node) item.node->removeFromParent();
  syncTables();
}

// ---- equipping a skill ----

void CardMainLayer::equip(const std::string& panel, int slot, const CardBagItem& occupant, const CardBagItem& skill) {
  if (!occupant.card || !skill.card) return;
  CardData& o = *occupant.card;
  // A skill that is about to be overwritten is noted by its sid for the next save. A card whose
  // skill slot is empty or has no sid leaves nothing to note.
  if (o.active_skill.is_object() && o.active_skill.contains("sid") && !jf::textAt(o.active_skill, "sid").empty())
    skill_covered_cards[jf::textAt(o.active_skill, "sid")] = o.active_skill;
  o.active_skill = skill.card->active_skill;
  // The other face gets the same skill, so turning the card later does not bring the former one
  // back.
  if (CardPtr back = o.getBackside()) back->active_skill = skill.card->active_skill;
  CardBagItem fresh = createBigCardItem(occupant.card);
  // The copy is taken after the new skill is set, since this record is what the save sends.
  equip_skill_cards[o.sid] = occupant.card->clone();
  addCard(panel, slot, fresh);
  if (occupant.node) occupant.node->removeFromParent();
  // The skill card takes no slot again: its skill now lives in the occupant, and its widget leaves
  // the screen.
  if (skill.node) skill.node->removeFromParent();
}

// ---- recompute ----

void CardMainLayer::refreshEquipCard(const CardPtr& card) {
  // Cards are matched by sid and not by pointer, because the caller's record may be another object
  // than the bag's clone. Both the bag's record and the label take the new value.
  if (!card) return;
  for (auto& [slot, item] : panel_equip.nodes.card) {
    if (!item.card || item.card->sid != card->sid) continue;
    item.card->value = card->value;
    if (auto* big = dynamic_cast<BigCardLayer*>(item.node); big && big->label_default_value)
      big->label_default_value->setString(whole(card->value));
    return;
  }
}

void CardMainLayer::redrawPowerBars() {
  for (auto& [slot, item] : panel_equip.nodes.card)
    if (auto* big = dynamic_cast<BigCardLayer*>(item.node); big && item.card && item.card->hasPower()) big->showPower();
}

// Recomputes what depends on the set of equipped cards: bonus labels, check marks, team totals and
// the figures at the top. It has to run after a card is laid down, taken up, flipped or replaced.
// A card in hand is not in the grid and so counts for nothing here.
void CardMainLayer::updateAllCardsAdditiveAttribute() {
  auto model = GameData::getInstance().getCard();
  // The grid shares its card objects with the panel, so what the model writes to a card is what
  // the labels below show. The flags it returns are looked up by slot number.
  CardTable grid;
  for (const auto& [slot, item] : panel_equip.nodes.card)
    if (item.card) grid[item.card->sid] = item.card;
  std::map<int, std::vector<bool>> held;
  if (model) held = model->calculateAdditiveAttribute(grid);
  for (auto& [slot, item] : panel_equip.nodes.card) {
    auto* big = dynamic_cast<BigCardLayer*>(item.node);
    if (!big || !item.card) continue;
    const CardData& c = *item.card;
    const CardColours colours = cardColours(c.type.id);
    if (big->label_default_value) big->label_default_value->setString(whole(c.value));
    if (big->label_add_value && big->image_cross && colours.valueShown) {
      // The marker has to be tested before the sign, or it would be printed as an ordinary bonus.
      // It shows a green "0" with the cross, while a positive bonus gets a plus sign and a
      // negative one brings its own minus sign.
      if (c.add_value == CardAdditiveAttribute::TO_ZERO) {
        big->label_add_value->setString("0");
        big->label_add_value->setTextColor(tw::Color4B{kGreen, 255});
        big->label_add_value->setVisible(true);
        big->image_cross->setVisible(true);
      } else if (c.add_value > 0) {
        big->label_add_value->setString("+" + whole(c.add_value));
        big->label_add_value->setTextColor(tw::Color4B{kWhite, 255});
        big->label_add_value->setVisible(true);
        big->image_cross->setVisible(false);
      } else if (c.add_value < 0) {
        big->label_add_value->setString(whole(c.add_value));
        big->label_add_value->setTextColor(tw::Color4B{kGreen, 255});
        big->label_add_value->setVisible(true);
        big->image_cross->setVisible(false);
      } else {
        big->label_add_value->setVisible(false);
        big->image_cross->setVisible(false);
      }
    }
    const auto flags = held.find(slot);
    for (size_t i = 0; i < 2; ++i) {
      // A slot without flags, or with fewer than two, gets its marks switched off. Without a card
      // model that applies to the whole grid.
      const bool on = flags != held.end() && i < flags->second.size() && flags->second[i];
      if (big->rows[i].check) big->rows[i].check->setVisible(on);
    }
  }
  if (team) {
    // Starts from 0 on each recompute, before the "Strong" skills of the grid are applied again.
    team->hpMaxCardAdd = 0;
    double atk = 0, def = 0;
    for (const auto& [sid, card] : grid) {
      if (card->add_value == CardAdditiveAttribute::TO_ZERO) continue;
      if (card->type.id == CardModel::CARD_TYPE.ATTACK) atk += card->value + card->add_value;
      if (card->type.id == CardModel::CARD_TYPE.DEFEND) def += card->value + card->add_value;
      if (card->type.id == CardModel::CARD_TYPE.PASSIVE_SKILL && card->passiveName() == "Strong" && model)
        model->usePassiveSkill(json(), team, card->passive_skill, {}, false);
    }
    // The sums are assigned and not added, so repeated recomputes do not pile up. Attack cards of
    // 3 and of 4 with a bonus of 1 give 3 + 5 = 8.
    team->pAtkCardAdd = atk;
    team->defCardAdd = def;
  }
  syncTables();
  redrawPowerBars();
  // Comes last because it reads the team after the new card totals have been stored.
  redrawFigures();
}

void CardMainLayer::redrawFigures() {
  auto tech = [](tw::ui::Widget* panel, tw::ui::Text* label, double v) {
    if (label) label->setString("+" + whole(v));
    // A technology bonus of 0 still writes "+0" but hides the panel that holds it.
    if (panel) panel->setVisible(v > 0);
  };
  if (team) {
    if (lbl_hp) lbl_hp->setString(whole(team->getHp()) + "/" + whole(team->getHpMax()));
    tech(pnl_hp_tech, lbl_hp_tech, team->getHpMaxTechAdd());
    if (lbl_atk) lbl_atk->setString(whole(team->getAtk()));
    tech(pnl_atk_tech, lbl_atk_tech, team->getPAtkTechAdd());
    if (lbl_def) lbl_def->setString(whole(team->getDef()));
    tech(pnl_def_tech, lbl_def_tech, team->getDefTechAdd());
  }
  const GameData& data = GameData::getInstance();
  if (auto t = data.getTech(); t && lbl_tech_point) lbl_tech_point->setString(std::to_string(t->tech_point));
  if (auto p = data.getPlayer()) {
    if (lbl_token) lbl_token->setString(std::to_string(p->token));
    if (lbl_lucky_coin) lbl_lucky_coin->setString(std::to_string(p->luckCoin));
    if (lbl_cash) lbl_cash->setString(std::to_string(p->premium));
  }
}

// ---- finding slots ----

int CardMainLayer::getClickedCardIndex(const std::string& panel, tw::Vec2 p) const {
  const CardBagPanel* a = areaOf(panel);
  if (!a || !a->scroll) return 0;
  const tw::Vec2 local = a->scroll->convertToNodeSpace(p);
  const tw::Size size = a->scroll->getContentSize();
  // The visible window is tested first, because slots scrolled out of view still have boxes that
  // the point could hit.
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return 0;
  // Turns view coordinates into content coordinates: a point at y 100 in a view whose content sits
  // at y -300 lies at 400 in the content.
  const tw::Vec2 inner = local - a->scroll->getInnerContainerPosition();
  for (const auto& [k, slot] : a->card_slot)
    if (slot && slot->getBoundingBox().containsPoint(inner)) return k;
  return 0;
}

std::optional<std::pair<std::string, int>> CardMainLayer::getClickedPanelAndIndex(tw::Vec2 p) const {
  if (int k = getClickedCardIndex(kEquipPanel, p)) return std::make_pair(std::string(kEquipPanel), k);
  if (int k = getClickedCardIndex(kDepotPanel, p)) return std::make_pair(std::string(kDepotPanel), k);
  return std::nullopt;
}

bool CardMainLayer::isClickedRotateButton(const CardBagItem& item, tw::Vec2 p) const {
  auto* w = dynamic_cast<CardWidgetBase*>(item.node);
  return w && w->onRotateMark(p);
}

// ---- touches ----

void CardMainLayer::setListener(bool on) {
  // touchBegan checks the flag itself, so a direct call is refused as well while the listener is
  // off.
  touchEnabled = on;
  if (listener_) listener_->setEnabled(on);
}

void CardMainLayer::pickUp(const std::string& panel, int slot, tw::Node*, tw::Vec2 point) {
  CardBagPanel& p = area(panel);
  const auto it = p.nodes.card.find(slot);
  // An empty slot or an entry without a card leaves the hand as it was.
  if (it == p.nodes.card.end() || !it->second.card) return;
  // A card still in hand (a tutorial step left it there) goes back to its origin first.
  if (dragging_card.active() && !is_in_full_scene) {
    CardBagDrag old = dragging_card;
    clearHand();
    if (old.card.node) old.card.node->removeFromParent();
    // The held card returns only to an origin slot that is still free. The iterator found above
    // stays usable, because adding an entry to a std::map does not invalidate the others.
    if (!old.panel.empty() && !area(old.panel).nodes.card.count(old.slot)) putDown(old.panel, old.slot, CardBagItem{nullptr, old.card.card, nullptr});
  }
  // The entry is copied before the erase, which ends the life of the original.
  CardBagItem lying = it->second;
  p.nodes.card.erase(it);
  // The bonus came from the neighbours in the grid and no longer applies in hand. Index 0 means
  // that the card lies in no slot; the origin is kept in dragging_card.
  lying.card->add_value = 0;
  lying.card->index = 0;
  dragging_card.panel = panel;
  dragging_card.slot = slot;
  dragging_card.card = makeHand(lying.card, p.card_layout_args.drag_scale, point);
  if (lying.node) lying.node->removeFromParent();
  syncTables();
}

// Returns true only when a card has been picked up, which is when a later move or release has
// something to act on. The full-scene view blocks the grids below it.
bool CardMainLayer::touchBegan(tw::Vec2 pos) {
  if (!touchEnabled || !isVisible() || is_in_full_scene) return false;
  const auto target = getClickedPanelAndIndex(pos);
  if (!target) return false;
  CardBagPanel& p = area(target->first);
  const auto it = p.nodes.card.find(target->second);
  if (it == p.nodes.card.end() || !it->second.card) return false;
  if (isClickedRotateButton(it->second, pos)) {
    rotate(target->first, target->second, it->second);
    updateAllCardsAdditiveAttribute();
    // The flip is finished on the press, so no drag follows.
    return false;
  }
  pickUp(target->first, target->second, it->second.node, pos);
  updateAllCardsAdditiveAttribute();
  return true;
}

void CardMainLayer::touchMoved(tw::Vec2 pos) {
  if (!dragging_card.active() || is_in_full_scene) return;
  if (dragging_card.card.node) dragging_card.card.node->setPosition(pos);
  // Paging while dragging is for cards that came from the backpack. With another origin, both
  // timers are dropped.
  if (dragging_card.panel != kDepotPanel) {
    unschedule(kTimerUp);
    unschedule(kTimerDown);
    return;
  }
  tw::ui::ScrollView* view = panel_depot.scroll;
  const tw::Vec2 local = view->convertToNodeSpace(pos);
  const tw::Size size = view->getContentSize();
  const bool inWidth = local.x >= 0 && local.x <= size.width;
  std::weak_ptr<CardMainLayer> weak = std::static_pointer_cast<CardMainLayer>(shared_from_this());
  auto start = [this, weak, view, local](const char* key, int direction) {
    // The finger reports many moves while it rests outside the view. Without this test each one
    // would restart or repeat the wait; so the position kept is the one from the move that started
    // the timer.
    if (isScheduled(key)) return;
    scheduleOnce(
        [weak, view, local, direction](float) {
          auto l = weak.lock();
          if (!l || !l->isRunning()) return;
          const tw::Size s = view->getContentSize();
          const bool width = local.x >= 0 && local.x <= s.width;
          if (width && direction == UP && local.y < 0) l->scrollViewPageScroll(view, UP);
          if (width && direction == DOWN && local.y > s.height) l->scrollViewPageScroll(view, DOWN);
        },
        1.f, key);
  };
  // Below the view the content moves up to later rows, above it down to earlier ones. The timer
  // for the opposite edge is cancelled first, so the two do not run side by side.
  if (inWidth && local.y < 0) {
    unschedule(kTimerDown);
    start(kTimerUp, UP);
  } else if (inWidth && local.y > size.height) {
    unschedule(kTimerUp);
    start(kTimerDown, DOWN);
  } else {
    unschedule(kTimerUp);
    unschedule(kTimerDown);
  }
}

void CardMainLayer::putDown(const std::string& panel, int slot, const CardPtr& card) {
  if (!card) return;
  // A card that is not the one in hand is simply laid into the slot, without the swap rules below.
  if (!dragging_card.active() || dragging_card.card.card != card) {
    putDown(panel, slot, CardBagItem{nullptr, card, nullptr});
    syncTables();
    updateAllCardsAdditiveAttribute();
    return;
  }
  const CardBagDrag hand = dragging_card;
  const bool same = panel == hand.panel && slot == hand.slot;
  // Dropping a card on its own slot, or on no slot, returns it to where it came from.
  if (same || slot < 1) {
    putDown(hand.panel, hand.slot, hand.card);
  } else {
    CardBagPanel& to = area(panel);
    const auto occ = to.nodes.card.find(slot);
    const CardBagItem occupant = occ != to.nodes.card.end() ? occ->second : CardBagItem{};
    // An active skill never takes an equip slot of its own here: it is merged into the card lying
    // there, and over an empty slot it goes back.
    if (card->type.id == CardModel::CARD_TYPE.ACTIVE_SKILL && panel == kEquipPanel) {
      if (occupant.card) equip(panel, slot, occupant, hand.card);
      else putDown(hand.panel, hand.slot, hand.card);
    } else if (occupant.card) {
      // The swap would send this active skill into the equip grid as a separate card, so the held
      // card goes back instead.
      if (occupant.card->type.id == CardModel::CARD_TYPE.ACTIVE_SKILL && hand.panel == kEquipPanel) {
        putDown(hand.panel, hand.slot, hand.card);
      } else {
        // The two cards trade places: a card from equip slot 2 dropped on backpack slot 5 ends in
        // backpack 5, and the former occupant goes to equip 2. occupant is a copy, so it outlives
        // the erase.
        to.nodes.card.erase(slot);
        putDown(hand.panel, hand.slot, occupant);
        putDown(panel, slot, hand.card);
      }
    } else {
      putDown(panel, slot, hand.card);
    }
  }
  // touchEnded passes a reference into dragging_card as the card, so it must not be read after
  // this point.
  clearHand();
  syncTables();
  updateAllCardsAdditiveAttribute();
  // Follows the recompute because the tutorial check reads the labels that it has just redrawn.
  if (IS_GUIDE && !same) afterDragStep(true);
}

// Moves the tutorial on after a drag. dropped is true when a card was put down, and false when it
// was released without a new target slot.
void CardMainLayer::afterDragStep(bool dropped) {
  auto guide = GameData::getInstance().getGuide();
  const json* info = guide ? guide->getGuideInfo() : nullptr;
  if (!info) return;
  const std::string name = jf::textAt(*info, "name");
  // Outside the drag steps a release without a new slot opens the full view, as it does without
  // the tutorial.
  if (!isDragStep(name)) {
    if (!dropped) fullScene();
    return;
  }
  const bool holds = dragStepHolds(name);
  if (holds) guide->guideId = static_cast<long long>(jf::numAt(*info, "behindId"));
  // A step that is not met sends the card back to its origin. When the step is met, the card stays
  // in hand, and pickUp returns it once the next card is taken.
  if (!dropped && !holds && dragging_card.active()) {
    const CardBagDrag hand = dragging_card;
    clearHand();
    putDown(hand.panel, hand.slot, hand.card);
    syncTables();
    updateAllCardsAdditiveAttribute();
  }
  showTask();
}

void CardMainLayer::touchEnded(tw::Vec2 pos) {
  if (!dragging_card.active() || is_in_full_scene) return;
  const auto target = getClickedPanelAndIndex(pos);
  // A release on the card's own slot does not count as a drop, so a plain tap falls through and
  // opens the full view, as does a release outside the slots.
  if (target && !(target->first == dragging_card.panel && target->second == dragging_card.slot)) {
    putDown(target->first, target->second, dragging_card.card.card);
    return;
  }
  if (IS_GUIDE) {
    afterDragStep(false);
    return;
  }
  fullScene();
}

void CardMainLayer::scrollViewPageScroll(tw::ui::ScrollView* view, int direction) {
  if (!view) return;
  // The content's y runs from -range, where the top shows, to 0, where the bottom shows. When the
  // content fits into the view there is nothing to page, and the test also prevents a division by
  // zero.
  const float range = view->getInnerContainerSize().height - view->getContentSize().height;
  if (range <= 0) return;
  float y = view->getInnerContainerPosition().y;
  if (direction == DOWN) y -= view->getContentSize().height;
  else if (direction == UP) y += view->getContentSize().height;
  // With a content height of 1000 and a view of 400 the range is 600. One page UP from the top
  // moves y from -600 to -200, which gives 400 / 600, about 67 percent. The next page would give
  // 133 and is clamped to 100.
  const float percent = std::clamp((range + y) / range * 100.f, 0.f, 100.f);
  view->scrollToPercentVertical(percent, 0.5f, true);
}

// ---- full-scene view ----

void CardMainLayer::fullScene() {
  if (!dragging_card.active()) return;
  is_in_full_scene = true;
  tw::Node* n = dragging_card.card.node;
  if (n) {
    n->setScale(1.f);
    n->setPosition(tw::Vec2{667, 375});
  }
  panel_full_scene.all->setVisible(true);
  const CardData& c = *dragging_card.card.card;
  btn_rotate->setVisible(c.hasBackside());
  btn_use->setVisible(c.type.id == CardModel::CARD_TYPE.UES_EFFECT);
  btn_decompose->setVisible(true);
}

// Opens the full view for a given card. One that lies in a slot is found by sid and picked up, so
// it has an origin to return to. One found in neither panel is shown without an origin, and
// closing the view just removes it.
void CardMainLayer::fullScene(const CardPtr& card) {
  if (!card) return;
  if (!dragging_card.active() || dragging_card.card.card != card) {
    bool found = false;
    for (const char* name : {kEquipPanel, kDepotPanel})
      for (const auto& [slot, item] : area(name).nodes.card)
        if (!found && item.card && item.card->sid == card->sid) {
          found = true;
          // pickUp erases this entry from the map being walked, so the loop must be left straight
          // afterwards. found then stops the search in the second panel.
          pickUp(name, slot, item.node, tw::Vec2{667, 375});
          break;
        }
    if (!found) {
      clearHand();
      dragging_card.card = makeHand(card, 1.f, tw::Vec2{667, 375});
    }
    updateAllCardsAdditiveAttribute();
  }
  fullScene();
}

void CardMainLayer::closeFullScene() {
  if (!is_in_full_scene) return;
  const CardBagDrag hand = dragging_card;
  clearHand();
  // A card without an origin has no slot to go back to, so just its widget is removed.
  if (hand.card.card && !hand.panel.empty()) putDown(hand.panel, hand.slot, hand.card);
  else if (hand.card.node) hand.card.node->removeFromParent();
  syncTables();
  updateAllCardsAdditiveAttribute();
  panel_full_scene.all->setVisible(false);
  is_in_full_scene = false;
}

void CardMainLayer::rotateTapped() {
  if (!is_in_full_scene || !dragging_card.active()) return;
  // The empty panel name tells rotate that the card is in hand.
  rotate("", 0, dragging_card.card);
}

// Blocks the panel and the pressed button while a request is under way, so it cannot be sent twice
// or the view closed under it. Each outcome of the request has to switch them on again.
void CardMainLayer::setFullSceneTouches(bool on, tw::ui::Button* pressed) {
  if (auto* w = dynamic_cast<tw::ui::Widget*>(panel_full_scene.all)) w->setTouchEnabled(on);
  if (pressed) pressed->setTouchEnabled(on);
}

void CardMainLayer::decomposeTapped() {
  if (IS_GUIDE || !is_in_full_scene || !dragging_card.active()) return;
  setFullSceneTouches(false, btn_decompose);
  const std::string sid = dragging_card.card.card->sid;
  std::weak_ptr<CardMainLayer> weak = std::static_pointer_cast<CardMainLayer>(shared_from_this());
  netRequest_DecomposeCards(sid, [weak, sid](const json& reply, bool ok) {
    auto l = weak.lock();
    if (!l) return;
    if (ok) {
      // The card no longer exists, so its pending flip and skill records must not go out with the
      // next save.
      l->equip_skill_cards.erase(sid);
      l->turn_cards.erase(sid);
      if (l->dragging_card.card.node) l->dragging_card.card.node->removeFromParent();
      l->clearHand();
      // The reply carries the new total and not a gain, so it replaces the old count. A reply
      // without a numeric token leaves the count alone.
      if (auto p = GameData::getInstance().getPlayer(); p && jf::isNum(jf::get(reply, "token")))
        p->token = static_cast<long long>(std::llround(jf::num(jf::get(reply, "token"))));
      // The figures alone are enough here: the card was in hand and already outside the grid's
      // bonuses.
      l->redrawFigures();
      l->panel_full_scene.all->setVisible(false);
      l->is_in_full_scene = false;
      l->syncTables();
    }
    // Refused or cancelled: the panel and the button take touches again, nothing else changes.
    l->setFullSceneTouches(true, l->btn_decompose);
  });
}

// Sends the current layout together with the changes collected since the last save. done is called
// with the result, but not when the layer has gone in the meantime.
void CardMainLayer::sendSave(std::function<void(bool)> done) {
  CardTable equipSet, depotSet;
  saveCardDatas(equipSet, depotSet);
  std::weak_ptr<CardMainLayer> weak = std::static_pointer_cast<CardMainLayer>(shared_from_this());
  netRequest_EquipmentCard(serverForm(equipSet), serverForm(depotSet), serverForm(turn_cards),
                           serverForm(equip_skill_cards), skill_covered_cards,
                           [weak, equipSet, depotSet, done = std::move(done)](const json&, bool ok) {
                             auto l = weak.lock();
                             if (!l) return;
                             if (ok) {
                               // The pending changes are dropped on success alone, so after a
                               // refusal the next save sends them again.
                               l->turn_cards.clear();
                               l->equip_skill_cards.clear();
                               l->skill_covered_cards = json::object();
                             }
                             if (done) done(ok);
                           });
}

void CardMainLayer::useTapped() {
  if (!is_in_full_scene || !dragging_card.active()) return;
  if (dragging_card.card.card->type.id != CardModel::CARD_TYPE.UES_EFFECT) return;
  setFullSceneTouches(false, btn_use);
  std::weak_ptr<CardMainLayer> weak = std::static_pointer_cast<CardMainLayer>(shared_from_this());
  // The use request goes out after the layout has been saved. A refused save ends the attempt and
  // gives the touches back.
  sendSave([weak](bool saved) {
    auto l = weak.lock();
    if (!l) return;
    // The hand is tested again because the reply arrives later and the card may have been put down
    // by then.
    if (!saved || !l->dragging_card.active()) {
      l->setFullSceneTouches(true, l->btn_use);
      return;
    }
    const CardPtr used = l->dragging_card.card.card;
    netRequest_UsedCards(used->sid, [weak, used](const json& reply, bool ok) {
      auto b = weak.lock();
      if (!b) return;
      if (!ok) {
        b->setFullSceneTouches(true, b->btn_use);
        return;
      }
      // The callback fills this local by reference, so it has to run before the handler returns,
      // and the loop below reads the result directly.
      std::vector<CardPtr> made;
      if (auto model = GameData::getInstance().getCard())
        model->useUseEffect(*b, used->use_effect, reply, [&made](const std::vector<CardPtr>& cards) { made = cards; });
      for (const CardPtr& c : made)
        if (c && c->index >= 1 && c->index <= kEquipSlots) {
          // An occupied slot is emptied first, because addCard would replace the entry and leave
          // the old widget on screen.
          if (auto old = b->panel_equip.nodes.card.find(c->index); old != b->panel_equip.nodes.card.end())
            b->removeCard(c->index);
          b->addCard(kEquipPanel, c->index, b->createBigCardItem(c));
        }
      // The used card is spent, so it leaves the hand without returning to its origin slot.
      if (b->dragging_card.card.node) b->dragging_card.card.node->removeFromParent();
      b->clearHand();
      b->syncTables();
      b->updateAllCardsAdditiveAttribute();
      b->panel_full_scene.all->setVisible(false);
      b->is_in_full_scene = false;
      b->setFullSceneTouches(true, b->btn_use);
    });
  });
}

// A card in hand is missing from the result, because pickUp took it out of the grid.
std::map<int, CardPtr> CardMainLayer::cards() const {
  std::map<int, CardPtr> out;
  for (const auto& [slot, item] : panel_equip.nodes.card)
    if (item.card) out[slot] = item.card;
  return out;
}

// Takes the widget and the entry out but leaves the derived tables and totals as they are, so the
// caller refreshes them.
void CardMainLayer::removeCard(int slot) {
  auto it = panel_equip.nodes.card.find(slot);
  if (it == panel_equip.nodes.card.end()) return;
  if (it->second.node) it->second.node->removeFromParent();
  panel_equip.nodes.card.erase(it);
}

// ---- closing ----

void CardMainLayer::closeTapped() {
  if (!IS_GUIDE) {
    exit(true);
    return;
  }
  auto guide = GameData::getInstance().getGuide();
  const json* info = guide ? guide->getGuideInfo() : nullptr;
  if (!info) return;
  const std::string name = jf::textAt(*info, "name");
  static const char* const kCloses[] = {"Image_Move_Go",     "Image_Move_Go1",      "Notice_MeetFireMonster1",
                                        "Notice_FireSkill",  "Notice_MeetMonster2", "Notice_ClickPackage",
                                        "Guide_GoOut",       "Guide_MainScene"};
  const long long id = guide->guideId;
  // During the tutorial the bag closes in steps 12 to 15 or in one of the named steps. In a drag
  // step the task is shown again, and in other steps the tap does nothing.
  bool closes = id >= 12 && id <= 15;
  for (const char* n : kCloses) closes = closes || name == n;
  if (closes) exit(true);
  else if (isDragStep(name)) showTask();
}

// Adds to the tables it is given and does not empty them, so callers pass fresh ones. The cards in
// the panels are shared with the result and not copied.
void CardMainLayer::saveCardDatas(CardTable& equip, CardTable& depot) const {
  for (const auto& [slot, item] : panel_equip.nodes.card)
    if (item.card) equip[item.card->sid] = item.card;
  for (const auto& [slot, item] : panel_depot.nodes.card)
    if (item.card) depot[item.card->sid] = item.card;
  if (dragging_card.active() && !dragging_card.panel.empty()) {
    // A held card counts as lying in its origin slot. A copy carries that slot number, so the card
    // in hand keeps its index of 0.
    CardPtr copy = dragging_card.card.card->clone();
    copy->index = dragging_card.slot;
    (dragging_card.panel == kEquipPanel ? equip : depot)[copy->sid] = copy;
  }
}

void CardMainLayer::exit(bool save) {
  setListener(false);
  unschedule(kTimerUp);
  unschedule(kTimerDown);
  // Without a save the layer is hidden at once, and neither the team's tables nor the pending
  // changes are touched.
  if (!save) {
    ++closedCount;
    setVisible(false);
    if (onClose_) onClose_();
    return;
  }
  // Blocks a second tap while the request runs; the reply enables the button again whatever the
  // result.
  button_close->setTouchEnabled(false);
  std::weak_ptr<CardMainLayer> weak = std::static_pointer_cast<CardMainLayer>(shared_from_this());
  sendSave([weak](bool ok) {
    auto l = weak.lock();
    if (!l) return;
    l->button_close->setTouchEnabled(true);
    if (!ok) {
      // Refused, or the retry dialog cancelled: the bag stays open and takes touches again.
      l->setListener(true);
      return;
    }
    // A card still in hand lies in its origin slot from now on: no card is lost or shown twice.
    if (l->dragging_card.active()) {
      const CardBagDrag hand = l->dragging_card;
      l->clearHand();
      if (l->is_in_full_scene) {
        l->panel_full_scene.all->setVisible(false);
        l->is_in_full_scene = false;
      }
      if (!hand.panel.empty()) l->putDown(hand.panel, hand.slot, hand.card);
      else if (hand.card.node) hand.card.node->removeFromParent();
      l->syncTables();
    }
    if (l->team) {
      CardTable equipped;
      CardTable depot;
      l->saveCardDatas(equipped, depot);
      // The exclusive card lies in no panel, so saveCardDatas cannot supply it. It must be carried
      // over before the assignment below, which replaces the table this iterator points into.
      const auto own = l->team->equip_cards.find(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID);
      if (own != l->team->equip_cards.end()) equipped[own->first] = own->second;
      l->team->equip_cards = std::move(equipped);
      l->team->depot_cards = std::move(depot);
    }
    ++l->closedCount;
    if (l->onClose_) l->onClose_();
    // The layer is hidden and not removed, so its widgets remain for reDisplay.
    l->setVisible(false);
  });
}

void CardMainLayer::reDisplay() {
  if (team) {
    // The equip items outlive hiding; when the squad's equipment was changed while the bag was
    // hidden (other cards than the bag's), the equip area takes the squad's cards again.
    std::set<std::string> shown, held;
    for (const auto& [k, item] : panel_equip.nodes.card)
      if (item.card) shown.insert(item.card->sid);
    // A card held from the equip grid still belongs to the equipment, and without it the two sets
    // would differ because of the drag alone.
    if (dragging_card.active() && dragging_card.panel == kEquipPanel) shown.insert(dragging_card.card.card->sid);
    for (const auto& [sid, card] : team->equip_cards)
      if (card && sid != MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID && card->index >= 1 && card->index <= kEquipSlots)
        held.insert(sid);
    if (shown != held) {
      // The hand is emptied without putting the card back, because the equip grid is filled from
      // the team's cards just below.
      if (dragging_card.active()) {
        if (dragging_card.card.node) dragging_card.card.node->removeFromParent();
        clearHand();
        is_in_full_scene = false;
        panel_full_scene.all->setVisible(false);
      }
      for (auto& [k, item] : panel_equip.nodes.card)
        if (item.node) item.node->removeFromParent();
      panel_equip.nodes.card.clear();
      for (const auto& [sid, card] : team->equip_cards)
        if (held.count(sid)) addCard(kEquipPanel, card->index, createBigCardItem(card->clone()));
    }
    reorderDepotCards(team->depot_cards);
    takeSquadPowers();
  }
  setVisible(true);
  setListener(true);
  // Runs last, when the cards and their powers match the team, so the bonuses and figures are
  // computed from the final state.
  updateAllCardsAdditiveAttribute();
}

void CardMainLayer::takeSquadPowers() {
  if (!team) return;
  // Looks in the equipment first and then in the backpack, since a card may lie in another panel
  // than in the team's tables.
  auto squadRecord = [this](const std::string& sid) -> CardPtr {
    for (const CardTable* t : {&team->equip_cards, &team->depot_cards})
      if (auto it = t->find(sid); it != t->end() && it->second) return it->second;
    return nullptr;
  };
  auto take = [&](const CardPtr& mine) {
    if (!mine || !mine->hasPower()) return;
    const CardPtr squad = squadRecord(mine->sid);
    // After a saved close the team and the bag share card objects, and then there is nothing to
    // copy.
    if (!squad || squad.get() == mine.get() || !squad->hasPower()) return;
    // A skill equipped in the bag and not yet saved keeps the bag's own power.
    if (jf::get(squad->active_skill, "id") != jf::get(mine->active_skill, "id")) return;
    mine->active_skill["power"] = squad->active_skill["power"];
  };
  for (const auto& [slot, item] : panel_equip.nodes.card) take(item.card);
  for (const auto& [slot, item] : panel_depot.nodes.card) take(item.card);
  if (dragging_card.active()) take(dragging_card.card.card);
}

// Packs the carried cards into the backpack without gaps. Widgets of cards that are still carried
// are reused together with the bag's own record, and new cards get a clone and a new widget.
void CardMainLayer::reorderDepotCards(const CardTable& given) {
  CardBagPanel& p = panel_depot;
  p.scroll->jumpToTop();
  // Items whose card is no longer carried leave.
  for (auto it = p.nodes.card.begin(); it != p.nodes.card.end();) {
    if (!it->second.card || !given.count(it->second.card->sid)) {
      if (it->second.node) it->second.node->removeFromParent();
      it = p.nodes.card.erase(it);
    } else {
      ++it;
    }
  }
  // Slots grow when more cards are carried than there are slots.
  const int count = static_cast<int>(given.size());
  if (count > static_cast<int>(p.card_slot.size())) {
    // buildSlots empties the container and the card map, so the items are taken out first. Shared
    // references keep the widgets alive in between, because the items hold plain pointers.
    std::map<int, CardBagItem> kept = std::move(p.nodes.card);
    std::vector<std::shared_ptr<tw::Node>> holds;
    for (auto& [k, item] : kept)
      if (item.node) {
        holds.push_back(item.node->shared_from_this());
        item.node->removeFromParent();
      }
    buildSlots(p, count, "Panel_small_card_slot_item_clone", false);
    for (auto& [k, item] : kept) p.nodes.card[k] = item;
    size_t i = 0;
    for (auto& [k, item] : kept)
      if (item.node) p.scroll->addContentChild(holds[i++], k);
  }
  // Ordered by the slot each card names, ties by sid, so the packing is the same every time.
  std::vector<CardPtr> order;
  for (const auto& [sid, card] : given)
    if (card && sid != MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID) order.push_back(card);
  std::stable_sort(order.begin(), order.end(), [](const CardPtr& a, const CardPtr& b) { return a->index < b->index; });
  std::map<int, CardBagItem> old = std::move(p.nodes.card);
  // A moved-from map is valid but its content is unspecified, so it is cleared before being filled
  // again.
  p.nodes.card.clear();
  std::map<std::string, CardBagItem> bySid;
  // Reading the sid needs no null test here, because entries without a card were removed at the
  // start.
  for (auto& [k, item] : old) bySid[item.card->sid] = item;
  int n = 0;
  for (const CardPtr& card : order) {
    // Numbers follow the sorted order and close the gaps: cards at slots 2, 5 and 9 end up at 1, 2
    // and 3.
    ++n;
    auto it = bySid.find(card->sid);
    if (it != bySid.end()) {
      CardBagItem item = it->second;
      // Index, position and drawing order are set as addCard would set them, but the widget stays
      // attached and is not built again.
      item.card->index = n;
      item.node->setPosition(slotPosition(p, n) + p.card_layout_args.offset);
      item.node->setLocalZOrder(n);
      p.nodes.card[n] = item;
      bySid.erase(it);
    } else {
      addCard(kDepotPanel, n, createSmallCardItem(card->clone()));
    }
  }
  syncTables();
}
