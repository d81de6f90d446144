/*
 * Builds a scrolling grid with one cell for each hero row and keeps two lists beside it: `cells`
 * for the heroes shown, `met` for those found in the player's pokedex. A tap on a met cell goes
 * through openPlace to createRoleGiftLayer, which gives the page callbacks that carry the hero's
 * place in `met`. An arrow comes back as openPlace of another place, and a closing page comes back
 * as pageClosed, which refreshes the record and the flag from the player model.
 */
#include "heroes/role_collect_layer.h"

#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "heroes/role_gift_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui/screen_hooks.h"

using nlohmann::json;

namespace {

// Callbacks kept by widgets and pages capture this weak pointer, so they do not keep the layer
// alive. The object must already be owned by a shared_ptr, or shared_from_this throws.
template <class T>
std::weak_ptr<T> weakOf(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

}  // namespace

std::shared_ptr<RoleCollectLayer> RoleCollectLayer::create(std::function<void()> close) {
  auto layer = std::make_shared<RoleCollectLayer>();
  layer->setName("RoleCollectLayer");
  layer->close_ = std::move(close);
  // build takes weakOf(this), so it can run only once make_shared owns the layer, not in a
  // constructor.
  layer->build();
  return layer;
}

// A missing player, pokedex or entry gives 0, so 0 does not tell an unmet hero from one met
// without points; build asks the pokedex itself for that.
double RoleCollectLayer::goodOf(const std::string& heroId) {
  auto player = GameData::getInstance().getPlayer();
  if (!player || !player->rolePokedex.is_object()) return 0;
  auto it = player->rolePokedex.find(heroId);
  if (it == player->rolePokedex.end() || !it->is_object()) return 0;
  return jf::numAt(*it, "good");
}

// The pointer leads into `cells` and holds only until that vector changes.
RoleCollectLayer::RoleCell* RoleCollectLayer::cellOf(const std::string& heroId) {
  for (auto& c : cells)
    if (c.id == heroId) return &c;
  return nullptr;
}

void RoleCollectLayer::build() {
  loadScreenLayout(kLayout);
  regions_ = tableRows<RelationAwardTimeConf>();
  roles = widget<tw::ui::ScrollView>("ScrollView_roles", widget("Panel_scrollview"));
  auto* known = widget("Panel_known_role_item_clone");
  auto* unknown = widget("Panel_unknown_role_item_clone");
  known->setVisible(false);
  unknown->setVisible(false);
  auto player = GameData::getInstance().getPlayer();
  const json pokedex = player && player->rolePokedex.is_object() ? player->rolePokedex : json::object();
  // Keys of the pokedex without a hero row have no cell: only the hero table's heroes show.
  const std::vector<json> heroes = collection::rowsById(tableRows<RoleInitAttrsConf>());
  const float cellHeight = known->getContentSize().height;
  const collection::Grid grid = gridOf(roles, cellHeight, kPerRow);
  const float height = fitContent(roles, grid, heroes.size());
  std::weak_ptr<RoleCollectLayer> weak = weakOf(this);
  std::size_t k = 0;
  for (const json& row : heroes) {
    const std::string id = collection::idOf(row["id"]);
    const bool isMet = pokedex.contains(id);
    auto cell = cellFrom(isMet ? known : unknown);
    cell->setName("role_" + id);
    // `k` counts met and blank cells alike, while `index` counts the met ones. With the first and
    // third heroes met, the third stands at k = 2 but has index 2 and lies in met[1].
    const auto [x, y] = grid.place(height, k++, cellHeight);
    cell->setPosition({x, y});
    roles->addContentChild(cell);
    RoleCell rc{id, cell.get(), nullptr};
    if (isMet) {
      json record = row;
      record["feeling"] = jf::number(goodOf(id));
      // Taken before the push, so the size plus one is this record's own place: with two records
      // stored, the third gets 3.
      record["index"] = static_cast<long long>(met.size()) + 1;
      const long long index = record["index"];
      met.push_back(std::move(record));
      widget<tw::ui::Text>("Label_name", cell.get())->setString(jf::textAt(row, "name"));
      rc.feeling = widget<tw::ui::ImageView>("Image_feeling", cell.get());
      const auto info = RoleGiftLayer::getFeelingInfo(goodOf(id));
      if (!info.flag.empty()) rc.feeling->loadTexture(info.flag);
      // The handlers capture the place, not the record: `met` still grows in this loop and may
      // move its elements.
      for (const char* control : {"Panel_touch", "Button_gift"})
        onRelease(widget(control, cell.get()), [weak, index] {
          if (auto self = weak.lock()) self->openPlace(index);
        });
      addCellSkeleton(cell.get(), roles, widget("Image_portrait", cell.get()), jf::textAt(row, "spineName"));
    }
    cells.push_back(rc);
  }
  roles->addEventListener([weak](tw::ui::ScrollView*, tw::ui::ScrollEvent) {
    if (auto self = weak.lock()) self->refreshSkeletons();
  });
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  // The listener above runs only on scroll events, so the first screenful needs this call.
  refreshSkeletons();
  setVisible(true);
}

std::shared_ptr<RoleGiftLayer> RoleCollectLayer::openPlace(long long place) {
  // With three met heroes, place 3 reads met[2], while 0 and 4 open nothing.
  if (place < 1 || place > static_cast<long long>(met.size())) return nullptr;
  return createRoleGiftLayer(met[static_cast<std::size_t>(place - 1)]);
}

std::shared_ptr<RoleGiftLayer> RoleCollectLayer::createRoleGiftLayer(const json& record) {
  const long long index = jf::wholeAt(record, "index");
  if (index < 1 || index > static_cast<long long>(met.size())) return nullptr;
  std::weak_ptr<RoleCollectLayer> weak = weakOf(this);
  auto page = RoleGiftLayer::create(
      record,
      [weak, index](int step) {
        auto self = weak.lock();
        if (!self) return;
        // The step counts from the place this page was opened with; the neighbour's page gets
        // callbacks with its own place.
        self->openPlace(collection::stepPlace(index, step, static_cast<long long>(self->met.size())));
      },
      [weak, index] {
        if (auto self = weak.lock()) self->pageClosed(index);
      });
  addChild(page, kPageZ);
  return page;
}

void RoleCollectLayer::pageClosed(long long index) {
  if (index < 1 || index > static_cast<long long>(met.size())) return;
  json& record = met[static_cast<std::size_t>(index - 1)];
  const std::string id = collection::idOf(record["id"]);
  // The record still holds the points from build or from the last close, so the old level must be
  // read before `feeling` is overwritten below. Otherwise both levels would be equal and a rise
  // would go unnoticed.
  const long long before = RoleGiftLayer::getFeelingInfo(jf::numAt(record, "feeling")).level;
  const double good = goodOf(id);
  record["feeling"] = jf::number(good);
  const auto after = RoleGiftLayer::getFeelingInfo(good);
  if (RoleCell* c = cellOf(id); c && c->feeling && !after.flag.empty()) c->feeling->loadTexture(after.flag);
  if (auto player = GameData::getInstance().getPlayer())
    collection::enterFavour(player->roleGift, id, before, after.level, regions_);
}

void RoleCollectLayer::exit() { closeWith(close_); }

void installRoleCollectLayer() {
  laterScreens().roleCollect = [](LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
    return RoleCollectLayer::create(std::move(close));
  };
}
