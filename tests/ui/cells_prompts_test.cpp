// The item cell filled from a table of items (frames, icons, counts, names, decorations and
// its tap), the purchase prompts' buttons, every layout of the kit loaded with each name the
// screens look up, and a headless frame of a dialog over a toast.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/render/sprite.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"
#include "ui/buy_tip_layers.h"
#include "ui/common_dialogs.h"
#include "ui/currency_widgets.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/purchase_hooks.h"

namespace kittest {
namespace {

using json = nlohmann::json;

class CellTest : public KitTest {};

TEST_F(CellTest, FilledFromATableOfItems) {
  // The first four fields go into setData(), the rest are what the cell must show for them.
  struct Item {
    json quality;
    std::string icon;
    std::optional<std::string> name;
    long long count;
    std::string frame, iconShown;
    // The rows hide the label for 1, 0 and -1 and show it for 2 and 1000000: a count is written
    // only from two upwards, and without shortening.
    const char* countShown;  // null: hidden
    // The footprint grows from 96 to 126 when the item has a name, which leaves 30 points for the
    // label under the frame.
    float footprintHeight;
  };
  // Quality may be null, a number or a numeric string. Null falls back to frame 1, and the larger
  // numbers end up on their last digit: 12 takes r2f and 10 takes r0f. An empty icon path gives
  // the default item picture.
  const std::vector<Item> items = {
      {nullptr, "", std::nullopt, 1, "common/r1f.png", "icon/item/icon_item_1.png", nullptr, 96},
      {3, "icon/item/sword.png", "铁剑", 2, "common/r3f.png", "icon/item/sword.png", "2", 126},
      {12, "icon/item/a.png", std::nullopt, 0, "common/r2f.png", "icon/item/a.png", nullptr, 96},
      {"5", "icon/item/b.png", "<i>宝石</i>", -1, "common/r5f.png", "icon/item/b.png", nullptr, 126},
      {10, "icon/item/c.png", std::nullopt, 1000000, "common/r0f.png", "icon/item/c.png", "1000000", 96},
  };
  // One cell serves all rows, as a reused list cell would. A count or name left over from the row
  // before would therefore show up as a failure, for example the "2" of the second row in the
  // third.
  auto cell = MaterialItemLayer::create();
  scene->addChild(cell);
  EXPECT_EQ(cell->getContentSize(), (tw::Size{96, 136}));
  // Switched on once before the loop. Each row then checks that setData() has left it alone.
  cell->showSelectEffect();
  for (const auto& it : items) {
    const std::string what = it.frame + " " + it.iconShown;
    cell->setData(it.quality, it.icon, it.name, it.count, 0.5);
    EXPECT_EQ(cell->frame()->getTextureFile(), it.frame) << what;
    EXPECT_EQ(cell->icon()->getTextureFile(), it.iconShown) << what;
    EXPECT_FLOAT_EQ(cell->icon()->getScale(), 0.5f) << what;
    EXPECT_EQ(cell->countLabel()->isVisible(), it.countShown != nullptr) << what;
    // countShown is null for the hidden rows, and a null pointer must not be compared with a
    // string.
    if (it.countShown) {
      EXPECT_EQ(cell->countLabel()->getString(), it.countShown) << what;
    }
    EXPECT_EQ(cell->nameLabel()->isVisible(), it.name.has_value()) << what;
    if (it.name) {
      EXPECT_EQ(cell->nameLabel()->getString(), *it.name) << what;
    }
    EXPECT_EQ(cell->getSize(), (tw::Size{96, it.footprintHeight})) << what;
    EXPECT_TRUE(tw::ui::find(cell.get(), "selectEffectIcon")->isVisible()) << "filling resets no decoration";
  }
  EXPECT_TRUE(renderFrame().size() > 0);
}

// The label has two colours that multiply: the text colour, set from the quality, and the node's
// tint. setData() leaves the tint black, so a quality colour cannot be seen until the tint is
// white.
TEST_F(CellTest, NameColourIsTintTimesQualityColour) {
  auto cell = MaterialItemLayer::create();
  cell->setData(1, "", std::string("名字"), 1);
  auto* name = cell->nameLabel();
  // Quality 4 sets the text colour to yellow, but 255 times a tint of 0 is still 0, so the name is
  // drawn black.
  cell->setNameColor(4);
  EXPECT_EQ(name->getTextColor(), (tw::Color4B{255, 255, 0, 255}));
  EXPECT_EQ(name->getColor(), (tw::Color3B{0, 0, 0})) << "still black until made white";
  cell->setNameColorToWhite();
  EXPECT_EQ(name->getColor(), (tw::Color3B{255, 255, 255}));
  // 9 is outside the known qualities and "x" is not a number. Both calls return without touching
  // the yellow left by quality 4.
  cell->setNameColor(9);
  cell->setNameColor("x");
  EXPECT_EQ(name->getTextColor(), (tw::Color4B{255, 255, 0, 255})) << "unknown qualities change nothing";
  cell->setNameColor("7");
  EXPECT_EQ(name->getTextColor(), (tw::Color4B{247, 33, 33, 255}));
  cell->setGray();
  EXPECT_TRUE(tw::ui::find(cell.get(), "gray")->isVisible());
  EXPECT_EQ(name->getColor(), (tw::Color3B{100, 100, 100}));
  // This puts the tint back to black, not to the white set earlier, so a coloured name needs
  // setNameColorToWhite() again after it.
  cell->setOrignal();
  EXPECT_FALSE(tw::ui::find(cell.get(), "gray")->isVisible());
  EXPECT_EQ(name->getColor(), (tw::Color3B{0, 0, 0}));
}

TEST_F(CellTest, BoxesCountPairAndBadges) {
  auto cell = MaterialItemLayer::create();
  // Counts the visible widgets of one kind by name. The cell has boxes 1 to 7 of each kind, and
  // that is also the upper limit for what setBox() can show.
  auto shown = [&](const std::string& kind) {
    int n = 0;
    for (int i = 1; i <= 7; ++i) n += tw::ui::find(cell.get(), kind + std::to_string(i))->isVisible() ? 1 : 0;
    return n;
  };
  struct Step {
    bool show;
    int total, lit;
    int grey, shine;
  };
  // The order of the steps matters, since all of them act on the same cell. 3/1 after 5/2 still
  // shows five grey and two shining boxes, because showing does not hide boxes that are already
  // on. Only the step with show = false clears them. The last step then starts from nothing: 12 is
  // cut to the seven boxes there are, and -3 lights none.
  for (const Step& s : {Step{true, 5, 2, 5, 2}, Step{true, 3, 1, 5, 2}, Step{false, 0, 0, 0, 0},
                        Step{true, 12, -3, 7, 0}}) {
    cell->setBox(s.show, s.total, s.lit);
    EXPECT_EQ(shown("box_gray"), s.grey) << s.total << "/" << s.lit;
    EXPECT_EQ(shown("box_shine"), s.shine) << s.total << "/" << s.lit;
  }
  // Boxes rise in one column from box 1.
  EXPECT_LT(tw::ui::find(cell.get(), "box_gray1")->getPositionY(), tw::ui::find(cell.get(), "box_gray2")->getPositionY());

  cell->setCount(true, 3, 10);
  auto [left, right] = cell->getCount();
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 10);
  EXPECT_TRUE(tw::ui::find(cell.get(), "countPair")->isVisible());
  cell->setCount(false, 0, 0);
  EXPECT_FALSE(tw::ui::find(cell.get(), "countPair")->isVisible());

  // Only whole numbers from 1 to 8 have a badge. Unlike the quality in setData(), a numeric string
  // is not converted here, so "1" gives no icon, and neither does 2.5.
  const std::vector<std::pair<json, std::optional<std::string>>> badges = {
      {1, "clazz_photo/sword_small.png"}, {6, "clazz_photo/canon_small.png"}, {8, "clazz_photo/katana_small.png"},
      {0, std::nullopt},   {9, std::nullopt},   {"1", std::nullopt}, {2.5, std::nullopt}};
  for (const auto& [clazz, icon] : badges) EXPECT_EQ(MaterialItemLayer::getClassIcon(clazz), icon) << clazz.dump();
  cell->setClassIconByClass(3);
  auto* badge = tw::ui::find<tw::ui::ImageView>(cell.get(), "class");
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(badge->getTextureFile(), "clazz_photo/doubleknife_small.png");
}

TEST_F(CellTest, TapsOnTheFrameAndTheActionButtonReportTheCell) {
  std::vector<std::string> log;
  auto cell = MaterialItemLayer::create();
  cell->setPosition(300, 300);
  // The cell must be in the scene and away from the origin, since the taps below are given in
  // world coordinates and have to pass through the real touch handling.
  scene->addChild(cell);
  cell->setData(1, "", std::nullopt, 1);
  tap(cell->frame()->convertToWorldSpace(tw::Vec2{4, 4}));
  EXPECT_TRUE(sounds.empty()) << "the frame takes no touches until a callback is set";
  // Both callbacks receive the cell that was tapped. Comparing it with this one shows that a
  // handler shared by many cells can tell which one was meant.
  cell->setItemCallBack([&](MaterialItemLayer* c) { log.push_back(c == cell.get() ? "frame" : "other"); });
  cell->setBtn(true, [&](MaterialItemLayer* c) { log.push_back(c == cell.get() ? "button" : "other"); });
  tap(cell->frame()->convertToWorldSpace(tw::Vec2{4, 4}));  // a corner of the frame, clear of the button
  tapOn(tw::ui::find(cell.get(), "btn"));
  EXPECT_EQ(log, (std::vector<std::string>{"frame", "button"}));
  // One sound for each of the two taps, which also shows that the tap on the button did not set
  // off the frame as well.
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/button.wav", "sound/ui/button.wav"}));
  cell->setBtn(false, nullptr);
  EXPECT_FALSE(tw::ui::find(cell.get(), "btn")->isVisible());
}

// ---- purchase prompts ----

class PromptTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    purchaseScreens().buyGold = [this](std::function<void()>) { return screen("BuyGoldLayout"); };
    purchaseScreens().buyPremium = [this] { return screen("BuyPremiumLayout"); };
  }
  void TearDown() override {
    // The hooks are global and their lambdas hold `this`. Left in place, they would point at a
    // destroyed fixture in the next test.
    purchaseScreens() = PurchaseScreens{};
    KitTest::TearDown();
  }
  std::shared_ptr<tw::Node> screen(const std::string& name) {
    auto n = tw::Node::create();
    n->setName(name);
    return n;
  }
  std::vector<std::string> childNames(tw::Node* n) {
    std::vector<std::string> out;
    // The popup is recognised by its type and everything else by its name, which turns a prompt's
    // children into a list that compares directly with the table.
    for (const auto& c : n->getChildren()) out.push_back(dynamic_cast<PopLayoutEffect*>(c.get()) ? "popup" : c->getName());
    return out;
  }
};

TEST_F(PromptTest, ButtonsOfEachPrompt) {
  // One row is one prompt, one tap and the children its layer must have afterwards. An empty
  // `after` means that the popup closed and nothing opened.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<BuyTipLayerBase>()> make;
    const char* question;
    bool energyPicture;
    const char* tap;  // widget name, or "outside"
    std::vector<std::string> after;  // the prompt layer's children afterwards
  };
  // The energy prompt is the odd one out: its purchase opens the coin screen on top and keeps the
  // popup, giving two children, while the coin and premium prompts swap the popup for the screen.
  // A tap on the background panel closes a prompt just as cancel does.
  const std::vector<Case> cases = {
      {"coins: purchase", [] { return BuyGoldTipLayer::create(); }, "lbl_ask_buy_gold", false, "btn_sale", {"BuyGoldLayout"}},
      {"energy: purchase keeps the prompt", [] { return BuyPhysicalTipLayer::create(); }, "lbl_ask_buy_power", true,
       "btn_sale", {"popup", "BuyGoldLayout"}},
      {"premium: purchase", [] { return BuyPremiumTipLayer::create(); }, "lbl_ask_buy_jade", false, "btn_sale",
       {"BuyPremiumLayout"}},
      {"cancel", [] { return BuyGoldTipLayer::create(); }, "lbl_ask_buy_gold", false, "btn_cancle", {}},
      {"background panel", [] { return BuyPremiumTipLayer::create(); }, "lbl_ask_buy_jade", false, "pnl_bg", {}},
      {"outside", [] { return BuyPhysicalTipLayer::create(); }, "lbl_ask_buy_power", true, "outside", {}},
  };
  for (const auto& c : cases) {
    // Collects lookups of missing widgets for as long as it lives, so it has to exist before the
    // prompt is built.
    tw::ui::LookupCollector lookups;
    auto prompt = c.make();
    scene->addChild(prompt);
    // front() is evaluated only when the expectation fails, and then the list has an entry. The
    // same pattern is used for every collector here.
    EXPECT_TRUE(lookups.reports().empty()) << c.name << ": " << lookups.reports().front();
    // The popup must have finished its opening animation before its widgets are tapped.
    step(0.25f);  // pop-in
    auto* content = prompt->popup()->getPopLayer();
    for (const char* q : {"lbl_ask_buy_gold", "lbl_ask_buy_power", "lbl_ask_buy_jade"})
      EXPECT_EQ(tw::ui::find(content, q)->isVisible(), std::string(q) == c.question) << c.name << " " << q;
    EXPECT_EQ(tw::ui::find(content, "img_buy")->isVisible(), c.energyPicture) << c.name;
    EXPECT_TRUE(tw::ui::find(content, "img_buy_btn")->isVisible()) << c.name;
    // Cleared so that the sound checks see only what the tap below plays.
    sounds.clear();
    if (std::string(c.tap) == "outside") {
      tap({30, 30});
      EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"}) << c.name;
    } else {
      tapOn(tw::ui::find(content, c.tap));
      EXPECT_TRUE(sounds.empty()) << c.name << ": the prompts play no sound of their own";
    }
    EXPECT_EQ(childNames(prompt.get()), c.after) << c.name;
    EXPECT_EQ(prompt->getParent(), scene.get()) << c.name << ": the prompt's layer stays";
    // Closing the popup leaves the prompt's own layer in the scene, so it is taken out here before
    // the next row adds another.
    prompt->removeFromParent();
  }
}

// Each prompt names its currency as every economy text does (猫玉 for the premium currency)
// and its buy button shows the currency it leads to.
TEST_F(PromptTest, EachPromptNamesAndShowsItsCurrency) {
  const struct {
    std::function<std::shared_ptr<BuyTipLayerBase>()> make;
    const char* question;
    const char* text;
    const char* icon;
  } cases[] = {
      {[] { return BuyGoldTipLayer::create(); }, "lbl_ask_buy_gold", "金币不足，是否前往购买金币？", "common/shop_icon_money.png"},
      {[] { return BuyPremiumTipLayer::create(); }, "lbl_ask_buy_jade", "猫玉不足，是否前往充值？", "common/shop_icon_jade.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    auto prompt = c.make();
    scene->addChild(prompt);
    auto* content = prompt->popup()->getPopLayer();
    auto* question = tw::ui::find<tw::ui::Text>(content, c.question);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getString(), c.text);
    auto* icon = tw::ui::find<tw::ui::ImageView>(content, "img_buy_btn");
    ASSERT_NE(icon, nullptr);
    // The picture on the button is checked apart from the sentence, since the prompts share one
    // layout and each has to set its own icon in it.
    EXPECT_EQ(icon->getTextureFile(), c.icon);
    prompt->removeFromParent();
  }
}

// ---- the detail bubble ----

TEST_F(CellTest, BubbleOpensBesideTheItemAndStaysOnScreen) {
  // The bubble's size is read from the layout, so the expected corners below follow when the
  // layout is resized.
  tw::ui::LayoutRef layout(longPressPopLayer::kLayout);
  ASSERT_TRUE(layout.ok()) << layout.error();
  const tw::Size bubble = tw::ui::find(layout.root().get(), "longPressPopLayer_pnl_smallBg")->getContentSize();
  const float w = bubble.width, h = bubble.height;
  struct Case {
    const char* name;
    tw::Vec2 item;
    // The item is given by its centre and is 96 wide, so its edges lie 48 to either side. For an
    // item at x = 200 the bubble starts at 200 + 48 + 10 = 258.
    float left, bottom;  // the bubble's bottom-left corner
  };
  // The screen is 1334 x 750, so x = 667 is exactly the middle and still opens to the right. For x
  // = 1000 the item's left edge is at 952 and the bubble ends at 942. Vertically the bubble's
  // bottom follows the item's y, held between 10 and 750 - h - 10: y = 4 becomes 10.
  const std::vector<Case> cases = {
      {"left half: to the item's right", {200, 300}, 200 + 48 + 10, 300},
      {"the middle counts as left", {667, 300}, 667 + 48 + 10, 300},
      {"right half: its right edge 10 points from the item's left edge", {1000, 300}, 1000 - 48 - 10 - w, 300},
      {"near the top: its top 10 points below the screen's", {1000, 700}, 1000 - 48 - 10 - w, 750 - h - 10},
      {"near the bottom: 10 points above it", {200, 4}, 200 + 48 + 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw::ui::LookupCollector lookups;
    // create() attaches the bubble to the parent it is given, so no addChild() follows.
    auto b = longPressPopLayer::create(scene.get(), "ui/sample/icon.png", "铁矿石", "锻造用材料", tw::Size{96, 96}, c.item);
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    EXPECT_EQ(b->getParent(), scene.get());
    const tw::Vec2 corner = b->bubble()->convertToWorldSpace(tw::Vec2{0, 0});
    EXPECT_FLOAT_EQ(corner.x, c.left);
    EXPECT_FLOAT_EQ(corner.y, c.bottom);
    EXPECT_EQ(b->bubbleSize, bubble);
    b->removeFromParent();
  }
}

TEST_F(CellTest, BubbleFitsTheIconInItsBoxAndNeverClosesByItself) {
  int beneath = 0;
  // Added before the bubble, so it lies underneath and would count any touch that the bubble's
  // background let through.
  auto under = tw::ui::Button::create("ui/sample/button_n.png");
  under->setPosition({100, 100});
  under->addClickEventListener([&](tw::ui::Widget*) { ++beneath; });
  scene->addChild(under);
  auto b = longPressPopLayer::create(scene.get(), "ui/sample/bar.png", "长条", "一段说明", tw::Size{96, 96}, {600, 400});
  EXPECT_EQ(b->nameLabel()->getString(), "长条");
  EXPECT_EQ(b->descLabel()->getString(), "一段说明");
  // 256 x 24: wider than high, so the box's width decides.
  EXPECT_FLOAT_EQ(b->iconSprite()->getScale(), b->itemBoxSize.width / 256);
  EXPECT_EQ(b->iconSprite()->getPosition(), (tw::Vec2{b->itemBoxSize.width / 2, b->itemBoxSize.height / 2}));
  EXPECT_EQ(tw::ui::find(b->bubble(), "longPressPopLayer_pnl_Bg")->getPosition(), (tw::Vec2{0, 0}));
  // Built without a parent: only its scale is read, and the taps below must meet the first bubble
  // alone.
  auto tall = longPressPopLayer::create(nullptr, "ui/tutorial/npc_2.png", "", "", tw::Size{96, 96}, {600, 400});
  EXPECT_FLOAT_EQ(tall->iconSprite()->getScale(), tall->itemBoxSize.height / 300) << "200 x 300: the height decides";
  // With a square box, fitting by width and fitting by height could not be told apart, and the two
  // scale checks would prove less.
  EXPECT_NE(tall->itemBoxSize.width, tall->itemBoxSize.height);

  // The first tap hits the covered button, the second an empty corner of the screen. Neither may
  // reach the button or close the bubble.
  tap({100, 100});
  tap({1300, 20});
  EXPECT_EQ(beneath, 0) << "the background takes every touch";
  EXPECT_EQ(b->getParent(), scene.get()) << "the bubble stays";
  // The position is that of the bubble's bottom-left corner in world coordinates, the same corner
  // the placement test measures.
  b->setThePosition(5, 6);
  EXPECT_EQ(b->bubble()->convertToWorldSpace(tw::Vec2{0, 0}), (tw::Vec2{5, 6}));
}

// ---- every layout with the names its screen looks up ----

TEST_F(CellTest, EveryLayoutHoldsTheNamesItsScreenLooksUp) {
  // Each layout is paired with the names that screen code asks for. Renaming a widget in a layout,
  // or adding a lookup in a screen, has to be matched here.
  const std::vector<std::pair<std::string, std::vector<std::string>>> layouts = {
      {"ui/common_error_dialog.json", {"Label_title", "Panel_text", "Label_value", "Button_confirm", "Button_cancel", "Label_text"}},
      {"ui/common_input_dialog.json", {"Label_title", "Panel_text", "TextField_value", "Button_confirm", "Button_cancel", "Label_text"}},
      {"ui/common_item_dialog.json", {"Label_title", "ListView_items", "Panel_item_clone", "Image_icon", "Label_name", "Label_number", "Button_confirm"}},
      {"ui/common_text_dialog.json", {"Label_title", "Label_text", "Button_confirm"}},
      {"ui/common_dialog_edit.json", {"lb_content", "tf_input", "btn_ok", "btn_cancel", "lb_ok", "lb_cancel"}},
      {"ui/longPressPopLayer_1.json", {"longPressPopLayer_pnl_bigBg", "longPressPopLayer_pnl_smallBg", "longPressPopLayer_pnl_Bg",
                                       "longPressPopLayer_pnl_item", "longPressPopLayer_lab_name", "longPressPopLayer_lab_desc"}},
      {"ui/network_mask_layer.json", {"loading_1", "loading_2"}},
      {"ui/add_gold.json", {"Panel_21", "pnl_bg", "btl_gold_count", "btn_add_gold"}},
      {"ui/add_premium.json", {"Panel_21", "pnl_bg", "btl_jade_count", "btn_add_jade"}},
      {"ui/add_physical.json", {"Panel_21", "btl_power_count", "btl_limit", "btn_add_power"}},
      {"ui/add_physical_detail.json", {"img_bg", "lbl_cur_time", "lbl_have_buy_count", "lbl_next_recover", "lbl_recover_all", "lbl_time_cell"}},
      {"shop_buy_gold.json", {"lbl_ask_buy_gold", "lbl_ask_buy_power", "lbl_ask_buy_jade", "img_buy", "img_buy_btn", "btn_sale", "btn_cancle", "pnl_bg"}},
  };
  for (const auto& [file, names] : layouts) {
    tw::ui::LayoutRef ref(file);
    // Fatal, because the lookups below would say nothing useful about a layout that did not load.
    ASSERT_TRUE(ref.ok()) << file << ": " << ref.error();
    tw::ui::LookupCollector lookups;
    for (const auto& n : names) ref.require(n);
    EXPECT_TRUE(lookups.reports().empty()) << file << ": " << lookups.reports().front();
  }
  // The counters' add buttons and the prompt's widgets are direct children of the root.
  for (const auto& [file, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"ui/add_gold.json", {"btn_add_gold"}},
           {"ui/add_premium.json", {"btn_add_jade"}},
           {"ui/add_physical.json", {"btn_add_power"}},
           {"shop_buy_gold.json", {"lbl_ask_buy_gold", "img_buy", "img_buy_btn", "btn_sale", "btn_cancle", "pnl_bg"}}}) {
    tw::ui::LayoutRef ref(file);
    // Asks the root itself, so a widget moved into a nested panel fails here even though a search
    // through the whole tree would still find it.
    for (const auto& n : names) EXPECT_TRUE(ref.root()->getChildByName(n)) << file << " " << n;
  }
  // The real screens, built while collecting: none reports a missing name.
  tw::ui::LookupCollector lookups;
  // The results are dropped at once. Building each screen is enough, since that is when it looks
  // up its widgets.
  CommonAlertDialogLayer::create("t", "c", nullptr, "a", "b", true);
  CommonErrorDialogLayer::create("c", nullptr, "a", "b");
  CommonInputDialogLayer::create("t", "p", nullptr, "a", "b");
  CommonItemDialogLayer::create("t", json::array({{{"icon", "x.png"}, {"name", "n"}, {"number", 2}}}));
  CommonTextDialogLayer::create("t", "x");
  EditDialogLayer::create("t", nullptr);
  longPressPopLayer::create(nullptr, "ui/sample/icon.png", "n", "d", tw::Size{96, 96}, {10, 10});
  KitNetUi::createNetworkMask();
  CoinWidget::create();
  PremiumWidget::create();
  // Kept and put in the scene, unlike the others, so that its detail view can be opened and closed
  // while missing names are still being collected.
  auto energy = EnergyWidget::create();
  scene->addChild(energy);
  energy->showEnergyDetail();
  energy->removeEnergyDetail();
  BuyGoldTipLayer::create();
  EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
}

TEST_F(CellTest, HeadlessFrameOfADialogOverAToast) {
  // The toast is shown first and the dialog is added after it with order 10, so the toast can only
  // be on top if it has a higher place of its own.
  KindlyReminderLayer::show("金币不足");
  auto dialog = CommonAlertDialogLayer::create("提示", "确定要回城么?", nullptr, "确定", "取消");
  scene->addChild(dialog, 10);
  step(0.1f);
  const auto frame = renderFrame();
  // The frame is 1334 x 750 pixels of four bytes each, 4002000 bytes in all. The arithmetic in
  // px() relies on this size.
  ASSERT_EQ(frame.size(), 1334u * 750 * 4);
  const std::string out = std::string(TW_BINARY_DIR) + "/kit_dialog_over_toast.png";
  std::string err;
  EXPECT_TRUE(gl().saveScreenshot(out, &err)) << err;
  // The toast lies above the dialog at the centre: the pixel there is not the dialog's box.
  auto px = [&](int x, int y) {
    // Rows are stored from the top while y counts from the bottom, hence 749 - y. Point (20, 20)
    // is in row 729 and starts at byte (729 * 1334 + 20) * 4 = 3890024.
    const uint8_t* p = &frame[static_cast<size_t>(((749 - y) * 1334 + x) * 4)];
    return tw::Color4B{p[0], p[1], p[2], p[3]};
  };
  // A corner far from both the dialog's box and the toast, where only the darkened backdrop is
  // seen. The limit of 30 is for the three channels together, out of 765.
  const tw::Color4B dimmed = px(20, 20);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 30) << "the dialog's backdrop darkens the screen";
  const tw::Color4B centre = px(667, 360);
  // A point within the dialog's box but away from the toast, taken as the colour the centre would
  // have if the dialog were on top.
  const tw::Color4B box = px(420, 250);
  EXPECT_NE(centre, box) << "the toast's plate covers the dialog at the centre";
}

}  // namespace
}  // namespace kittest
