#include "run/map_event_screens.h"

#include <cmath>

#include "core/global_vars.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "map/model/card_data.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/ui/ui.h"
#include "run/small_card_layer.h"

using json = nlohmann::json;

namespace {

std::string shown(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() == std::floor(v.get<double>()))
    return std::to_string(v.get<long long>());
  return v.dump();
}

std::shared_ptr<tw::ui::Layout> page(tw::Node* into) {
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(tw::Size{1334, 750});
  bg->setBackgroundColor(tw::Color3B{30, 34, 48});
  bg->setBackgroundColorOpacity(220);
  bg->setBackgroundColorEnabled(true);
  bg->setTouchEnabled(true);  // the page swallows taps meant for the map below
  into->addChild(bg);
  return bg;
}

tw::ui::Text* text(tw::Node* into, const std::string& name, const std::string& s, tw::Vec2 at, float size = 26) {
  auto t = tw::ui::Text::create(s, "", size);
  t->setName(name);
  t->setPosition(at);
  auto* raw = t.get();
  into->addChild(t);
  return raw;
}

tw::ui::Button* button(tw::Node* into, const std::string& name, const std::string& title, tw::Vec2 at,
                       std::function<void()> onClick) {
  auto b = tw::ui::Button::create("ui/sample/button_n.png", "ui/sample/button_p.png", "ui/sample/button_d.png");
  b->setName(name);
  b->setTitleText(title);
  b->setTitleFontSize(28);
  b->setPosition(at);
  b->addClickEventListener([onClick](tw::ui::Widget*) {
    if (onClick) onClick();
  });
  auto* raw = b.get();
  into->addChild(b);
  return raw;
}

// The one card of a map {sid: card} as "sid: name" lines.
std::vector<std::string> cardLines(const json& cards) {
  std::vector<std::string> out;
  if (!cards.is_object()) return out;
  for (auto it = cards.begin(); it != cards.end(); ++it)
    out.push_back(it.key() + ": " + shown(jf::get(it.value(), "cardId", json(""))));
  return out;
}

}  // namespace

// ---- MapEventScreen ----

void MapEventScreen::build(const std::string& name, const std::string& title, std::vector<std::string> shownLines,
                           bool withBack) {
  setName(name);
  setContentSize(tw::Size{1334, 750});
  lines = std::move(shownLines);
  auto bg = page(this);
  text(bg.get(), "lbl_title", title, {667, 660}, 40);
  float y = 580;
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i, y -= 40)
    text(bg.get(), "lbl_line" + std::to_string(i + 1), lines[i], {667, y});
  std::weak_ptr<tw::Node> weak = shared_from_this();
  confirmButton = button(bg.get(), "btn_confirm", "确 定", {520, 100}, [weak] {
    if (auto self = weak.lock()) static_cast<MapEventScreen*>(self.get())->confirm();
  });
  if (withBack)
    backButton = button(bg.get(), "btn_back", "返 回", {820, 100}, [weak] {
      if (auto self = weak.lock()) static_cast<MapEventScreen*>(self.get())->back();
    });
}

void MapEventScreen::confirm() {
  auto keep = shared_from_this();
  auto cb = std::move(onConfirm_);
  onConfirm_ = nullptr;
  removeFromParent();
  if (cb) cb();
}

void MapEventScreen::back() {
  auto keep = shared_from_this();
  onConfirm_ = nullptr;
  removeFromParent();
}

// ---- DropItemsLayer ----

std::shared_ptr<DropItemsLayer> DropItemsLayer::create(int pointType, const std::string& code, const std::string& tip,
                                                       const json& card, const json& item,
                                                       std::function<void()> onClose) {
  auto layer = std::make_shared<DropItemsLayer>();
  layer->setName("DropItemsLayer");
  layer->setContentSize(tw::Size{1334, 750});
  layer->pointType = pointType;
  layer->code = code;
  layer->card = card;
  layer->item = item;
  layer->onClose_ = std::move(onClose);
  layer->tipText = tip;
  if (pointType == MAP_POINT_TYPE_BLESS) layer->tipText = kBlessText;
  if (code == "7") layer->tipText += shown(jf::get(item, "value", json("")));
  if (pointType == MAP_POINT_TYPE_RIDDLE) layer->title = code == "0" ? "回答错误" : "回答正确";
  else if (code == "3") layer->title = "失去卡牌";
  auto bg = page(layer.get());
  text(bg.get(), "lbl_tip", layer->tipText, {667, 560}, 30);
  text(bg.get(), "lbl_bottom", kBottomText, {667, 60}, 22);
  if (!layer->title.empty()) text(bg.get(), "lbl_title", layer->title, {667, 680}, 40);
  // A card record {sid, data}: shown as a big card.
  if (card.is_object() && card.contains("sid")) {
    CardPtr record;
    const json& data = jf::get(card, "data", json::object());
    if (data.is_object()) record = CardData::fromServer(jf::textAt(card, "sid"), data);
    auto node = SmallCardLayer::create(record.get());
    node->setScale(1.6f);
    node->setPosition(667 - 112, 200);
    layer->cardNode = node.get();
    bg->addChild(node, 1, "card");
  }
  std::weak_ptr<DropItemsLayer> weak = layer;
  auto listener = tw::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](const tw::Touch&, const tw::InputEvent&) { return true; };
  listener->onTouchEnded = [weak](const tw::Touch&, const tw::InputEvent&) {
    if (auto l = weak.lock()) l->tapped();
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
  return layer;
}

void DropItemsLayer::tapped() {
  if (closing) return;
  closing = true;
  if (cardNode && code != "3") {
    std::weak_ptr<DropItemsLayer> weak = std::static_pointer_cast<DropItemsLayer>(shared_from_this());
    cardNode->runAction(tw::Sequence::create(
        tw::Spawn::create(tw::MoveBy::create(0.3f, tw::Vec2{600, -300}), tw::ScaleTo::create(0.3f, 0.2f)),
        tw::CallFunc::create([weak] {
          if (auto l = weak.lock()) l->finish();
        })));
    return;
  }
  // A pop-up without a gained card: a squad left without hp fails the run first.
  auto& run = MapManager::getInstance();
  if (run.leftTeam && run.leftTeam->hp <= 0)
    if (auto* scene = MapScene::running()) scene->taskFailed();
  finish();
}

void DropItemsLayer::finish() {
  auto keep = shared_from_this();
  auto cb = std::move(onClose_);
  onClose_ = nullptr;
  removeFromParent();
  if (cb) cb();
}

// ---- The event screens ----

std::shared_ptr<RiverGodLayer> RiverGodLayer::create(const json& axeDropId, const json& ordinal,
                                                     std::function<void()> callback) {
  auto l = std::make_shared<RiverGodLayer>();
  l->axeDropId = axeDropId;
  l->ordinal = ordinal;
  l->onConfirm_ = std::move(callback);
  l->build("RiverGodLayer", "河神", {"斧子 " + shown(axeDropId), "序号 " + shown(ordinal)});
  return l;
}

std::shared_ptr<DoorGodLayer> DoorGodLayer::create(const json& effectId, const json& ordinal,
                                                   std::function<void(int)> callback) {
  auto l = std::make_shared<DoorGodLayer>();
  l->effectId = effectId;
  l->ordinal = ordinal;
  l->onTile_ = std::move(callback);
  l->build("DoorGodLayer", "门神", {"效果 " + shown(effectId), "序号 " + shown(ordinal)});
  return l;
}

void DoorGodLayer::confirm() {
  auto keep = shared_from_this();
  auto cb = std::move(onTile_);
  onTile_ = nullptr;
  removeFromParent();
  if (cb) cb(tile);
}

std::shared_ptr<RiddleLayer> RiddleLayer::create(const json& libraryId, json* riddle, const json& ordinal,
                                                 std::function<void()> callback) {
  auto l = std::make_shared<RiddleLayer>();
  l->libraryId = libraryId;
  l->ordinal = ordinal;
  l->riddle = riddle;
  l->onConfirm_ = std::move(callback);
  // The riddle record is filled once, so the point keeps its riddle between visits.
  if (riddle && (!riddle->is_object() || riddle->empty()))
    *riddle = json{{"library_id", libraryId}, {"effect_info", json::object()}};
  l->build("RiddleLayer", "谜语", {"谜语库 " + shown(libraryId), "序号 " + shown(ordinal)});
  std::weak_ptr<RiddleLayer> weak = l;
  button(l->getChildren().front().get(), "btn_wrong", "答 错", {667, 200}, [weak] {
    if (auto self = weak.lock()) self->answerWrong();
  });
  return l;
}

void RiddleLayer::answerWrong() {
  auto keep = shared_from_this();
  auto cb = std::move(onConfirm_);
  onConfirm_ = nullptr;
  tw::Node* parent = getParent();
  auto popup = DropItemsLayer::create(MAP_POINT_TYPE_RIDDLE, "0", kWrongText, json(), json::object(), std::move(cb));
  removeFromParent();
  if (parent) parent->addChild(popup, 99999);
}

std::shared_ptr<ExchangePointLayer> ExchangePointLayer::create(const json& exchangeId, const json& ordinal,
                                                               const json& cards, std::function<void()> callback) {
  auto l = std::make_shared<ExchangePointLayer>();
  l->exchangeId = exchangeId;
  l->ordinal = ordinal;
  l->cards = cards;
  l->onConfirm_ = std::move(callback);
  std::vector<std::string> shownLines = {"交换 " + shown(exchangeId), "序号 " + shown(ordinal)};
  for (auto& s : cardLines(cards)) shownLines.push_back(s);
  l->build("ExchangePointLayer", "交换", std::move(shownLines));
  return l;
}

std::shared_ptr<ShopLayer> ShopLayer::create(const json& shopId, json* goods, const json& ordinal) {
  auto l = std::make_shared<ShopLayer>();
  l->shopId = shopId;
  l->ordinal = ordinal;
  l->goods = goods;
  std::vector<std::string> shownLines = {"商店 " + shown(shopId), "序号 " + shown(ordinal)};
  if (goods && goods->is_object()) {
    int n = 0;
    for (auto it = goods->begin(); it != goods->end() && n < 4; ++it, ++n)
      shownLines.push_back(it.key() + (jf::flagAt(it.value(), "is_sold_out") ? " 已售" : ""));
  }
  l->build("ShopLayer", "商店", std::move(shownLines));
  return l;
}

std::shared_ptr<TurnCardLayer> TurnCardLayer::create(const json& effectId, json* offer, const json& ordinal) {
  auto l = std::make_shared<TurnCardLayer>();
  l->effectId = effectId;
  l->ordinal = ordinal;
  l->offer = offer;
  std::vector<std::string> shownLines = {"翻牌 " + shown(effectId), "序号 " + shown(ordinal)};
  if (offer && offer->is_object())
    for (auto& s : cardLines(jf::get(*offer, "confirm_card", json::object()))) shownLines.push_back(s);
  l->build("TurnCardLayer", "翻牌", std::move(shownLines));
  return l;
}
