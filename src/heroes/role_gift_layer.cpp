/*
 * Shows one hero's affinity page from its own copy of the record and sends gifts to that hero.
 * build fills the widgets and ties each gift's button to give, which lets one request out at a
 * time through `requestOut`. An accepted reply first changes the player model; then, if the page
 * still exists, showFeeling, showCount and floatText draw the result. The code here does not write
 * the new points into `record`, so whoever opened the page has to read them from the player model.
 */
#include "heroes/role_gift_layer.h"

#include <cmath>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "platform/scene/action.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/common_dialogs.h"

using nlohmann::json;

namespace {

constexpr int kPopupZ = 10;

template <class T>
std::weak_ptr<T> weakOf(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

void colour(tw::ui::Text* t, tw::Color3B c) { t->setTextColor(tw::Color4B(c, 255)); }

}  // namespace

collection::FeelingInfo RoleGiftLayer::getFeelingInfo(double points) {
  return collection::feelingInfo(tableRows<FriendProgressConf>(), points);
}

std::shared_ptr<RoleGiftLayer> RoleGiftLayer::create(json record, Step step, std::function<void()> close) {
  auto layer = std::make_shared<RoleGiftLayer>();
  layer->setName("RoleGiftLayer");
  layer->record = std::move(record);
  layer->step_ = std::move(step);
  layer->close_ = std::move(close);
  layer->build();
  return layer;
}

// No player or no entry gives 0. A count stored as a fraction is rounded to the nearest whole, so
// 1.6 counts as 2.
long long RoleGiftLayer::giftCount(const std::string& giftId) {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !player->gift.is_object()) return 0;
  return std::llround(jf::num(jf::get(player->gift, giftId, json(0))));
}

// Runs once, from create. It fills `gifts` and the raw widget pointers that the other methods use
// without a test, so it must come before them.
void RoleGiftLayer::build() {
  loadScreenLayout(kLayout);
  std::weak_ptr<RoleGiftLayer> weak = weakOf(this);
  // 1. Name, idle animation, description.
  auto* role = widget("Panel_role");
  widget<tw::ui::Text>("Label_text", widget("Panel_name", role))->setString(jf::textAt(record, "name"));
  replacePortrait(widget("Image_portrait", role), jf::textAt(record, "spineName"));
  widget<tw::ui::Text>("Label_description", role)->setString(jf::textAt(record, "desc"));
  // 2. The affinity from the record.
  auto* feeling = widget("Panel_feeling", role);
  feelingIcon = widget<tw::ui::ImageView>("Image_icon", feeling);
  feelingValue = widget<tw::ui::Text>("Label_value", feeling);
  feelingFlag = widget<tw::ui::ImageView>("Image_flag", feeling);
  showFeeling(jf::numAt(record, "feeling"));
  // 3. The traits: names start empty, descriptions hidden; places past the hero's traits stay
  // empty and take no tap.
  const json traitRows = tableRows<CharacterConf>();
  const json ids = jf::get(record, "charater", json::array());
  auto* characters = widget("Panel_characters");
  for (int i = 0; i < kTraits; ++i) {
    Trait& t = traits[i];
    t.place = widget("Panel_character_" + std::to_string(i + 1), characters);
    t.name = widget<tw::ui::Text>("Label_name", t.place);
    t.description = widget("Panel_description", t.place);
    auto* icon = widget<tw::ui::ImageView>("Image_icon", t.place);
    t.name->setString("");
    t.description->setVisible(false);
    icon->setTouchEnabled(false);
    const std::size_t at = static_cast<std::size_t>(i);
    // With two trait ids, the rounds for i = 2 and i = 3 end here, with `filled` still false.
    if (!ids.is_array() || at >= ids.size()) {
      icon->setVisible(false);
      continue;
    }
    auto row = traitRows.find(collection::idOf(ids[at]));
    // An id without a table row leaves its own place empty; the traits after it do not move up.
    if (row == traitRows.end() || !row->is_object()) {
      icon->setVisible(false);
      continue;
    }
    // toggleTrait goes by this mark, so it is set only once the row is found.
    t.filled = true;
    icon->loadTexture(jf::textAt(*row, "icon"));
    t.name->setString(jf::textAt(*row, "name"));
    widget<tw::ui::Text>("Label_text", t.description)->setString(jf::textAt(*row, "desc"));
    onRelease(icon, [weak, i] {
      if (auto self = weak.lock()) self->toggleTrait(i);
    });
    onRelease(t.description, [weak, i] {
      if (auto self = weak.lock()) self->traits[i].description->setVisible(false);
    });
  }
  // 4. The gifts, four a row.
  auto* view = widget<tw::ui::ScrollView>("ScrollView_gift", widget("Panel_gifts"));
  auto* templ = widget("Panel_gift_item_clone");
  templ->setVisible(false);
  const std::vector<json> rows = collection::giftsInOrder(tableRows<GiftConf>());
  const float cellHeight = templ->getContentSize().height;
  const collection::Grid grid = gridOf(view, cellHeight, kGiftsPerRow);
  const float height = fitContent(view, grid, rows.size());
  std::size_t k = 0;
  for (const json& row : rows) {
    const std::string id = collection::idOf(row["id"]);
    auto cell = cellFrom(templ);
    cell->setName("gift_" + id);
    const auto [x, y] = grid.place(height, k++, cellHeight);
    cell->setPosition({x, y});
    // The view must take the cell here: `cell` is a local owner, and GiftCell keeps only raw
    // pointers to the widgets.
    view->addContentChild(cell);
    widget<tw::ui::ImageView>("Image_icon", cell.get())->loadTexture(jf::textAt(row, "icon"));
    widget<tw::ui::Text>("Label_name", cell.get())->setString(jf::textAt(row, "name"));
    GiftCell g{id, cell.get(), widget<tw::ui::Text>("Label_value", widget("Panel_num", cell.get()))};
    showCount(g);
    gifts.push_back(g);
    onRelease(widget("Button_give", cell.get()), [weak, id] {
      if (auto self = weak.lock()) self->give(id);
    });
  }
  onRelease(widget("Button_help"), [weak] {
    if (auto self = weak.lock()) self->openHelp();
  });
  onRelease(widget("Button_left"), [weak] {
    if (auto self = weak.lock()) self->stepBy(-1);
  });
  onRelease(widget("Button_right"), [weak] {
    if (auto self = weak.lock()) self->stepBy(1);
  });
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  setVisible(true);
}

void RoleGiftLayer::showFeeling(double points) {
  const collection::FeelingInfo info = getFeelingInfo(points);
  // Below the first level's points the walk reaches no level: the first level's pictures show.
  std::string icon = info.icon, flag = info.flag;
  // The fallback changes only the two pictures; the progress text below still comes from `info`.
  if (info.level == 0) {
    const json levels = tableRows<FriendProgressConf>();
    auto it = levels.find("1");
    if (it != levels.end() && it->is_object()) {
      icon = jf::textAt(*it, "icon");
      flag = jf::textAt(*it, "flag");
    }
  }
  // An empty path leaves the picture that is already shown.
  if (!icon.empty()) feelingIcon->loadTexture(icon);
  if (!flag.empty()) feelingFlag->loadTexture(flag);
  // Points gathered within the level over the points it needs: a rest of 20 and a next of 100 read
  // 20/100.
  feelingValue->setString(formatNumber(info.rest) + "/" + formatNumber(info.next));
}

// The number is read afresh from the player model and is not kept in the cell, so give must lower
// the model's count before it calls this.
void RoleGiftLayer::showCount(GiftCell& cell) {
  const long long n = giftCount(cell.id);
  cell.count->setString(std::to_string(n));
  colour(cell.count, n > 0 ? kHeldColour : kNoneColour);
}

void RoleGiftLayer::hideAllDescription() {
  // The null test lets this run before build has filled the places.
  for (auto& t : traits)
    if (t.description) t.description->setVisible(false);
}

// Keeps at most one description open. With trait 0 open, a tap on trait 1 hides 0 and shows 1,
// while a second tap on trait 0 only hides it.
void RoleGiftLayer::toggleTrait(int i) {
  if (i < 0 || i >= kTraits || !traits[i].filled) return;
  if (traits[i].description->isVisible()) {
    traits[i].description->setVisible(false);
    return;
  }
  hideAllDescription();
  traits[i].description->setVisible(true);
}

void RoleGiftLayer::openHelp() {
  const json help = tableRows<HelpDocConf>();
  auto it = help.find("1");
  // Without a help row the dialog still opens, from an empty object.
  const json row = it != help.end() && it->is_object() ? *it : json::object();
  addChild(CommonTextDialogLayer::create(jf::textAt(row, "name"), jf::textAt(row, "desc")), kPopupZ);
}

// Checks in the order of a request under way, gift held, hero id known, and sends only when all
// three pass. The player's count and points stay untouched until the server accepts.
void RoleGiftLayer::give(const std::string& giftId) {
  // A tap during a request is dropped, not queued, so fast taps cannot send more gifts than the
  // count on screen allows.
  if (requestOut) return;
  if (giftCount(giftId) <= 0) {
    GameNotice::toast(kNoGift);
    return;
  }
  const std::string heroId = collection::idOf(jf::get(record, "id"));
  if (heroId.empty()) return;
  // Set before the request goes out: if the callback ran at once, setting it afterwards would
  // leave the page blocked.
  requestOut = true;
  std::weak_ptr<RoleGiftLayer> weak = weakOf(this);
  // The ids are captured by value and the page weakly, because the reply may arrive after the page
  // has gone.
  netRequest_RoleGood(jf::get(record, "id"), json(giftId), [weak, heroId, giftId](const json& reply, bool ok) {
    auto self = weak.lock();
    // Cleared before the reply is checked, so a refused or malformed reply also lets the player
    // give again.
    if (self) self->requestOut = false;
    if (!ok) return;  // the refusal's message is toasted; nothing changes
    if (!reply.is_object() || !jf::isNum(jf::get(reply, "good"))) return;  // malformed: nothing to take
    // The player model takes an accepted gift even when the page has gone meanwhile.
    if (auto player = GameData::getInstance().getPlayer()) {
      // Indexing by key throws on a JSON value that is neither an object nor null, so other kinds
      // are replaced first here, for the entry and for `gift`.
      if (!player->rolePokedex.is_object()) player->rolePokedex = json::object();
      json& entry = player->rolePokedex[heroId];
      if (!entry.is_object()) entry = json::object();
      // `good` is the hero's new total and replaces the old one; the gain of this gift is
      // `curGood`, which is only shown.
      entry["good"] = reply["good"];
      // One gift is taken off locally: 3 become 2. The floor keeps the count at 0 if the model
      // already dropped to 0 while the request was out.
      const long long left = std::max(0LL, giftCount(giftId) - 1);
      if (!player->gift.is_object()) player->gift = json::object();
      player->gift[giftId] = left;
    }
    if (!self) return;
    self->showFeeling(jf::num(reply["good"]));
    for (auto& g : self->gifts)
      if (g.id == giftId) self->showCount(g);
    self->floatText("+" + formatNumber(jf::numAt(reply, "curGood")), "Label_float_gain");
    const double more = jf::numAt(reply, "moreGoods");
    if (more != 0) {
      // The action belongs to the page, so a strong pointer in its callback would make the page
      // hold itself until the action ended.
      std::weak_ptr<RoleGiftLayer> later = self;
      const std::string text = kSurprise + formatNumber(more);
      // Each text floats for 0.5 s, so the gain runs from 0 to 0.5 s and the surprise from 0.3 to
      // 0.8 s; they overlap for 0.2 s, with the surprise lower.
      self->runAction(tw::Sequence::create(tw::DelayTime::create(kSurpriseDelay), tw::CallFunc::create([later, text] {
        if (auto page = later.lock()) page->floatText(text, "Label_float_surprise");
      })));
    }
  });
}

void RoleGiftLayer::floatText(const std::string& text, const std::string& name) {
  auto label = tw::ui::Text::create(text, kFloatFont, kFloatSize);
  label->setName(name);
  colour(label.get(), kFloatColour);
  label->setPosition(feelingValue->getPosition());
  // The label joins the progress label's parent, because the position copied above is in that
  // parent's coordinates; one step higher in z order, it draws over the progress.
  if (auto* parent = feelingValue->getParent()) parent->addChild(label, feelingValue->getLocalZOrder() + 1);
  // Rise and fade run together, and only then does the label remove itself, so repeated gifts
  // leave no labels behind.
  label->runAction(tw::Sequence::create(
      tw::Spawn::create(tw::MoveBy::create(kFloatSeconds, tw::Vec2{0, kFloatRise}), tw::FadeOut::create(kFloatSeconds)),
      tw::RemoveSelf::create()));
}

void RoleGiftLayer::stepBy(int step) {
  // The step callback and the closing run code outside this page that may drop its last owner;
  // this reference keeps it alive until both have returned.
  auto keep = shared_from_this();
  if (step_) step_(step);
  exit();
}

void RoleGiftLayer::exit() { closeWith(close_); }
