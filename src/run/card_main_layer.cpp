#include "run/card_main_layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "map/model/card_additive_attribute.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/ui.h"
#include "run/small_card_layer.h"
#include "ui/guide_model.h"

using json = nlohmann::json;

namespace {

std::string whole(double v) {
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<long long>(std::llround(v)));
}

tw::ui::Text* text(tw::Node* into, const std::string& name, const std::string& s, tw::Vec2 at, float size = 24) {
  auto t = tw::ui::Text::create(s, "", size);
  t->setName(name);
  t->setPosition(at);
  auto* raw = t.get();
  into->addChild(t);
  return raw;
}

// The server form of a table for "pass.EquipmentCard": sid -> {index, id, sid, active_skill}.
json serverForm(const CardTable& cards) {
  json out = json::object();
  for (const auto& [sid, card] : cards) {
    if (!card) continue;
    out[sid] = json{{"index", card->index}, {"id", card->id}, {"sid", card->sid}, {"active_skill", card->active_skill}};
  }
  return out;
}

CardTable copyOf(const CardTable& cards) {
  CardTable out;
  for (const auto& [sid, card] : cards)
    if (card) out[sid] = card;
  return out;
}

}  // namespace

std::string CardMainLayer::valueText(const CardData& card) {
  if (card.add_value == CardAdditiveAttribute::TO_ZERO) return "0x";
  if (card.add_value > 0) return whole(card.value) + "+" + whole(card.add_value);
  return whole(card.value);
}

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

std::shared_ptr<CardMainLayer> CardMainLayer::create(Team* team, std::function<void()> onClose) {
  auto layer = std::make_shared<CardMainLayer>();
  layer->setName("CardMainLayer");
  layer->setContentSize(tw::Size{1334, 750});
  layer->team = team ? team : MapManager::getInstance().leftTeam.get();
  layer->onClose_ = std::move(onClose);

  auto bg = tw::ui::Layout::create();
  bg->setContentSize(tw::Size{1334, 750});
  bg->setBackgroundColor(tw::Color3B{36, 30, 24});
  bg->setBackgroundColorOpacity(235);
  bg->setBackgroundColorEnabled(true);
  bg->setTouchEnabled(true);
  layer->addChild(bg);

  auto attr = tw::Node::create();
  attr->setName("panel_attribute");
  bg->addChild(attr);
  layer->panel_attribute.all = attr.get();
  layer->lblHp_ = text(attr.get(), "lbl_hp", "", {140, 700});
  layer->lblAtk_ = text(attr.get(), "lbl_atk", "", {140, 660});
  layer->lblDef_ = text(attr.get(), "lbl_def", "", {140, 620});

  auto equip = tw::Node::create();
  equip->setName("panel_equip");
  bg->addChild(equip);
  layer->panel_equip.all = equip.get();
  auto depot = tw::Node::create();
  depot->setName("panel_depot");
  bg->addChild(depot);
  layer->panel_depot.all = depot.get();
  auto full = tw::Node::create();
  full->setName("panel_full_scene");
  full->setVisible(false);
  bg->addChild(full, 10);
  layer->panel_full_scene.all = full.get();

  auto close = tw::ui::Button::create("ui/sample/button_n.png", "ui/sample/button_p.png", "ui/sample/button_d.png");
  close->setName("button_close");
  close->setTitleText("关 闭");
  close->setTitleFontSize(28);
  close->setPosition(tw::Vec2{1220, 690});
  std::weak_ptr<CardMainLayer> weak = layer;
  close->addClickEventListener([weak](tw::ui::Widget*) {
    if (auto l = weak.lock()) l->exit(true);
  });
  layer->button_close = close.get();
  bg->addChild(close, 5);

  if (layer->team) {
    layer->equipCards = copyOf(layer->team->equip_cards);
    layer->depotCards = copyOf(layer->team->depot_cards);
  }
  layer->rebuildSlots();
  layer->redrawFigures();
  return layer;
}

void CardMainLayer::rebuildSlots() {
  valueLabels.clear();
  for (auto* panel : {&panel_equip, &panel_depot}) {
    panel->all->removeAllChildren();
    panel->nodes.card.clear();
  }
  auto lay = [this](CardBagPanel& panel, const CardTable& cards, tw::Vec2 origin, int perRow, bool labels) {
    std::vector<CardPtr> sorted;
    for (const auto& [sid, card] : cards)
      if (card && card->sid != MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID) sorted.push_back(card);
    std::sort(sorted.begin(), sorted.end(), [](const CardPtr& a, const CardPtr& b) {
      return a->index != b->index ? a->index < b->index : a->sid < b->sid;
    });
    for (const auto& card : sorted) {
      const int slot = card->index;
      const int at = std::max(slot, 1) - 1;
      auto node = SmallCardLayer::create(card.get());
      node->setScale(0.6f);
      node->setPosition(origin + tw::Vec2{static_cast<float>((at % perRow) * 95), -static_cast<float>((at / perRow) * 125)});
      panel.all->addChild(node);
      panel.nodes.card[slot] = CardBagItem{node.get(), card};
      if (labels) valueLabels[card->sid] = text(node.get(), "lbl_value", valueText(*card), {70, -20}, 30);
    }
  };
  lay(panel_equip, equipCards, {320, 560}, 5, true);
  lay(panel_depot, depotCards, {320, 290}, 8, false);
}

void CardMainLayer::redrawFigures() {
  if (!team) return;
  lblHp_->setString("生命 " + whole(team->getHp()) + "/" + whole(team->getHpMax()));
  lblAtk_->setString("攻击 " + whole(team->getAtk()));
  lblDef_->setString("防御 " + whole(team->getDef()));
}

void CardMainLayer::exit(bool save) {
  if (!save) {
    ++closedCount;
    setVisible(false);
    touchEnabled = false;
    if (onClose_) onClose_();
    return;
  }
  std::weak_ptr<CardMainLayer> weak = std::static_pointer_cast<CardMainLayer>(shared_from_this());
  netRequest_EquipmentCard(serverForm(equipCards), serverForm(depotCards), json::object(), json::object(),
                           json::object(), [weak](const json&, bool ok) {
                             auto l = weak.lock();
                             if (!l || !ok) return;
                             if (l->team) {
                               CardTable equipped = copyOf(l->equipCards);
                               // The main role's exclusive passive card stays equipped.
                               const auto own = l->team->equip_cards.find(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID);
                               if (own != l->team->equip_cards.end()) equipped[own->first] = own->second;
                               l->team->equip_cards = std::move(equipped);
                               l->team->depot_cards = copyOf(l->depotCards);
                             }
                             l->exit(false);
                           });
}

void CardMainLayer::reDisplay() {
  if (team) {
    equipCards = copyOf(team->equip_cards);
    depotCards = copyOf(team->depot_cards);
  }
  rebuildSlots();
  redrawFigures();
  setVisible(true);
  touchEnabled = true;
}

void CardMainLayer::refreshEquipCard(const CardPtr& card) {
  if (!card) return;
  if (equipCards.count(card->sid)) equipCards[card->sid] = card;
  const auto it = valueLabels.find(card->sid);
  if (it != valueLabels.end() && it->second) it->second->setString(valueText(*card));
}

void CardMainLayer::updateAllCardsAdditiveAttribute() {
  auto model = GameData::getInstance().getCard();
  CardTable grid;
  for (const auto& [sid, card] : equipCards)
    if (card && card->index >= 1 && card->index <= 10) grid[sid] = card;
  if (model) model->calculateAdditiveAttribute(grid);
  for (const auto& [sid, card] : grid) refreshEquipCard(card);
  if (team) {
    team->hpMaxCardAdd = 0;
    double atk = 0, def = 0;
    for (const auto& [sid, card] : grid) {
      if (card->add_value == CardAdditiveAttribute::TO_ZERO) continue;
      if (card->type.id == CardModel::CARD_TYPE.ATTACK) atk += card->value + card->add_value;
      if (card->type.id == CardModel::CARD_TYPE.DEFEND) def += card->value + card->add_value;
    }
    team->pAtkCardAdd = atk;
    team->defCardAdd = def;
    if (model)
      for (const auto& [sid, card] : equipCards)
        if (card && card->passiveName() == "Strong") model->usePassiveSkill(json(), team, card->passive_skill);
  }
  redrawFigures();
}

void CardMainLayer::pickUp(const std::string& panel, int slot, tw::Node* cardNode, tw::Vec2 point) {
  const auto& from = panel == kEquipPanel ? panel_equip : panel_depot;
  const auto it = from.nodes.card.find(slot);
  if (it == from.nodes.card.end()) return;
  dragging_card = CardBagDrag{CardBagItem{cardNode ? cardNode : it->second.node, it->second.card}, panel, slot};
  if (dragging_card.card.node) dragging_card.card.node->setPosition(point);
}

void CardMainLayer::fullScene(const CardPtr& card) {
  panel_full_scene.all->removeAllChildren();
  panel_full_scene.nodes.card.clear();
  if (!card) return;
  auto node = SmallCardLayer::create(card.get());
  node->setScale(2.5f);
  node->setPosition(tw::Vec2{667 - 175, 140});
  panel_full_scene.all->addChild(node);
  panel_full_scene.nodes.card[card->index] = CardBagItem{node.get(), card};
  panel_full_scene.all->setVisible(true);
  is_in_full_scene = true;
}

void CardMainLayer::putDown(const std::string& panel, int slot, const CardPtr& card) {
  if (!card) return;
  CardTable& to = panel == kEquipPanel ? equipCards : depotCards;
  CardTable& from = dragging_card.panel == kEquipPanel ? equipCards : depotCards;
  const int oldSlot = card->index;
  // A card already in the slot changes places with the dropped one.
  for (auto it = to.begin(); it != to.end(); ++it) {
    if (it->second && it->second != card && it->second->index == slot) {
      CardPtr other = it->second;
      to.erase(it);
      other->index = oldSlot;
      from[other->sid] = other;
      break;
    }
  }
  from.erase(card->sid);
  card->index = slot;
  to[card->sid] = card;
  dragging_card = CardBagDrag{};
  rebuildSlots();
  updateAllCardsAdditiveAttribute();
  // The guide's drag steps.
  auto guide = GameData::getInstance().getGuide();
  if (IS_GUIDE && guide) {
    const json* info = guide->getGuideInfo();
    if (info && dragStepDone(jf::textAt(*info, "name"), equipCards))
      guide->finishStep([] {
        if (auto* scene = MapScene::running())
          if (MapUILayer::taskShower) MapUILayer::taskShower(scene);
      });
  }
}
