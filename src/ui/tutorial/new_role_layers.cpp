/*
 * Builds two announcement layers that cover the screen until a touch on them ends. Both take their
 * widgets from a layout file through load, start their animation inside create and finish in a
 * touch handler that calls back first and removes the layer second. The layer must be owned by a
 * shared_ptr, as create makes it, because the handlers call shared_from_this.
 */
#include "ui/tutorial/new_role_layers.h"

#include "core/global_vars.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"

namespace {
std::shared_ptr<tw::ui::Widget> load(const std::string& path) {
  auto l = tw::ui::loadLayout(path);
  // An empty layout stands in when the file does not load, so callers can use the result without a
  // null check.
  if (!l) l = tw::ui::Layout::create();
  const float wide = tw::Director::getInstance()->getVisibleSize().width - DESIGN_WIDTH;
  // With a visible width 200 above DESIGN_WIDTH, the layout moves right by 100.
  l->setPositionX(l->getPositionX() + wide / 2);  // the design area centred on wide screens
  return l;
}
}  // namespace

std::shared_ptr<AddNewCatRoleAttentionLayer> AddNewCatRoleAttentionLayer::create(const std::string& text,
                                                                                 std::function<void()> cb) {
  auto a = std::make_shared<AddNewCatRoleAttentionLayer>();
  a->callBack = std::move(cb);
  a->setContentSize(tw::Director::getInstance()->getVisibleSize());
  a->setTouchEnabled(true);  // blocks what lies beneath
  a->layout = load("tutorial_3.json");
  a->addChild(a->layout);
  a->imgBg = tw::ui::require<tw::ui::Widget>(a->layout.get(), "Image_55");
  a->lbl_desc = tw::ui::require<tw::ui::Text>(a->imgBg, "lbl_desc");
  static_cast<tw::ui::Text*>(a->lbl_desc)->setString(text);
  // The text is faded out almost at once and comes back only after the background's half second of
  // growth, so it is not seen while the box is still narrow.
  a->lbl_desc->runAction(tw::FadeTo::create(0.01f, 0));
  a->imgBg->setScaleX(0);
  tw::ui::Widget* desc = a->lbl_desc;
  a->imgBg->runAction(tw::Sequence::create(tw::ScaleTo::create(0.5f, 1.f, 1.f),
                                           tw::CallFunc::create([desc] { desc->runAction(tw::FadeIn::create(0.2f)); })));
  AddNewCatRoleAttentionLayer* self = a.get();
  a->addTouchEventListener([self](tw::ui::Widget*, tw::ui::TouchEventType t) {
    // Other touch events are ignored, so a cancelled touch leaves the layer up.
    if (t != tw::ui::TouchEventType::Ended) return;
    auto keep = self->shared_from_this();
    if (self->callBack) self->callBack();
    self->removeFromParent();
  });
  return a;
}

std::string AddNewRoleLayer::rolePicture(long long clazz) {
  static const char* const pictures[] = {"sword", "bow", "doubleknife", "handsword", "spear", "cannon", "hammer",
                                         "katana"};
  // The check guards the table index: 1 gives "sword" and 8 gives "katana", while 0 or 9 gives an
  // empty path, on which create keeps the layout's own picture.
  if (clazz < 1 || clazz > 8) return {};
  return std::string("cart/role_info_role_") + pictures[clazz - 1] + ".png";
}

std::shared_ptr<AddNewRoleLayer> AddNewRoleLayer::create(long long clazz, std::function<void(std::any)> cb,
                                                         std::any node) {
  auto r = std::make_shared<AddNewRoleLayer>();
  r->callBack = std::move(cb);
  r->node = std::move(node);
  r->layout = load("ui/tutorial_step_3.json");
  r->addChild(r->layout);
  tw::Node* root = r->layout.get();
  r->pnl_black = tw::ui::require<tw::ui::Widget>(root, "pnl_black");
  r->pnl_1 = tw::ui::require<tw::ui::Widget>(root, "pnl_1");
  r->img_light1 = tw::ui::require<tw::ui::Widget>(r->pnl_1, "img_light1");
  r->img_light2 = tw::ui::require<tw::ui::Widget>(r->pnl_1, "img_light2");
  r->img_role = tw::ui::require<tw::ui::ImageView>(root, "img_role");
  if (auto pic = rolePicture(clazz); !pic.empty()) static_cast<tw::ui::ImageView*>(r->img_role)->loadTexture(pic);
  // 72000 degrees in 500 s is 144 degrees a second, or one turn every 2.5 s. The light stops after
  // 200 turns.
  r->img_light2->runAction(tw::RotateBy::create(500, 72000));
  r->pnl_black->setTouchEnabled(true);
  AddNewRoleLayer* self = r.get();
  r->pnl_black->addTouchEventListener([self](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    auto keep = self->shared_from_this();
    if (self->callBack) {
      // Running a copy keeps the function intact if the callback assigns a new one to the layer.
      auto cb = self->callBack;
      cb(self->node);
    }
    self->removeFromParent();
  });
  return r;
}
