/*
 * Shows the ranking lists, both as a scene of its own and as a layer over another screen. The two
 * share one layout and hand the work to RankListPanel, which sets the titles, asks the server for
 * the chosen list and fills the rows by cloning a hidden model row. The scene starts on a choice
 * of lists and its back button returns there first, while the layer opens one list directly. Since
 * the panel's replies arrive later, its owner passes a weak pointer to itself that is tested
 * before the panel is touched.
 */
#include "arena/ranklist_scene.h"

#include <algorithm>
#include <optional>

#include "arena/arena_records_rules.h"
#include "arena/arena_teams.h"
#include "arena/pvp_scene.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/json_fields.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/screen_hooks.h"
#include "ui/ui_kit.h"

namespace {

using uikit::onRelease;
using uikit::replaceRunning;

using json = nlohmann::json;
using uikit::kBackSound;

// Text passes unchanged and a number is written as a whole number; anything else, a missing field
// included, gives an empty string, so a reply without a rank shows "第名".
std::string numText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (jf::isNum(v)) return std::to_string(jf::whole(v));
  return "";
}

// The fixed look of one list; the empty strings mark parts that the list does not have.
struct ViewLook {
  const char* title;
  const char* icon;
  const char* titleImage;  // "" hides it
  const char* header;      // "" shows none
};

ViewLook lookOf(arena::RankListPanel::View v) {
  using V = arena::RankListPanel::View;
  switch (v) {
    case V::Arena: return {"竞技场排行", "ranking/ranking_1.png", "ranking/ranking_yingxiongbang_name.png", "ranking_pnl_hero"};
    case V::Hunt: return {"猎杀BOSS总数量排行", "ranking/ranking_2.png", "ranking/ranking_shouliebang_name.png", "ranking_pnl_hunt"};
    case V::Trial: return {"温泉试炼排行", "ranking/ranking_3.png", "", ""};
    case V::CombatPoint: break;
  }
  // Reached by the combat-point view, and also the fallback for a value outside the enumeration.
  return {"最高战斗力排行", "ranking/ranking_3.png", "ranking/ranking_zhanlibang_name.png", "ranking_pnl_fc"};
}

}  // namespace

namespace arena {

tw::ui::ListView* RankListPanel::list() const { return tw::ui::require<tw::ui::ListView>(root_, "ranking_ltv_pvp"); }

void RankListPanel::open(View view, std::weak_ptr<tw::Node> alive) {
  // While a reply is awaited, another choice is ignored and the screen stays as it is.
  if (out_) return;  // the last list's reply is still awaited
  view_ = view;
  auto* choice = tw::ui::require(root_, "ranking_pnl_1");
  auto* panel = tw::ui::require(root_, "ranking_pnl_2");
  choice->setVisible(false);
  panel->setVisible(true);
  const ViewLook look = lookOf(view);
  tw::ui::require<tw::ui::Text>(panel, "ranking_lbl_pvp")->setString(look.title);
  tw::ui::require<tw::ui::ImageView>(panel, "ranking_img_icon_1")->loadTexture(look.icon);
  auto* titleImage = tw::ui::require<tw::ui::ImageView>(panel, "ranking_img_text");
  titleImage->setVisible(*look.titleImage != '\0');
  if (*look.titleImage) titleImage->loadTexture(look.titleImage);
  // The arena header stays hidden until showArena has filled it, whereas the header of another
  // view is shown at once.
  for (const char* h : {"ranking_pnl_hero", "ranking_pnl_hunt", "ranking_pnl_fc"})
    tw::ui::require(panel, h)->setVisible(view != View::Arena && std::string(h) == look.header);
  // Rows of the list opened before are removed now, so they do not stand under the new title while
  // the reply is on its way.
  list()->removeAllItems();
  list()->refreshView();

  // Numbers this opening, so a reply can be matched to the one that asked for it. Only the arena
  // and combat-point views send a request; the other two keep an empty list.
  const unsigned token = ++token_;
  if (view == View::Arena) {
    out_ = true;
    netRequest_GetArenaRank([this, alive, token](const json& reply, bool ok) {
      // This test must come first: the callback holds a bare this, and the panel goes with its
      // owner, so no member may be read once the owner has expired.
      if (alive.expired()) return;
      // Cleared before the reply is judged, so that after a failure a list can be opened again.
      out_ = false;
      if (!ok || token != token_ || view_ != View::Arena || !reply.is_object()) return;
      showArena(reply);
    });
  } else if (view == View::CombatPoint) {
    out_ = true;
    netRequest_GetCombatPointRank([this, alive, token](const json& reply, bool ok) {
      if (alive.expired()) return;
      out_ = false;
      if (!ok || token != token_ || view_ != View::CombatPoint || !reply.is_object()) return;
      showCombatPoint(reply);
    });
  }
}

void RankListPanel::showArena(const json& reply) {
  auto* header = tw::ui::require(root_, "ranking_pnl_hero");
  tw::ui::require<tw::ui::Text>(header, "ranking_lbl_num")->setString("第" + numText(jf::get(reply, "rank")) + "名");
  auto* icon = tw::ui::require<tw::ui::ImageView>(header, "ranking_img_icon");
  auto* change = tw::ui::require<tw::ui::Text>(header, "ranking_lbl_change");
  // The layout's own wording is saved on the first call, before setString below overwrites it.
  // Later calls fall back on it whenever the look brings no text of its own.
  if (!changeTextKept_) {
    changeText_ = change->getString();
    changeTextKept_ = true;
  }
  const RankChangeLook look = rankChangeLook(jf::get(reply, "rank"), jf::get(reply, "lastResultRank"));
  icon->setVisible(look.iconShown);
  if (look.iconShown) icon->loadTexture(look.icon);
  change->setVisible(look.labelShown);
  change->setString(look.labelText.value_or(changeText_));
  fillRows(jf::get(reply, "rankArr", json::array()), heroType);
  // Shown only now, when its rank, change mark and rows are in place.
  header->setVisible(true);
}

void RankListPanel::showCombatPoint(const json& reply) {
  auto* header = tw::ui::require(root_, "ranking_pnl_fc");
  // The labels are looked up under their own backgrounds, as ranking_lbl_num and ranking_lbl_fc
  // are also names used inside the rows.
  tw::ui::require<tw::ui::Text>(tw::ui::require(header, "img_bg1"), "ranking_lbl_num")
      ->setString("第" + numText(jf::get(reply, "intNum")) + "名");
  tw::ui::require<tw::ui::Text>(tw::ui::require(header, "img_bg2"), "ranking_lbl_fc")
      ->setString(numText(jf::get(reply, "highPoint")));
  fillRows(jf::get(reply, "list", json::array()), fcType);
  header->setVisible(true);
}

void RankListPanel::fillRows(const json& entries, int kind) {
  auto* view = list();
  view->removeAllItems();
  auto* model = tw::ui::require(root_, "ranking_btn_playerdata");
  // The model row itself is never displayed. Its clones are made visible one by one below.
  model->setVisible(false);
  if (entries.is_array()) {
    long long n = 0;
    for (const json& e : entries) {
      // The place is the position in the reply, not a field of the entry: the third element gets
      // number 3 whatever rank it carries.
      ++n;
      auto row = model->clone();
      row->setVisible(true);
      // An empty badge name means that the place has no badge, so the picture is hidden and only
      // the number tells the place.
      const std::string badge = rankBadge(n);
      auto* badgeImage = tw::ui::require<tw::ui::ImageView>(row.get(), "ranking_icon");
      badgeImage->setVisible(!badge.empty());
      if (!badge.empty()) badgeImage->loadTexture(badge);
      tw::ui::require<tw::ui::Text>(row.get(), "ranking_lbl_num")->setString(std::to_string(n));
      const std::string icon = jf::textAt(e, "icon");
      // Without an icon that passes isSafeHeadImage, the row keeps the model's picture.
      if (!icon.empty() && isSafeHeadImage(icon))
        tw::ui::require<tw::ui::ImageView>(row.get(), "ranking_img_player")->loadTexture(icon);
      tw::ui::require<tw::ui::Text>(tw::ui::require(row.get(), "ranking_img_lv"), "ranking_lbl_lv")
          ->setString(numText(jf::get(e, "lv")));
      tw::ui::require<tw::ui::Text>(row.get(), "ranking_lbl_name")->setString(jf::textAt(e, "name"));
      auto* fc = tw::ui::require(row.get(), "ranking_img_fc");
      // The combat-point box belongs to the fcType list alone and is hidden in the arena's rows.
      fc->setVisible(kind == fcType);
      if (kind == fcType) tw::ui::require<tw::ui::Text>(fc, "ranking_lbl_fc")->setString(numText(jf::get(e, "combatPoint")));
      view->pushBackCustomItem(row);
    }
  }
  // Runs for an empty or malformed list too, so the view also reflects that the old rows are gone.
  view->refreshView();
}

}  // namespace arena

// ---- the scene ----

std::shared_ptr<RanklistScene> RanklistScene::create(const nlohmann::json&) {
  // The argument of create is ignored. build() needs the shared_ptr to exist, as it calls
  // shared_from_this().
  auto s = std::make_shared<RanklistScene>();
  s->build();
  return s;
}

tw::ui::Widget* RanklistScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

bool RanklistScene::onChoice() const {
  // The visible choice panel is the only record of which of the two pages is shown.
  auto* c = widget("ranking_pnl_1");
  return c && c->isVisible();
}

void RanklistScene::build() {
  setName("RanklistScene");
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  panel_ = std::make_unique<arena::RankListPanel>(root_.get());
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  if (extra > 0) {
    auto* content = ref.require("ranking_pnl_content");
    content->setPositionX(content->getPositionX() + extra);
    ref.require("ranking_btn_back")->setPositionX(ref.require("ranking_btn_back")->getPositionX() - extra);
  }
  ref.require("ranking_pnl_1")->setVisible(true);
  ref.require("ranking_pnl_2")->setVisible(false);
  ref.require("ranking_btn_playerdata")->setVisible(false);

  std::weak_ptr<RanklistScene> weak = std::static_pointer_cast<RanklistScene>(shared_from_this());
  using V = arena::RankListPanel::View;
  const struct {
    const char* name;
    // An entry without a view still answers the touch with sound and scaling but opens nothing.
    std::optional<V> view;
  } entries[] = {{"ranking_img_hero", V::Arena}, {"ranking_img_hunting", std::nullopt}, {"ranking_img_fc", V::CombatPoint}};
  for (const auto& e : entries) {
    auto* w = ref.require(e.name);
    w->setTouchEnabled(true);
    const std::optional<V> view = e.view;
    w->addTouchEventListener([weak, view](tw::ui::Widget* sender, tw::ui::TouchEventType type) {
      if (type == tw::ui::TouchEventType::Began) {
        uikit::playSound(kBackSound);
        sender->setScale(1.1f);
        return;
      }
      // Moves are ignored. A cancelled touch restores the size like an ended one, or the picture
      // would stay enlarged at 1.1, but only an ended touch opens a list.
      if (type != tw::ui::TouchEventType::Ended && type != tw::ui::TouchEventType::Canceled) return;
      sender->setScale(1.f);
      auto s = weak.lock();
      if (type == tw::ui::TouchEventType::Ended && s && view) s->panel_->open(*view, s);
    });
  }
  onRelease(ref.require("ranking_btn_back"), [weak] {
    auto s = weak.lock();
    if (!s) return;
    // Back works in two steps: from a list to the choice, and from the choice to a new arena
    // scene.
    if (s->onChoice()) {
      replaceRunning(PvpScene::create());
      return;
    }
    s->widget("ranking_pnl_2")->setVisible(false);
    s->widget("ranking_pnl_1")->setVisible(true);
  }, kBackSound);
}

// ---- the layer ----

std::shared_ptr<RankListLayer> RankListLayer::create(int kind) {
  auto l = std::make_shared<RankListLayer>();
  // A kind outside 1 to 3 becomes 1, so the cast in build() gets only these values: 0 and 7 both
  // give 1.
  l->kind_ = kind >= 1 && kind <= 3 ? kind : 1;
  l->build();
  return l;
}

tw::ui::Widget* RankListLayer::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

void RankListLayer::build() {
  setName("RankListLayer");
  tw::ui::LayoutRef ref(RanklistScene::kLayout);
  root_ = ref.root();
  // Over another screen: the list takes every touch, so nothing under it acts.
  root_->setTouchEnabled(true);
  root_->setSwallowTouches(true);
  addChild(root_);
  panel_ = std::make_unique<arena::RankListPanel>(root_.get());
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  if (extra > 0) {
    auto* content = ref.require("ranking_pnl_content");
    content->setPositionX(content->getPositionX() + extra);
    ref.require("ranking_btn_back")->setPositionX(ref.require("ranking_btn_back")->getPositionX() - extra);
  }
  ref.require("ranking_btn_playerdata")->setVisible(false);
  std::weak_ptr<RankListLayer> weak = std::static_pointer_cast<RankListLayer>(shared_from_this());
  onRelease(ref.require("ranking_btn_back"), [weak] {
    // Only the layer is taken away; the screen beneath was never replaced and goes on as it was.
    if (auto l = weak.lock()) l->removeFromParent();
  }, kBackSound);
  // The layer skips the choice page. Its own weak pointer lets a reply that comes after closing be
  // dropped.
  panel_->open(static_cast<arena::RankListPanel::View>(kind_), weak);
}

void installRankLists() {
  // Registers the layer's factory in the shared hooks, where it is handed out as a plain node, so
  // a caller need not know the layer's type. It has to run before a screen asks for the list
  // through the hook.
  laterScreens().rankList = [](int kind) -> std::shared_ptr<tw::Node> { return RankListLayer::create(kind); };
}
