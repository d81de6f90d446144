/*
 * Turns taps on the manor screen into changes of the shared model record, then redraws the labels
 * from that record. Moving a farmer changes only the local record; a poll or the closing request
 * carries the new counts to the server. Expansion and recruiting work the other way round: the
 * request goes first and the record changes when a good reply arrives. Request callbacks hold the
 * model strongly but the screen weakly, so a late reply still updates the record after the screen
 * has gone, and labels are touched only while it is open.
 */
#include "heroes/farm_layer.h"

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "heroes/farm_model.h"
#include "heroes/screen_buttons.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/ui_kit.h"

using nlohmann::json;

namespace {

tw::Color4B opaque(tw::Color3B c) { return tw::Color4B{c.r, c.g, c.b, 255}; }

}  // namespace

// ---- FarmPopLayer ----

std::shared_ptr<FarmPopLayer> FarmPopLayer::create(const std::string& cost, Callback callback) {
  // The handlers capture the pop-up weakly: it owns root_ and so the buttons, and a strong capture
  // there would be a cycle that keeps it alive.
  auto p = std::make_shared<FarmPopLayer>();
  p->callback_ = std::move(callback);
  tw::ui::LayoutRef ref(kLayout);
  p->root_ = ref.root();
  auto* panel = ref.require("pnl_getfarm");
  ref.require<tw::ui::Text>("lb_need_num")->setString(cost);
  std::weak_ptr<FarmPopLayer> weak = p;
  heroesui::onRelease(ref.require("btn_recruit"), [weak] {
    if (auto self = weak.lock()) self->recruit();
  });
  heroesui::onRelease(ref.require("btn_getFarmer_exit"), [weak] {
    if (auto self = weak.lock()) self->close();
  }, uikit::kBackSound);
  heroesui::onRelease(panel, [weak] {
    if (auto self = weak.lock()) self->close();
  }, uikit::kBackSound);
  p->popup_ = PopLayoutEffect::create(p->root_, [weak] {
    if (auto self = weak.lock()) self->close();
  });
  p->addChild(p->popup_);
  return p;
}

// Sends one recruit at a time: busy_ swallows further taps until the answer comes. A failed answer
// closes the pop-up as well, but without calling the callback, so nothing is added to the record.
void FarmPopLayer::recruit() {
  if (busy_) return;
  busy_ = true;
  std::weak_ptr<FarmPopLayer> weak = std::static_pointer_cast<FarmPopLayer>(shared_from_this());
  // The callback is held by the request itself: a recruit the server made reaches the screen's
  // callback even when the pop-up has gone meanwhile.
  netRequest_GetFarmer([weak, callback = callback_](const json& reply, bool ok) {
    if (ok && callback) callback(true, reply);
    if (auto self = weak.lock()) {
      self->busy_ = false;
      self->close();
    }
  });
}

void FarmPopLayer::close() {
  // Removal may drop the parent's owning pointer, perhaps the last one; keep holds the object
  // until this method returns.
  auto keep = shared_from_this();
  removeFromParent();
}

// ---- FarmLayer ----

tw::Color3B FarmLayer::yieldColour(double value) { return value < 0 ? kRed : kBrown; }

std::shared_ptr<FarmLayer> FarmLayer::create() {
  auto f = std::make_shared<FarmLayer>();
  f->model_ = GameData::getInstance().getFarm();
  if (!f->model_) {
    static json empty;
    empty = json::object();
    f->model_ = std::make_shared<FarmModel>(empty);
  }
  tw::ui::LayoutRef ref(kLayout);
  f->root_ = ref.root();
  std::weak_ptr<FarmLayer> weak = f;
  heroesui::onRelease(ref.require("btn_exit"), [weak] {
    if (auto self = weak.lock()) self->close();
  }, uikit::kBackSound);
  auto* list = ref.require("Panel_list");
  for (int k = 1; k <= FarmModel::kResourceCount; ++k) {
    auto* row = tw::ui::require(list, kRows[k - 1]);
    // Resource numbers run from 1 while rows_ and kRows run from 0: resource 3 is rows_[2],
    // "panel_row_left2". The handlers capture the resource number k, not the index.
    f->rows_[static_cast<std::size_t>(k - 1)] = row;
    heroesui::onRelease(tw::ui::require(row, "btn_add"), [weak, k] {
      if (auto self = weak.lock()) self->addFarmer(k);
    });
    heroesui::onRelease(tw::ui::require(row, "btn_reduce"), [weak, k] {
      if (auto self = weak.lock()) self->reduceFarmer(k);
    });
    heroesui::onRelease(tw::ui::require(row, "btn_dilatation"), [weak, k] {
      if (auto self = weak.lock()) self->expand(k);
    });
  }
  f->idle_ = tw::ui::require<tw::ui::Text>(list, "lb_famer_num");
  f->progress_ = tw::ui::require<tw::ui::Text>(ref.require("Panel_timer"), "lbl_progress");
  heroesui::onRelease(ref.require("btn_get_farmer"), [weak] {
    if (auto self = weak.lock()) self->openRecruit();
  });
  // The baseline that close() compares with, so it has to be taken before any tap can move a
  // farmer.
  f->openedCounts_ = f->model_->farmerCounts();
  f->updateUI();
  f->model_->startListen(
      [weak](const json& reply) {
        if (auto self = weak.lock()) self->onPoll(reply);
      },
      f->progress_);
  f->popup_ = PopLayoutEffect::create(f->root_, [weak] {
    if (auto self = weak.lock()) self->close();
  });
  f->addChild(f->popup_);
  return f;
}

// Null for a k outside 1..6, which refreshRow relies on to ignore such a number.
tw::ui::Widget* FarmLayer::row(int k) const {
  return k >= 1 && k <= FarmModel::kResourceCount ? rows_[static_cast<std::size_t>(k - 1)] : nullptr;
}

void FarmLayer::updateUI() {
  for (int k = 1; k <= FarmModel::kResourceCount; ++k) refreshRow(k);
  refreshIdle();
  refreshYields();
}

void FarmLayer::refreshRow(int k) {
  auto* r = row(k);
  if (!r) return;
  tw::ui::require<tw::ui::Text>(r, "lb_farmer_num")->setString(std::to_string(model_->farmerNum(k)));
  tw::ui::require<tw::ui::Text>(r, "lb_storehouse")
      ->setString(std::to_string(model_->storage(k)) + "/" + std::to_string(model_->maxStorage(k)));
}

void FarmLayer::refreshYields() {
  for (int k = 1; k <= FarmModel::kResourceCount; ++k) {
    // Row 1 shows the net food figure, which can fall below 0 and turn red; the other rows show
    // their farmer count as the yield.
    const double value = k == 1 ? model_->foodBalance() : static_cast<double>(model_->farmerNum(k));
    auto* label = tw::ui::require<tw::ui::Text>(row(k), "lb_yield");
    label->setString(formatNumber(value));
    label->setTextColor(opaque(yieldColour(value)));
  }
}

void FarmLayer::refreshIdle() { idle_->setString(std::to_string(model_->unusedFarmerNum())); }

void FarmLayer::addFarmer(int k) {
  if (!model_->assignFarmer(k)) return;
  refreshRow(k);
  refreshIdle();
  // All yields are redrawn, not just row k, because a farmer on resources 2 to 6 also changes the
  // food balance shown in row 1.
  refreshYields();
}

void FarmLayer::reduceFarmer(int k) {
  if (!model_->takeBackFarmer(k)) return;
  refreshRow(k);
  refreshIdle();
  refreshYields();
}

void FarmLayer::expand(int k) {
  // expanding_ has seven slots and is indexed by k itself, leaving slot 0 unused. The flag is per
  // resource, so two different storehouses can be expanding at once.
  if (k < 1 || k > FarmModel::kResourceCount || expanding_[static_cast<std::size_t>(k)]) return;
  expanding_[static_cast<std::size_t>(k)] = true;
  std::weak_ptr<FarmLayer> weak = std::static_pointer_cast<FarmLayer>(shared_from_this());
  auto model = model_;
  netRequest_ResourceDepotUp(k, [weak, model, k](const json& reply, bool ok) {
    auto self = weak.lock();
    // Cleared before the reply is checked, so a failed expansion can be tried again.
    if (self) self->expanding_[static_cast<std::size_t>(k)] = false;
    if (!ok || !reply.is_object() || !reply.contains("resource2")) return;
    // The record follows the server even when the screen has closed meanwhile.
    if (reply["resource2"].is_number()) model->resource(2)["storage"] = jf::whole(reply["resource2"]);
    auto cap = reply.find("maxStorage");
    if (cap != reply.end() && cap->is_number()) model->resource(k)["maxStorage"] = jf::whole(*cap);
    if (!self || self->closed_) return;
    // The reply's new stock of resource 2 is stored whichever storehouse grew, so row 2 is redrawn
    // along with row k.
    self->refreshRow(2);
    self->refreshRow(k);
  });
}

void FarmLayer::openRecruit() {
  RecruitFarmerConf table;
  // Rows are keyed by the number of the coming recruit: with callTime 0 the cost comes from row
  // "1", with callTime 4 from row "5". Running out of rows is what ends recruiting.
  const std::string key = std::to_string(model_->callTime() + 1);
  if (!table.load() || !table.has(key)) {
    KindlyReminderLayer::show("已无法招募更多农民");
    return;
  }
  const json cost = jf::get(*table.get(key), "recruitConsume", json(0));
  std::weak_ptr<FarmLayer> weak = std::static_pointer_cast<FarmLayer>(shared_from_this());
  auto model = model_;
  // The cost cell may be text or a number; text is shown as it stands, a number goes through
  // formatNumber.
  auto pop = FarmPopLayer::create(cost.is_string() ? cost.get<std::string>() : formatNumber(jf::whole(cost)),
                                  [weak, model](bool success, const json& reply) {
                                    if (!success) return;
                                    // The reply's counts are mirrored; without them the
                                    // client counts the recruit itself.
                                    if (!model->takeRecord(reply)) model->addRecruit();
                                    FarmModel::takeCoin(reply);
                                    auto self = weak.lock();
                                    if (self && !self->closed_) self->refreshIdle();
                                  });
  addChild(pop, 10);
}

void FarmLayer::onPoll(const json& reply) {
  // The stocks are taken in any case; closed_ holds back only the redraw.
  for (int k : model_->takeStocks(reply)) {
    if (!closed_) refreshRow(k);
  }
}

void FarmLayer::close() {
  // The exit button and the pop-up's own callback both lead here, and the guard lets the closing
  // request go out at most once.
  if (closed_) return;
  closed_ = true;
  auto keep = shared_from_this();
  model_->clearProgressBar();
  // With the listener gone the model sends no more polls, and an answer still on its way is
  // dropped.
  model_->clearListen();
  const auto counts = model_->farmerCounts();
  // Compares the counts, not the taps: a farmer added and then taken back leaves them equal and
  // sends nothing.
  if (counts != openedCounts_) {
    // Farmer assignments reach the server once, as the poll sends them; the reply's stocks
    // are copied into the record.
    auto model = model_;
    netRequest_GetResource(counts[0], counts[1], counts[2], counts[3], counts[4], counts[5],
                           [model](const json& reply, bool ok) {
                             if (ok) model->takeStocks(reply);
                           });
  }
  removeFromParent();
}
