#include "core/name_entry.h"

#include <algorithm>
#include <ctime>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"

namespace {

NameDraw& drawSlot() {
  static NameDraw d;
  return d;
}
int draw(int n) {
  if (drawSlot()) return drawSlot()(n);
  return static_cast<int>(standardRandom(1, n));
}
std::string field(const nlohmann::json& rows, int id, const char* key) {
  auto row = rows.find(std::to_string(id));
  if (row == rows.end() || !row->is_object()) return {};
  auto it = row->find(key);
  return it != row->end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void setNameDraw(NameDraw d) { drawSlot() = std::move(d); }

unsigned nameSeedFromTime(long long unixSeconds) {
  std::string t = std::to_string(unixSeconds);
  std::reverse(t.begin(), t.end());
  t = t.substr(0, 6);
  return static_cast<unsigned>(std::stoul(t));
}

std::string composeName(const nlohmann::json& rows, int a, int b, int c) {
  return field(rows, a, "name1") + field(rows, b, "name2") + field(rows, c, "name3");
}

void NameEntryControls::randomName() {
  NameLibraryConf table;
  nlohmann::json rows = nlohmann::json::object();
  if (table.load()) {
    if (auto d = table.dictionary(); d && d->is_object()) rows = *d;
    table.unload();
  }
  const int n = static_cast<int>(rows.size());
  if (n == 0) return;  // nothing to draw from: the label keeps what it shows
  const int a = draw(n), b = draw(n), c = draw(n);
  randomNameLibraryDic = rows;
  name = composeName(rows, a, b, c);
  if (lbl_num) lbl_num->setString(*name);
}

void NameEntryControls::sureName() { lblSureName = lbl_num ? lbl_num->getString() : std::string(); }

std::shared_ptr<tw::ui::Widget> NameEntryControls::build(std::function<void()> onSure) {
  auto layout = tw::ui::loadLayout("ui/main_scene_UI_playerNameLayer.json");
  if (!layout) layout = tw::ui::Layout::create();
  auto* pnl = tw::ui::require<tw::ui::Widget>(layout.get(), "pnl_name_bg");
  auto* bg = tw::ui::require<tw::ui::Widget>(pnl, "img_bg");
  auto* numBg = tw::ui::require<tw::ui::Widget>(bg, "img_num_bg");
  lbl_num = tw::ui::require<tw::ui::Text>(numBg, "lbl_num");
  auto* random = tw::ui::require<tw::ui::Button>(bg, "btn_random");
  auto* sure = tw::ui::require<tw::ui::Button>(bg, "btn_sure");
  random->addClickEventListener([this](tw::ui::Widget*) { randomName(); });
  sure->addClickEventListener([this, onSure = std::move(onSure)](tw::ui::Widget*) {
    sureName();
    if (onSure) onSure();
  });
  return layout;
}

std::shared_ptr<SetNameLayout> SetNameLayout::create(std::function<void(SetNameLayout*)> cb) {
  auto p = std::make_shared<SetNameLayout>();
  p->callBack = std::move(cb);
  SetNameLayout* self = p.get();
  auto close = [self] {
    auto keep = self->shared_from_this();
    if (self->callBack) {
      auto c = self->callBack;
      c(self);
    }
    self->removeFromParent();
  };
  auto layout = p->build(close);
  p->addChild(PopLayoutEffect::create(layout, close));
  return p;
}

std::shared_ptr<SetNameScene> SetNameScene::create() {
  seedStandardRandom(nameSeedFromTime(seedClockSeconds()));
  auto s = std::make_shared<SetNameScene>();
  auto layer = tw::Layer::create();
  layer->addChild(s->build({}));
  s->addChild(layer);
  return s;
}
