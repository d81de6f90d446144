/*
 * Turns a server reply into a pop-up that reports a single choice. create() first edits the reply
 * in place, linking played records to zones by name, then fills the panels and tabs from it and
 * opens the first tab; showTab() builds a fresh grid for that tab. Click handlers keep a position
 * in the reply and look the record up again when clicked. Picking and closing both end in
 * choose(), which lets only the first click through.
 */
#include "core/server_list_popup.h"

#include <cmath>
#include <ctime>

#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"
#include "platform/sys/timefmt.h"

using nlohmann::json;

namespace {

// One clock shared by all pop-ups, so setClock() can run before the first exists. An empty
// function means the system time.
std::function<long long()>& clockSlot() {
  static std::function<long long()> c;
  return c;
}
long long nowSeconds() { return clockSlot() ? clockSlot()() : static_cast<long long>(tw::nowMs() / 1000); }

double num(const json& r, const char* k) {
  auto it = r.find(k);
  return it != r.end() && it->is_number() ? it->get<double>() : 0;
}
std::string text(const json& r, const char* k) {
  auto it = r.find(k);
  if (it == r.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_number()) return it->dump();
  return {};
}
// Writes into a text or bitmap-font label.
void setLabel(tw::ui::Widget* w, const std::string& s) {
  if (auto* t = dynamic_cast<tw::ui::Text*>(w)) t->setString(s);
  else if (auto* b = dynamic_cast<tw::ui::TextBMFont*>(w)) b->setString(s);
}
// Gives a reference into `reply` or to one shared empty array, so callers can loop without a check
// while the reply lives.
const json& list(const json& reply, const char* key) {
  static const json empty = json::array();
  auto it = reply.find(key);
  return it != reply.end() && it->is_array() ? *it : empty;
}

}  // namespace

std::vector<std::pair<int, int>> serverTabRanges(int n, int per) {
  std::vector<std::pair<int, int>> out;
  if (n <= 0 || per <= 0) return out;
  // Rounds up, so 47 zones give (47 + 9) / 10 = 5 tabs; the top one starts at 10 * 5 - 10 + 1 =
  // 41, and the min() cuts its end from 50 to 47.
  const int tabs = (n + per - 1) / per;
  for (int k = tabs; k >= 1; --k) out.emplace_back(per * k - per + 1, std::min(per * k, n));
  return out;
}

std::vector<size_t> pickPlayedRecords(const json& briefs) {
  std::vector<size_t> out;
  if (!briefs.is_array()) return out;
  if (briefs.size() <= 2) {
    for (size_t i = 0; i < briefs.size(); ++i) out.push_back(i);
    return out;
  }
  // Each pass takes the latest record still left, and the strict comparison keeps the earlier
  // position on a tie: times 5, 9, 9 give positions 1 and 2. Up to two records skip this and stay
  // in reply order.
  for (int pick = 0; pick < 2; ++pick) {
    long best = -1;
    for (size_t i = 0; i < briefs.size(); ++i) {
      if (!out.empty() && out[0] == i) continue;
      if (best < 0 || num(briefs[i], "updateTimeStamp") > num(briefs[static_cast<size_t>(best)], "updateTimeStamp"))
        best = static_cast<long>(i);
    }
    out.push_back(static_cast<size_t>(best));
  }
  return out;
}

// A missing count arrives as 0 through num() and shows the maintenance mark; 999 gives the middle
// mark, 1000 the crowded one.
const char* serverStateMark(double registered) {
  if (registered <= 0) return "chooseserver/chooseServer_maintain_mark.png";
  if (registered < 1000) return "chooseserver/chooseServer_flowServer_mark.png";
  return "chooseserver/chooseServer_crowdServer_mark.png";
}

bool isNewServer(double openMs, long long now) {
  if (!std::isfinite(openMs)) return false;
  const long long open = static_cast<long long>(std::floor(openMs / 1000));
  // 604800 is seven days in seconds. An opening at 1000999 ms floors to second 1000, so the zone
  // is new up to and including second 605800; one that has yet to open counts as new too.
  return now <= open + 604800;
}

void ServerList::setClock(std::function<long long()> clock) { clockSlot() = std::move(clock); }

std::shared_ptr<ServerList> ServerList::create(std::shared_ptr<json> reply, Callback callback) {
  auto s = std::make_shared<ServerList>();
  // The json is shared with the opener, not copied, so the ids and isLogin marks written below
  // show up there too. A null or non-object reply becomes an empty object, which gives no tabs.
  s->reply_ = reply ? std::move(reply) : std::make_shared<json>(json::object());
  s->callback_ = std::move(callback);
  json& r = *s->reply_;
  if (!r.is_object()) r = json::object();

  // Played records take the id of the zone of the same name; that zone is marked as played.
  if (r.contains("serverLists") && r["serverLists"].is_array() && r.contains("partitionBriefs") &&
      r["partitionBriefs"].is_array()) {
    // Compares records with zones without stopping at a match: when two zones share a name, both
    // are marked and the record keeps the id of the later one.
    for (json& brief : r["partitionBriefs"]) {
      if (!brief.is_object()) continue;
      for (json& zone : r["serverLists"]) {
        if (!zone.is_object() || !zone.contains("name") || !brief.contains("serverName")) continue;
        if (zone["name"] == brief["serverName"]) {
          brief["id"] = zone.value("id", json());
          zone["isLogin"] = true;
        }
      }
    }
  }
  const json& zones = list(r, "serverLists");
  const json& briefs = list(r, "partitionBriefs");

  s->layout_ = tw::ui::loadLayout("ui/choose_server_1.json");
  if (!s->layout_) s->layout_ = tw::ui::Layout::create();
  s->addChild(PopLayoutEffect::create(s->layout_));
  tw::Node* root = s->layout_.get();
  auto* bg = tw::ui::require<tw::ui::Widget>(root, "img_bg");
  // Listeners hold a raw pointer: the pop-up owns these widgets, so a shared_ptr inside them would
  // form a cycle and keep it alive for good.
  ServerList* self = s.get();
  tw::ui::require<tw::ui::Widget>(bg, "btn_close")->addClickEventListener([self](tw::ui::Widget*) {
    self->choose(nullptr);
  });
  auto* listBg = tw::ui::require<tw::ui::Widget>(bg, "img_server_list_bg");
  auto* tabList = tw::ui::require<tw::ui::ListView>(listBg, "ltv_choose_server_list");
  s->gridHolder_ = listBg;

  // Played panels.
  s->panel1_ = tw::ui::require<tw::ui::Widget>(root, "btn_had_login_server_1");
  s->panel2_ = tw::ui::require<tw::ui::Widget>(root, "btn_had_login_server_2");
  const auto picked = pickPlayedRecords(briefs);
  for (size_t i = 0; i < 2; ++i) {
    tw::ui::Widget* panel = i == 0 ? s->panel1_ : s->panel2_;
    panel->setVisible(i < picked.size());
    if (i >= picked.size()) continue;
    const size_t at = picked[i];
    const json& rec = briefs[at];
    // The dash stands for a record that matched no zone and brought no id of its own.
    setLabel(tw::ui::require<tw::ui::Widget>(panel, "bm_server_count"), rec.contains("id") ? text(rec, "id") : "-");
    setLabel(tw::ui::require<tw::ui::Widget>(panel, "lbl_server_name"), text(rec, "serverName"));
    setLabel(tw::ui::require<tw::ui::Widget>(panel, "lbl_name"), text(rec, "playerName"));
    setLabel(tw::ui::require<tw::ui::Widget>(panel, "bm_level"), text(rec, "lv"));
    panel->setTouchEnabled(true);
    panel->addClickEventListener([self, at](tw::ui::Widget*) {
      const json& b = list(*self->reply_, "partitionBriefs");
      if (at < b.size()) self->choose(&b[at]);
    });
  }

  // Tabs, newest group first.
  s->ranges_ = serverTabRanges(static_cast<int>(zones.size()), kPerTab);
  for (size_t t = 0; t < s->ranges_.size(); ++t) {
    auto tab = tw::ui::loadLayout("ui/choose_server_select_server.json");
    if (!tab) tab = tw::ui::Layout::create();
    const auto [first, last] = s->ranges_[t];
    auto* normal = tw::ui::require<tw::ui::Widget>(tab.get(), "img_normal");
    setLabel(tw::ui::require<tw::ui::Widget>(normal, "lbl_server_ranger"),
             std::to_string(first) + "-" + std::to_string(last));
    bool played = false;
    for (const json& b : briefs) {
      // The id is compared with positions counted from 1, so the mark counts on zone ids following
      // the order of serverLists. An id that is not a number is passed over.
      if (!b.is_object() || !b.contains("id") || !b["id"].is_number()) continue;
      const double id = b["id"].get<double>();
      played = played || (id >= first && id <= last);
    }
    tw::ui::require<tw::ui::Widget>(normal, "img_had_login")->setVisible(played);
    tw::ui::require<tw::ui::Widget>(normal, "img_press")->setVisible(false);
    normal->setTouchEnabled(true);
    normal->addClickEventListener([self, t](tw::ui::Widget*) { self->showTab(t + 1); });
    s->tabs_.push_back(tab);
    tabList->pushBackCustomItem(tab);
  }
  // Comes last because showTab() checks its argument against tabs_ and needs gridHolder_. Without
  // zones it is skipped, and grid() stays null.
  if (!s->ranges_.empty()) s->showTab(1);
  return s;
}

tw::ui::Widget* ServerList::grid() const {
  return gridHolder_ ? dynamic_cast<tw::ui::Widget*>(gridHolder_->getChildByName("myListView")) : nullptr;
}

void ServerList::showTab(size_t tab) {
  if (tab < 1 || tab > tabs_.size()) return;
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (auto* press = tw::ui::find<tw::ui::Widget>(tabs_[i].get(), "img_press")) press->setVisible(i + 1 == tab);
  // The old grid goes first, so that only one child carries the name grid() searches for.
  gridHolder_->removeChildByName("myListView");
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 2);
  grid->setName("myListView");
  grid->setContentSize(tw::Size{560, 330});
  grid->setPosition(20, 20);
  gridHolder_->addChild(grid);
  const json& zones = list(*reply_, "serverLists");
  const auto [first, last] = ranges_[tab - 1];
  const long long now = nowSeconds();
  ServerList* self = this;
  for (int z = first; z <= last; ++z) {
    // Zone numbers start at 1 and positions at 0: the range (41,47) reads positions 40 to 46.
    const size_t at = static_cast<size_t>(z - 1);
    if (at >= zones.size()) break;
    const json& zone = zones[at];
    auto cell = tw::ui::loadLayout("ui/choose_server_dist_item.json");
    if (!cell) cell = tw::ui::Layout::create();
    auto* bg = tw::ui::require<tw::ui::Widget>(cell.get(), "img_bg");
    setLabel(tw::ui::require<tw::ui::Widget>(bg, "lbl_server_count"), text(zone, "id"));
    setLabel(tw::ui::require<tw::ui::Widget>(bg, "lbl_name"), text(zone, "name"));
    tw::ui::require<tw::ui::Widget>(bg, "img_had_login")->setVisible(zone.value("isLogin", json(false)) == true);
    if (auto* state = tw::ui::require<tw::ui::ImageView>(bg, "img_state"))
      state->loadTexture(serverStateMark(num(zone, "registeredNum")));
    tw::ui::require<tw::ui::Widget>(bg, "img_new")->setVisible(isNewServer(num(zone, "openTimeStamp"), now));
    bg->setTouchEnabled(true);
    bg->setSwallowTouches(false);
    bg->addClickEventListener([self, at](tw::ui::Widget*) {
      const json& zs = list(*self->reply_, "serverLists");
      if (at < zs.size()) self->choose(&zs[at]);
    });
    grid->pushBackCustomItem(cell);
  }
}

void ServerList::choose(const json* record) {
  if (chosen_) return;
  // Set before the callback, so that a second click or a call from inside it cannot report twice.
  chosen_ = true;
  // Holds the pop-up, and with it the reply that `record` points into, while the callback runs;
  // the callback may drop the last other owner, and removeFromParent() still needs the object.
  auto keep = shared_from_this();
  if (callback_) {
    auto cb = callback_;
    cb(record);
  }
  removeFromParent();
}
