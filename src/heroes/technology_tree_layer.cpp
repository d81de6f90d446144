/*
 * Shows the three visible tech categories and repaints them from the player's tech model. The
 * config tables are read once while the screen is built; levels and points are read from the model
 * again at each fill. A tap on a place or on the reset button adds a pop-up as a child, and that
 * pop-up changes the model itself. When it closes, its callback repaints here: one category and
 * the points after a learn pop-up, the whole screen after a reset pop-up.
 */
#include "heroes/technology_tree_layer.h"

#include "core/tint_helpers.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "heroes/progress_models.h"
#include "platform/ui/ui.h"
#include "ui/screen_hooks.h"

using nlohmann::json;

namespace {

constexpr int kPopupZ = 10;

// A table that fails to load, or is not an object, becomes an empty object, so later lookups find
// no row instead of failing.
template <class Conf>
json tableOf() {
  Conf t;
  if (!t.load()) return json::object();
  auto d = t.dictionary();
  return d && d->is_object() ? *d : json::object();
}

void colour(tw::ui::Text* t, tw::Color3B c) { t->setTextColor(tw::Color4B(c, 255)); }

}  // namespace

// build() runs here and not in a constructor because it calls shared_from_this(), which needs an
// owning shared_ptr to exist already.
std::shared_ptr<TechnologyTreeLayer> TechnologyTreeLayer::create(std::function<void()> close) {
  auto layer = std::make_shared<TechnologyTreeLayer>();
  layer->setName("TechnologyTreeLayer");
  layer->close_ = std::move(close);
  layer->build();
  return layer;
}

long long TechnologyTreeLayer::getCategoryLevel(const techtree::Category& category) {
  auto tech = GameData::getInstance().getTech();
  return tech ? techtree::categoryLevel(category, tech->tech()) : 0;
}

tw::ui::Widget* TechnologyTreeLayer::categoryPanel(const std::string& key) const { return widget("Panel_" + key); }

// The item names repeat in each category, so the search starts at the category's own panel: "ice"
// and "0101" give Panel_item_0101 under Panel_ice.
tw::ui::Widget* TechnologyTreeLayer::place(const std::string& key, const std::string& suffix) const {
  return widget("Panel_item_" + suffix, categoryPanel(key));
}

void TechnologyTreeLayer::build() {
  loadTechLayout(kLayout);
  tree_ = tableOf<TechTreeConf>();
  price_ = tableOf<TechResetPriceConf>();
  // The handlers are held by widgets inside this layer; a strong pointer in them would form a
  // cycle and the layer would never be freed.
  std::weak_ptr<TechnologyTreeLayer> weak = std::static_pointer_cast<TechnologyTreeLayer>(shared_from_this());
  for (const auto& c : techtree::categories()) {
    if (!c.shown) continue;
    // Points into the static list of categories(), so it stays valid for as long as the handlers
    // do.
    const techtree::Category* cat = &c;
    for (std::size_t r = 0; r < c.perRow.size(); ++r) {
      for (int col = 1; col <= c.perRow[r]; ++col) {
        // r counts from 0 but place names count from 1: in the fire category r = 1 and col = 1
        // give the suffix "0201" and the id "20201".
        const std::string suffix = techtree::placeSuffix(static_cast<int>(r) + 1, col);
        const std::string id = c.digit + suffix;
        onRelease(place(c.key, suffix), [weak, cat, id] {
          if (auto self = weak.lock()) self->openTech(*cat, id);
        });
      }
    }
  }
  onRelease(widget("Button_reset", widget("Panel_reset")), [weak] {
    if (auto self = weak.lock()) self->openReset();
  });
  onRelease(widget("Button_close"), [weak] {
    if (auto self = weak.lock()) self->exit();
  });
  // The loaded layout starts hidden, so the screen is filled first and only then shown.
  updateUI();
  setVisible(true);
}

void TechnologyTreeLayer::updateUI() {
  auto tech = GameData::getInstance().getTech();
  widget<tw::ui::Text>("Label_value", widget("Panel_tech_point"))->setString(std::to_string(tech ? tech->tech_point : 0));
  widget<tw::ui::Text>("Label_value", widget("Panel_reset"))->setString("重置" + techtree::resetPriceText(price_));
  for (const auto& c : techtree::categories()) {
    if (c.shown) {
      updateCategory(c);
    } else {
      // Its places got no touch handlers in build() either.
      categoryPanel(c.key)->setVisible(false);
    }
  }
}

void TechnologyTreeLayer::updateCategory(const techtree::Category& c) {
  auto tech = GameData::getInstance().getTech();
  const json records = tech ? tech->tech() : json::object();
  auto* panel = categoryPanel(c.key);
  const long long catLevel = techtree::categoryLevel(c, records);
  widget<tw::ui::Text>("Label_title", panel)->setString(c.name);
  widget<tw::ui::Text>("Label_level", panel)->setString(std::to_string(catLevel) + "级");
  for (std::size_t r = 0; r < c.perRow.size(); ++r) {
    for (int col = 1; col <= c.perRow[r]; ++col) {
      const std::string suffix = techtree::placeSuffix(static_cast<int>(r) + 1, col);
      const std::string id = c.digit + suffix;
      auto* item = place(c.key, suffix);
      // Hidden first and shown again only at the end of the loop body, so a place whose id has no
      // row in the tree table stays hidden.
      item->setVisible(false);
      auto row = tree_.find(id);
      if (row == tree_.end() || !row->is_object()) continue;
      const long long level = techtree::recordLevel(records, id);
      const long long lvlMax = jf::wholeAt(*row, "lvlMax");
      auto* icon = widget<tw::ui::ImageView>("Image_icon", item);
      icon->loadTexture(jf::textAt(*row, "icon"));
      auto* progress = widget<tw::ui::Text>("Label_progress", item);
      progress->setString(std::to_string(level) + "/" + std::to_string(lvlMax));
      auto* name = widget<tw::ui::Text>("Label_name", item);
      name->setString(jf::textAt(*row, "name"));
      // The lock depends on the sum of levels in the category, not on this tech's own level: with
      // a pointLimit of 5, a category at 4 greys the place and one at 5 opens it.
      if (catLevel < jf::wholeAt(*row, "pointLimit")) {
        greyUIImageView(icon);
        colour(progress, kLightGrey);
        colour(name, kLightGrey);
      } else {
        // The same widgets are refilled after each pop-up, so a grey look from an earlier fill has
        // to be undone.
        originalUIImageView(icon);
        colour(name, kWhite);
        colour(progress, level < lvlMax ? kWhite : kGreen);
      }
      item->setVisible(true);
    }
  }
}

void TechnologyTreeLayer::openTech(const techtree::Category& category, const std::string& techId) {
  TechnologyTreeLevelupLayer::CategoryRecord record;
  record.icon = category.icon;
  record.name = category.name;
  for (int i = 0; i < 3; ++i) record.colour[i] = category.colour[i];
  record.level = getCategoryLevel(category);
  std::weak_ptr<TechnologyTreeLayer> weak = std::static_pointer_cast<TechnologyTreeLayer>(shared_from_this());
  // The callback runs after this function has returned, so the category passed in must outlive the
  // pop-up, as entries of the static list do.
  const techtree::Category* cat = &category;
  auto popup = TechnologyTreeLevelupLayer::create(techId, std::move(record), [weak, cat] {
    auto self = weak.lock();
    if (!self) return;
    auto tech = GameData::getInstance().getTech();
    self->widget<tw::ui::Text>("Label_value", self->widget("Panel_tech_point"))
        ->setString(std::to_string(tech ? tech->tech_point : 0));
    // Learning changes a single tech, so the other categories need no repaint.
    self->updateCategory(*cat);
  });
  addChild(popup, kPopupZ);
}

void TechnologyTreeLayer::openReset() {
  std::weak_ptr<TechnologyTreeLayer> weak = std::static_pointer_cast<TechnologyTreeLayer>(shared_from_this());
  // A reset clears the records of every category, hence the full refill; it also runs when the
  // pop-up is merely cancelled.
  auto popup = TechnologyTreeResetLayer::create([weak] {
    if (auto self = weak.lock()) self->updateUI();
  });
  addChild(popup, kPopupZ);
}

void TechnologyTreeLayer::exit() { closeWith(close_); }

void installTechnologyTree() {
  laterScreens().technologyTree = [](LaterScreens::Close close) -> std::shared_ptr<tw::Node> {
    return TechnologyTreeLayer::create(std::move(close));
  };
}
