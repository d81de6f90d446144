/*
 * Turns a sum of VIP premium into a level and a next threshold, and draws both in a strip and in a
 * paged dialog. The rules that need the privilege table fetch it on each call and keep nothing in
 * between. The strip holds plain pointers that find fills, so find has to run before draw. The
 * dialog's create looks up the widgets, adds the pages and then picks the start page, in that
 * order. From then on, arrow touches and page events work from the page view's current index,
 * where index 0 stands for level 1.
 */
#include "economy/vip_privilege.h"

#include <algorithm>

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "economy/buy_common.h"
#include "economy/premium_packages.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace viprules {

namespace {
std::shared_ptr<const nlohmann::json> table() { return buyui::rowsOf<VipPrivilegeConf>(); }
}  // namespace

long long rowCount() { return static_cast<long long>(table()->size()); }

long long reChargeOf(long long row) {
  // The pointer from table() is a temporary that lives to the end of this whole expression, so the
  // table is still held while the number is read out of the row.
  return jf::wholeAt(buyui::rowAt(*table(), std::to_string(row)), "reCharge");
}

long long buyCoinOf(long long row) { return jf::wholeAt(buyui::rowAt(*table(), std::to_string(row)), "buyCoin"); }

long long levelOf(long long curVipPremium) {
  // Held in a local for the whole loop, since row below is a reference into this table.
  const auto rows = table();
  const long long n = static_cast<long long>(rows->size());
  for (long long p = 1; p <= n; ++p) {
    const auto& row = buyui::rowAt(*rows, std::to_string(p));
    if (row.empty()) continue;
    // Strictly above, so a sum equal to a threshold has already reached it. With thresholds 0, 10
    // and 30 in rows "1" to "3", a sum of 10 passes the first two and stops at row "3", giving 3 −
    // 2 = level 1. A stop at row "1" would give −1, hence the floor of 0.
    if (jf::wholeAt(row, "reCharge") > curVipPremium) return std::max(0LL, jf::wholeAt(row, "id", p) - 2);
  }
  return TOP_VIP_LV;
}

// Level 0 gives row 2 and level 14 gives row 16; level 15 would give 17 and is held at 16. The
// lower bound keeps a negative level on a real row number.
long long nextRow(long long vip) { return std::clamp(vip + 2, 1LL, TOP_VIP_LV + 1); }

std::string levelImage(long long level) { return "ui/shop/shop_vip_" + std::to_string(level) + ".png"; }

}  // namespace viprules

void VipStrip::find(tw::Node* strip, tw::Node* itemPanel, tw::Node* anywhere) {
  using tw::ui::require;
  img_vip_count = require<tw::ui::ImageView>(strip, "img_vip_count");
  prg_vip = require<tw::ui::LoadingBar>(strip, "prg_vip");
  lbl_count = require<tw::ui::Text>(anywhere, "lbl_count");
  lbl_add_agin_count = require<tw::ui::Text>(itemPanel, "lbl_add_agin_count");
  img_jade = require<tw::ui::Widget>(itemPanel, "img_jade");
  lbl_success = require<tw::ui::Text>(itemPanel, "lbl_success");
  lbl_success_2 = require<tw::ui::Widget>(itemPanel, "lbl_success_2");
  lbl_add_agin_count_2 = require<tw::ui::Text>(itemPanel, "lbl_add_agin_count_2");
  // Taken before the first draw, because the top level overwrites this label and draw needs the
  // layout's text to put back.
  fixedText2 = lbl_add_agin_count_2->getString();
}

void VipStrip::draw(long long vip, long long curVipPremium, bool fullBarAtTop) {
  using viprules::TOP_VIP_LV;
  auto percent = [](long long part, long long whole) {
    // The division is done in double, as whole-number division would drop the fraction: 50 of 200
    // gives 25. A threshold of 0 or less, such as that of an absent row, counts as a full bar
    // instead of dividing by zero.
    return whole > 0 ? static_cast<float>(static_cast<double>(part) / static_cast<double>(whole) * 100.0) : 100.f;
  };
  const bool top = viprules::isTopVipLv(vip);
  const long long topThreshold = viprules::reChargeOf(TOP_VIP_LV + 1);
  const bool below = !top;
  // Visibility is set in both directions on each draw, so the same strip can be drawn again after
  // the level has changed.
  lbl_add_agin_count->setVisible(below);
  img_jade->setVisible(below);
  lbl_success->setVisible(below);
  lbl_success_2->setVisible(below);
  if (top) {
    img_vip_count->loadTexture(viprules::levelImage(TOP_VIP_LV));
    prg_vip->setPercent(fullBarAtTop ? 100.f : percent(curVipPremium, topThreshold));
    lbl_count->setString(std::to_string(curVipPremium) + "/" + std::to_string(topThreshold));
    lbl_add_agin_count_2->setString("已经是vip最高级别");
    return;
  }
  // Level 3 reads row 5, which is the row of level 4, so the bar and count run towards the level
  // still to be reached.
  const long long next = viprules::reChargeOf(viprules::nextRow(vip));
  img_vip_count->loadTexture(viprules::levelImage(std::max(0LL, vip)));
  prg_vip->setPercent(percent(curVipPremium, next));
  lbl_count->setString(std::to_string(curVipPremium) + "/" + std::to_string(next));
  // The level and the sum are separate arguments, so the sum may already be past the next
  // threshold; the floor keeps the text from going negative.
  lbl_add_agin_count->setString(std::to_string(std::max(0LL, next - curVipPremium)));
  lbl_success->setString("vip" + std::to_string(vip + 1));
  lbl_add_agin_count_2->setString(fixedText2);
}

std::shared_ptr<VipPrivilegeLayout> VipPrivilegeLayout::create() {
  // The set-up runs here and not in a constructor because initUI calls shared_from_this, which
  // needs a shared_ptr that already owns the object.
  auto l = std::make_shared<VipPrivilegeLayout>();
  l->initUI();
  l->initPageView();
  l->setDetaultVipPage();
  return l;
}

void VipPrivilegeLayout::initUI() {
  auto p = buyui::player();
  tw::ui::LayoutRef ref(kLayout);
  auto root = ref.root();
  root_ = root.get();
  auto* left = ref.require("img_bg_left");
  auto* xg = tw::ui::require(left, "img_xg_bg");
  vip_lv = tw::ui::require<tw::ui::ImageView>(xg, "vip_lv");
  pgv_bg = tw::ui::require<tw::ui::PageView>(left, "pgv_bg");
  btn_left = tw::ui::require<tw::ui::Button>(left, "btn_left");
  btn_right = tw::ui::require<tw::ui::Button>(left, "btn_right");
  strip_.find(left, tw::ui::require(left, "pnl_item_bg"), root_);

  // The strip from the record as stored: the bar and count, the top check (which lowers a
  // stored level above the top), then the image and texts.
  if (p) {
    if (viprules::isTopVipLv(p->vip)) p->vip = viprules::TOP_VIP_LV;
    strip_.draw(p->vip, p->curVipPremium, false);
  } else {
    strip_.draw(0, 0, false);
  }

  // The widgets that keep these callbacks belong to this dialog, so a strong pointer in them would
  // form a cycle and keep the dialog alive. Each callback locks the weak pointer and does nothing
  // once the dialog is gone.
  std::weak_ptr<VipPrivilegeLayout> weak = std::static_pointer_cast<VipPrivilegeLayout>(shared_from_this());
  buyui::onTouch(ref.require("btn_close"), {buyui::kBackSound}, [weak] {
    if (auto s = weak.lock()) s->closePopup();
  });
  auto turn = [weak](int delta) {
    return [weak, delta] {
      if (auto s = weak.lock()) s->setCurPage(delta);
    };
  };
  buyui::onTouch(btn_left, {buyui::kSlideSound, buyui::kButtonSound}, turn(-1));
  buyui::onTouch(btn_right, {buyui::kSlideSound, buyui::kButtonSound}, turn(+1));
  buyui::onTouch(tw::ui::require(left, "btn_bg"), {buyui::kSlideSound, buyui::kButtonSound}, [weak] {
    if (auto s = weak.lock()) s->openPackages();
  });

  pgv_bg->setTouchEnabled(true);
  pgv_bg->addPageEventListener([weak](tw::ui::PageView*, size_t) {
    auto s = weak.lock();
    if (!s) return;
    uikit::playSound(buyui::kSlideSound);
    s->showLeftAndRightButton();
    s->setVipLvShow();
  });
  setVipLvShow();
  btn_left->setVisible(false);
  buyui::swingArrows(btn_left, btn_right);

  popup_ = PopLayoutEffect::create(root, {}, false);
  addChild(popup_);
}

void VipPrivilegeLayout::initPageView() {
  const auto rows = viprules::rowCount();
  const tw::Size size = pgv_bg->getContentSize();
  // One empty page a level from 1 to 15 (rows "2" to "16").
  for (long long level = 1; level <= kPages && level + 1 <= rows; ++level) {
    auto page = tw::ui::Layout::create();
    page->setContentSize(size);
    pgv_bg->addPage(page);
  }
}

void VipPrivilegeLayout::setDetaultVipPage() {
  auto p = buyui::player();
  const long long vip = p ? p->vip : 0;
  // Level 4 opens index 3. Level 0 has no page of its own, so the page view stays where it starts.
  if (vip >= 1 && pgv_bg->getPageCount() > 0) pgv_bg->setCurrentPageIndex(static_cast<size_t>(vip - 1));
}

void VipPrivilegeLayout::setVipLvShow() {
  vip_lv->loadTexture(viprules::levelImage(static_cast<long long>(pgv_bg->getCurrentPageIndex()) + 1));
}

void VipPrivilegeLayout::showLeftAndRightButton() {
  const size_t c = pgv_bg->getPageCount();
  const size_t n = pgv_bg->getCurrentPageIndex() + 1;
  if (c <= 1) {
    btn_left->setVisible(false);
    btn_right->setVisible(false);
  } else {
    btn_left->setVisible(n > 1);
    btn_right->setVisible(n < c);
  }
}

void VipPrivilegeLayout::setCurPage(int delta) {
  const size_t c = pgv_bg->getPageCount();
  if (c == 0) return;
  // Worked out in signed numbers: going back from index 0 gives −1, which the range check rejects,
  // where size_t would wrap to a huge index.
  const long long target = static_cast<long long>(pgv_bg->getCurrentPageIndex()) + delta;
  if (target < 0 || target >= static_cast<long long>(c)) return;
  pgv_bg->scrollToPage(static_cast<size_t>(target));
  showLeftAndRightButton();
  setVipLvShow();
}

void VipPrivilegeLayout::closePopup() {
  if (!popup_) return;
  auto keep = shared_from_this();
  // The member is emptied before the removal, so a second call, even one made during the removal,
  // returns at the check above. keep holds this object alive until the function ends.
  auto p = std::move(popup_);
  popup_.reset();
  p->removeFromParent();
}

void VipPrivilegeLayout::openPackages() {
  auto keep = shared_from_this();
  auto packages = BuyPremiumLayout::create(false);
  // The packages dialog becomes a child of this layout and not of popup_, which closePopup removes
  // next.
  addChild(packages);
  closePopup();
}
