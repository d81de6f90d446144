/*
 * Shows the collection book: a tab of monsters, met or unknown, and a tab of card sets whose
 * rewards can be claimed. create builds the layer, which fills both scroll views from the tables
 * and the player's records, then selects the opponents tab. Handlers find a set again by id in the
 * shared list of set cells. A claim sends one request, and its accepted reply updates the cell,
 * the player model and the granted rewards, the latter two even if the layer has gone.
 */
#include "heroes/experience_layer.h"

#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "hub/hub_popup.h"
#include "hub/hub_rewards.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "run/map_event_screens.h"
#include "ui/common_dialogs.h"
#include "ui/screen_hooks.h"

using nlohmann::json;

namespace {

constexpr int kPopupZ = 10;

// shared_from_this needs an owning shared_ptr, so this works only once make_shared has returned;
// that is why create calls build instead of a constructor doing it.
template <class T>
std::weak_ptr<T> weakOf(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

void setClaimable(tw::ui::Button* b, bool on) {
  b->setEnabled(on);
  b->setTouchEnabled(on);
  b->setBright(on);
}

}  // namespace

std::shared_ptr<ExperienceLayer> ExperienceLayer::create(std::function<void()> close) {
  auto layer = std::make_shared<ExperienceLayer>();
  layer->setName("ExperienceLayer");
  layer->close_ = std::move(close);
  layer->build();
  return layer;
}

void ExperienceLayer::build() {
  loadScreenLayout(kLayout);
  auto* frame = widget("Panel_scrollview");
  auto* tags = widget("Panel_tags", frame);
  tabOpponent = widget<tw::ui::ImageView>("Image_opponent", tags);
  tabCard = widget<tw::ui::ImageView>("Image_card", tags);
  opponents = widget<tw::ui::ScrollView>("ScrollView_opponents", frame);
  cards = widget<tw::ui::ScrollView>("ScrollView_cards", frame);
  // The templates stay in the layout as hidden sources; cellFrom makes each clone visible again.
  for (const char* name : {"Panel_known_monster_item_clone", "Panel_known_boss_item_clone",
                           "Panel_unknown_monster_item_clone", "Panel_unknown_boss_item_clone",
                           "Panel_collect_cards_item_clone"})
    widget(name)->setVisible(false);
  // The handlers are stored in widgets the layer itself owns. A strong pointer in them would form
  // a cycle and the layer would never be freed.
  std::weak_ptr<ExperienceLayer> weak = weakOf(this);
  for (auto* tab : {static_cast<tw::ui::Widget*>(tabOpponent), static_cast<tw::ui::Widget*>(tabCard)})
    onRelease(tab, [weak, tab] {
      if (auto self = weak.lock()) self->tabTag(tab);
    }, kClickSound);
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  }, kClickSound);
  auto refresh = [weak](tw::ui::ScrollView*, tw::ui::ScrollEvent) {
    if (auto self = weak.lock()) self->refreshSkeletons();
  };
  opponents->addEventListener(refresh);
  fillOpponents();
  fillCards();
  // Comes after both fills, so that the skeletons just added are paused or resumed according to
  // the chosen tab.
  tabTag(tabOpponent);
  setVisible(true);
}

void ExperienceLayer::fillOpponents() {
  const json monsterRows = tableRows<Monster1Conf>();
  const json teams = tableRows<MonsterTeam1Conf>();
  auto player = GameData::getInstance().getPlayer();
  // Without a player the null JSON gives an empty set, and every monster is shown as unknown.
  const std::set<std::string> met = collection::metMonsters(player ? player->monsterPokedex : json(), teams);
  const std::vector<json> rows = collection::rowsById(monsterRows);
  auto* known = widget("Panel_known_monster_item_clone");
  const float cellHeight = known->getContentSize().height;
  // The order matters: measure the grid at the layout's height, grow the content, then place cells
  // with the height that came back.
  const collection::Grid grid = gridOf(opponents, cellHeight, kMonstersPerRow);
  const float height = fitContent(opponents, grid, rows.size());
  std::size_t k = 0;
  for (const json& row : rows) {
    const std::string id = collection::idOf(row["id"]);
    // A row without a size counts as 1, an ordinary monster; any other size takes the boss
    // templates.
    const bool boss = jf::numAt(row, "size", 1) != 1;
    const bool isMet = met.count(id) != 0;
    const char* templ = isMet ? (boss ? "Panel_known_boss_item_clone" : "Panel_known_monster_item_clone")
                              : (boss ? "Panel_unknown_boss_item_clone" : "Panel_unknown_monster_item_clone");
    auto cell = cellFrom(widget(templ));
    cell->setName("monster_" + id);
    const auto [x, y] = grid.place(height, k++, cellHeight);
    cell->setPosition({x, y});
    opponents->addContentChild(cell);
    // An unknown monster's cell keeps the template's own look, so neither its name nor its
    // skeleton is given away.
    if (isMet) {
      widget<tw::ui::Text>("Label_name", cell.get())->setString(jf::textAt(row, "name"));
      addCellSkeleton(cell.get(), opponents, widget("Image_portrait", cell.get()), jf::textAt(row, "spineName"));
    }
    monsters.push_back(MonsterCell{id, cell.get(), isMet, boss});
  }
}

// Turns a set's reward table into display lines, shared by the preview dialog and the claim popup.
// Entries that are not objects or have no usable item id are skipped, and a missing number is
// shown as 0.
json ExperienceLayer::rewardLines(const json& setRow) {
  json lines = json::array();
  const json reward = jf::get(setRow, "reward", json::array());
  if (!reward.is_array()) return lines;
  for (const auto& entry : reward) {
    if (!entry.is_object()) continue;
    const json item = jf::get(entry, "item");
    if (collection::idOf(item).empty()) continue;
    const hubpopup::ItemLook look = hubpopup::itemLook(item);
    lines.push_back({{"icon", look.icon}, {"name", look.name}, {"number", jf::get(entry, "num", json(0))}});
  }
  return lines;
}

void ExperienceLayer::fillCards() {
  const json setRows = tableRows<CardSuitRewardConf>();
  const json cardRows = tableRows<AllCardsConf>();
  auto player = GameData::getInstance().getPlayer();
  const json pokedex = player ? player->cardsPokedex : json::object();
  const json claimed = player ? player->cardSuitReward : json::array();
  auto* templ = widget("Panel_collect_cards_item_clone");
  const float cellHeight = templ->getContentSize().height;
  const collection::Grid grid = gridOf(cards, cellHeight, kSetsPerRow);
  std::size_t n = 0;
  // Counts with the same test as the loop below, so skipped rows leave neither gaps in the grid
  // nor spare height.
  for (const auto& [id, row] : setRows.items())
    if (row.is_object()) ++n;
  const float height = fitContent(cards, grid, n);
  std::weak_ptr<ExperienceLayer> weak = weakOf(this);
  std::size_t k = 0;
  for (const auto& [id, row] : setRows.items()) {
    if (!row.is_object()) continue;
    auto cell = cellFrom(templ);
    cell->setName("set_" + id);
    const auto [x, y] = grid.place(height, k++, cellHeight);
    cell->setPosition({x, y});
    cards->addContentChild(cell);
    // The state is a snapshot taken while filling; later only an accepted claim changes it. The
    // button is set further down, before showClaim uses it.
    SetCell set{id, row, cell.get(), nullptr, collection::setState(id, row, pokedex, claimed)};
    widget<tw::ui::Text>("Label_name", cell.get())->setString(jf::textAt(row, "name"));
    auto* reward = widget("Panel_reward", cell.get());
    widget<tw::ui::ImageView>("Image_icon", reward)->loadTexture(jf::textAt(row, "image"));
    auto* required = widget("Panel_required_cards", cell.get());
    const json match = jf::get(row, "matchCard", json::array());
    for (int i = 1; i <= 8; ++i) {
      auto* place = widget("Panel_required_card_" + std::to_string(i), required);
      auto* bg = widget<tw::ui::ImageView>("Image_background", place);
      auto* icon = widget<tw::ui::ImageView>("Image_icon", place);
      const std::size_t at = static_cast<std::size_t>(i - 1);
      if (!match.is_array() || at >= match.size()) {
        place->setVisible(false);  // a set of fewer cards leaves its places empty
        continue;
      }
      auto c = cardRows.find(collection::idOf(match[at]));
      // A card id without a table row falls back to an empty object, so the end iterator is not
      // dereferenced.
      const json card = c != cardRows.end() && c->is_object() ? *c : json::object();
      bg->loadTexture(jf::textAt(card, "minBgImage"));
      icon->loadTexture(jf::textAt(card, "icon"));
      if (at < set.state.collected.size() && set.state.collected[at]) {
        originalUIImageView(bg);
        originalUIImageView(icon);
      } else {
        greyUIImageView(bg);
        greyUIImageView(icon);
      }
    }
    // The id is copied into the handler because setRows is local and gone by the time of a press.
    onRelease(widget("Button_gift", reward), [weak, id = id] {
      if (auto self = weak.lock()) self->showRewards(id);
    }, kClickSound);
    set.claimButton = widget<tw::ui::Button>("Button_recieve", reward);
    onRelease(set.claimButton, [weak, id = id] {
      if (auto self = weak.lock()) self->claim(id);
    });
    sets.push_back(std::move(set));
    // Has to follow onRelease, which turns touch on for the button; showClaim then turns it off
    // again for sets that cannot be claimed.
    showClaim(sets.back());
  }
}

// The pointer is into the sets vector and would dangle if the vector grew, so handlers keep the id
// and look the set up on each use.
ExperienceLayer::SetCell* ExperienceLayer::setById(const std::string& id) {
  for (auto& s : sets)
    if (s.id == id) return &s;
  return nullptr;
}

void ExperienceLayer::showClaim(SetCell& set) { setClaimable(set.claimButton, set.state.claimable()); }

void ExperienceLayer::tabTag(tw::ui::Widget* tab) {
  // Anything other than the card tab selects the opponents, so exactly one of the two views is
  // visible.
  const bool opponentsTab = tab != tabCard;
  opponents->setVisible(opponentsTab);
  cards->setVisible(!opponentsTab);
  tabOpponent->loadTexture(opponentsTab ? kOpponentOn : kOpponentOff);
  tabCard->loadTexture(opponentsTab ? kCardOff : kCardOn);
  // Must follow the visibility changes: skeletons in a hidden view are paused, and those in sight
  // of the shown one resume.
  refreshSkeletons();
}

void ExperienceLayer::showRewards(const std::string& setId) {
  SetCell* set = setById(setId);
  if (!set) return;
  addChild(CommonItemDialogLayer::create(jf::textAt(set->row, "name"), rewardLines(set->row)), kPopupZ);
}

void ExperienceLayer::claim(const std::string& setId) {
  SetCell* set = setById(setId);
  // requestOut covers the whole layer, so while one set's claim is unanswered a press on any other
  // set does nothing either.
  if (!set || requestOut || !set->state.claimable()) return;
  requestOut = true;
  std::weak_ptr<ExperienceLayer> weak = weakOf(this);
  // The lines are made now and copied into the callback, so the popup shows the table's rewards,
  // while the items granted further down come from the reply.
  const json lines = rewardLines(set->row);
  netRequest_CardSuitReward(json(setId), [weak, setId, lines](const json& reply, bool ok) {
    auto self = weak.lock();
    // Cleared before the result is looked at, so a refused claim can be tried again.
    if (self) self->requestOut = false;
    if (!ok) return;  // the refusal's message is toasted; nothing changes
    SetCell* s = self ? self->setById(setId) : nullptr;
    if (s) {
      std::vector<DropMutipleItemLayer::Reward> shown;
      for (const auto& line : lines)
        shown.push_back({jf::textAt(line, "icon"), jf::textAt(line, "name"), jf::wholeAt(line, "number")});
      self->addChild(DropMutipleItemLayer::create(shown), kPopupZ);
      // claimable() turns false with this, and showClaim then disables the button.
      s->state.claimed = true;
      self->showClaim(*s);
    }
    // The player model takes an accepted claim even when the book has gone meanwhile.
    if (auto player = GameData::getInstance().getPlayer()) {
      if (!player->cardSuitReward.is_array()) player->cardSuitReward = json::array();
      const json id(setId);
      // A numeric id is stored as a number and any other as text; setState compares claims as text
      // when the book is next opened.
      player->cardSuitReward.push_back(jf::isNum(id) ? jf::number(jf::num(id)) : id);
    }
    // Every entry of the reply through the hub's reward function: outside a run, items other
    // than the currencies and gifts go to their depots, not to the run's spoils.
    if (reply.is_array())
      for (const auto& entry : reply) {
        // An entry without an item or a numeric count is passed over, and the remaining ones are
        // still granted.
        if (!entry.is_object() || !entry.contains("item") || !jf::isNum(jf::get(entry, "num"))) continue;
        addHubReward(entry["item"], entry["num"]);
      }
  });
}

void ExperienceLayer::exit() { closeWith(close_); }

void installExperienceLayer() {
  // Only the factory is registered here; the layer is built when the hook is called with its close
  // action.
  laterScreens().experience = [](LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
    return ExperienceLayer::create(std::move(close));
  };
}
