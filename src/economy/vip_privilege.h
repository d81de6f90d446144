// VIP levels: the level rule over the privilege table (rows "1".."16", row L + 1 for level L),
// the VIP strip both the packages dialog and the privilege pages draw, and the privilege pages
// dialog `VipPrivilegeLayout` (one empty page a level from 1 to 15, the level image, swinging
// arrows, the way to the premium packages).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/layout.h"

class PopLayoutEffect;
namespace tw::ui {
class Button;
class ImageView;
class LoadingBar;
class PageView;
class Text;
}  // namespace tw::ui

namespace viprules {

inline constexpr long long TOP_VIP_LV = 15;
/// Number of the privilege table's rows (0 when it cannot be read).
long long rowCount();
/// `reCharge` of row `row` (0 when absent).
long long reChargeOf(long long row);
/// `buyCoin` of row `row` (0 when absent).
long long buyCoinOf(long long row);
/// The level rule: rows "1", "2", ... in turn; the first whose `reCharge` is above the sum
/// decides (its id − 2); none: the top level. A sum below row "1" (which the table never
/// holds) counts as level 0.
long long levelOf(long long curVipPremium);
/// True at level 15 or above.
inline bool isTopVipLv(long long vip) { return vip >= TOP_VIP_LV; }
/// Row of the next level: `vip` + 2, at most row "16".
long long nextRow(long long vip);
/// "ui/shop/shop_vip_" + level + ".png".
std::string levelImage(long long level);

}  // namespace viprules

/// The VIP strip's widgets, looked up in a dialog's layout, and its drawing.
struct VipStrip {
  tw::ui::ImageView* img_vip_count = nullptr;
  tw::ui::LoadingBar* prg_vip = nullptr;
  tw::ui::Text* lbl_count = nullptr;
  tw::ui::Text* lbl_add_agin_count = nullptr;
  tw::ui::Widget* img_jade = nullptr;
  tw::ui::Text* lbl_success = nullptr;
  tw::ui::Widget* lbl_success_2 = nullptr;
  tw::ui::Text* lbl_add_agin_count_2 = nullptr;
  std::string fixedText2;  ///< the layout's own text of lbl_add_agin_count_2

  /// Looks the widgets up: `lbl_count` under `anywhere`, the rest under `strip`.
  void find(tw::Node* strip, tw::Node* itemPanel, tw::Node* anywhere);
  /// Draws the strip for `vip` and `curVipPremium`. Below the top level: the level's image,
  /// the bar and count towards the next row, the premium still needed and the next level's
  /// name. At the top: level 15's image, the count over row "16", "已经是vip最高级别" and the
  /// needed premium, its icon and the name hidden; the bar full when `fullBarAtTop`, else
  /// the sum over row "16".
  void draw(long long vip, long long curVipPremium, bool fullBarAtTop);
};

class VipPrivilegeLayout : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "shop_sec_vip_special.json";
  static constexpr int kPages = 15;
  static std::shared_ptr<VipPrivilegeLayout> create();
  /// Row number of the next level (`vip` + 2, at most 16).
  static long long getCurVip(long long vip) { return viprules::nextRow(vip); }

  PopLayoutEffect* popup() const { return popup_.get(); }
  tw::ui::PageView* pages() const { return pgv_bg; }
  tw::ui::Button* leftArrow() const { return btn_left; }
  tw::ui::Button* rightArrow() const { return btn_right; }
  tw::ui::ImageView* pageImage() const { return vip_lv; }
  const VipStrip& strip() const { return strip_; }
  /// Arrow visibility from the current page n (from 1) and the page count.
  void showLeftAndRightButton();
  /// Scrolls to the page before (-1) or after (+1) the current one.
  void setCurPage(int delta);
  void closePopup();

 private:
  void initUI();
  void initPageView();
  void setDetaultVipPage();
  void setVipLvShow();
  void openPackages();

  std::shared_ptr<PopLayoutEffect> popup_;
  tw::ui::Widget* root_ = nullptr;
  tw::ui::PageView* pgv_bg = nullptr;
  tw::ui::Button* btn_left = nullptr;
  tw::ui::Button* btn_right = nullptr;
  tw::ui::ImageView* vip_lv = nullptr;
  VipStrip strip_;
};
