/*
 * Builds an item cell in code and a detail bubble from a layout file. The cell's child tree is
 * made once, with the decorations hidden, and the setters afterwards only change textures, texts,
 * colours, scale and visibility, so they need a cell obtained from create(). Taps leave through
 * callbacks: the frame and the button call the caller's function with the cell, while the
 * tap-to-task mode consults a lookup shared by all cells. The bubble knows nothing of the cell;
 * its caller passes the item's position and size, from which its place on screen is computed.
 */
#include "ui/material_item_layer.h"

#include <algorithm>
#include <cstdlib>

#include "core/utils.h"
#include "platform/render/sprite.h"
#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/screen_hooks.h"
#include "ui/ui_kit.h"

namespace {

// The size of the cell. Many positions in build() derive from it or assume it, such as x = 48 for
// the horizontal middle, so a change here means going through those numbers too.
constexpr float kW = 96, kH = 136;
constexpr const char* kNumFont = "ui/fonts/num-white.fnt";

std::shared_ptr<tw::ui::ImageView> image(const std::string& path, const std::string& name, tw::Vec2 at) {
  auto v = tw::ui::ImageView::create(path);
  v->setName(name);
  v->setPosition(at);
  return v;
}

std::shared_ptr<tw::ui::TextBMFont> digits(const std::string& text, const std::string& name) {
  auto t = tw::ui::TextBMFont::create(text, kNumFont);
  t->setName(name);
  return t;
}

// A JSON quality as the number it names (texts of digits included), or nullopt.
std::optional<long long> qualityNumber(const nlohmann::json& q) {
  // A fraction is cut off towards zero: 3.7 gives 3.
  if (q.is_number()) return static_cast<long long>(q.get<double>());
  if (q.is_string()) {
    const std::string s = q.get<std::string>();
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be a number: "5" gives 5, while "5a" stops at the a and gives nullopt.
    // The empty test is needed because an empty text also ends at '\0', with the value 0.
    if (!s.empty() && end && *end == '\0') return v;
  }
  return std::nullopt;
}

// The quality as text, from which setData takes the last character. A text passes through
// unchanged, even an empty one; null and types that are neither text nor number give "1".
std::string qualityText(const nlohmann::json& q) {
  if (q.is_null()) return "1";
  if (q.is_string()) return q.get<std::string>();
  if (q.is_number_integer() || q.is_number_unsigned()) return q.dump();
  if (q.is_number_float()) {
    const double d = q.get<double>();
    // A whole float is printed without its fraction: 4.0 gives "4", where dump() would give "4.0"
    // and so a last character of 0.
    if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    return q.dump();
  }
  return "1";
}

// Sends a tap on `w`, a child of `cell`, to the caller's function when the touch ends. The
// listener holds the cell weakly, since the cell owns the child and a strong pointer would close a
// cycle that keeps both alive. The cell must already be owned by a shared_ptr. An empty `tap`
// leaves only the sound.
void onTap(tw::ui::Widget* w, MaterialItemLayer* cell, MaterialItemLayer::TapFunction tap) {
  std::weak_ptr<tw::Node> weak = cell->shared_from_this();
  w->addTouchEventListener([weak, tap = std::move(tap)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t != tw::ui::TouchEventType::Ended || !tap) return;
    auto self = weak.lock();
    if (self) tap(static_cast<MaterialItemLayer*>(self.get()));
  });
}

}  // namespace

std::shared_ptr<MaterialItemLayer> MaterialItemLayer::create() {
  auto c = std::make_shared<MaterialItemLayer>();
  c->build();
  return c;
}

// The frame, icon, name and stack count get their content from setData; each decoration stays
// hidden until its own setter shows it.
void MaterialItemLayer::build() {
  setContentSize(tw::Size{kW, kH});
  // The cell takes no touches of its own by default; setItemCallBack enables them on the frame
  // instead.
  setTouchEnabled(false);

  bg_ = image("common/none.png", "bg", {48, 77});
  addChild(bg_);
  glow_ = image("common/common_item_light.png", "selectEffectIcon", {48, 78});
  glow_->setVisible(false);
  addChild(glow_);
  icon_ = image("common/none.png", "icon", {48, 78});
  addChild(icon_);

  class_ = image("clazz_photo/sword_small.png", "class", {0, 0});
  class_->setAnchorPoint(tw::Vec2{1, 1});
  // The anchor is the top right corner, so the badge's corner lies at (101, 129), 5 points past
  // the right edge of the cell.
  class_->setPosition(kW + 5, kH - 7);
  class_->setVisible(false);
  addChild(class_);

  name_ = tw::ui::Text::create("", uikit::fontOrDefault(uikit::kGameFont), 15);
  name_->setName("name");
  name_->setColor(tw::Color3B{0, 0, 0});
  name_->setPosition(48, 22);
  addChild(name_);

  num_ = digits("", "num");
  // Anchored at the right, so a longer number grows to the left and its last digit stays at x =
  // 90.
  num_->setAnchorPoint(tw::Vec2{1, 0});
  num_->setPosition(90, 36);
  addChild(num_);

  desc_ = tw::ui::Text::create("", uikit::fontOrDefault(uikit::kGameFont), 18);
  desc_->setName("desc");
  desc_->setTextColor(tw::Color4B{0, 255, 0, 255});
  desc_->enableOutline(tw::Color4B{0, 0, 0, 255}, 1);
  desc_->setAnchorPoint(tw::Vec2{0, 0.5f});
  desc_->setPosition(10, kH * 0.8f);
  desc_->setVisible(false);
  addChild(desc_);

  for (int i = 0; i < kBoxCount; ++i) {
    const std::string n = std::to_string(i + 1);
    boxGray_[i] = image("ui/blacksmith/qianghua_bg.png", "box_gray" + n, {0, 0});
    boxShine_[i] = image("ui/blacksmith/qianghua_1.png", "box_shine" + n, {0, 0});
  }
  // The picture's height is the step between stacked boxes; a step of 0 would put all seven on one
  // spot.
  float boxH = boxGray_[0]->getImageSize().height;
  if (boxH <= 0) boxH = 10;  // image not shipped
  for (int i = 0; i < kBoxCount; ++i) {
    // The boxes stack upwards from a quarter of the cell's height: with a step of 10 they sit at y
    // = 44, 54 and so on up to 104.
    const tw::Vec2 at{kW * 0.85f, kH * 0.25f + static_cast<float>(i + 1) * boxH};
    // A lit box shares the place of its grey one, so lighting it takes only a change of
    // visibility.
    for (auto* b : {boxGray_[i].get(), boxShine_[i].get()}) {
      b->setPosition(at);
      b->setVisible(false);
    }
    addChild(boxGray_[i]);
    addChild(boxShine_[i]);
  }

  gray_ = image("ui/common/material_gray_2.png", "gray", {48, 77});
  gray_->setVisible(false);
  addChild(gray_);

  countPair_ = tw::ui::Layout::create();
  countPair_->setName("countPair");
  countPair_->setContentSize(tw::Size{50, 27});
  countPair_->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
  countPair_->setPosition(kW * 0.45f, kH * 0.35f);
  countPair_->setVisible(false);
  // The three texts are anchored around the slash: the left count ends at x = 30 and the right one
  // begins at 36, so either can grow outwards without moving the slash.
  left_ = digits("1", "leftCount");
  left_->setAnchorPoint(tw::Vec2{1, 0});
  left_->setPosition(30, 0);
  slash_ = digits("/", "slash");
  slash_->setAnchorPoint(tw::Vec2{0.5f, 0});
  slash_->setPosition(32, 0);
  right_ = digits("2", "rightCount");
  right_->setAnchorPoint(tw::Vec2{0, 0});
  right_->setPosition(36, 0);
  countPair_->addChild(left_);
  countPair_->addChild(slash_);
  countPair_->addChild(right_);
  addChild(countPair_);

  button_ = tw::ui::Button::create("ui/blacksmith/blacksmith_reduce.png");
  button_->setName("btn");
  button_->setClickSound("");  // its handler plays the sound
  button_->setPosition(86, kH * 0.85f);
  button_->setVisible(false);
  addChild(button_);
}

// May be called again to reuse a cell: the frame, icon, scale, name and stack count are all set or
// hidden anew. The glow, grey overlay, description, boxes, count pair, badge and button keep their
// state, so a caller that reuses a cell resets those itself.
void MaterialItemLayer::setData(const nlohmann::json& quality, const std::string& icon,
                                const std::optional<std::string>& name, long long count, double iconScale) {
  const std::string q = qualityText(quality);
  // The last character picks the frame picture: quality 3 loads "common/r3f.png", and an empty
  // text falls back to 1.
  const char last = q.empty() ? '1' : q.back();
  bg_->loadTexture(std::string("common/r") + last + "f.png");
  icon_->loadTexture(icon.empty() ? std::string(kDefaultIcon) : icon);
  if (count > 1) {
    num_->setString(std::to_string(count));
    num_->setVisible(true);
  } else {
    num_->setVisible(false);
  }
  if (name) {
    name_->setString(*name);
    name_->setVisible(true);
    // getSize reads this flag, not the label's visibility, so both are changed together here.
    hasName = true;
  } else {
    name_->setVisible(false);
    hasName = false;
  }
  // Overwrites any earlier scale, so setItemPhotoScale and its X and Y forms take effect only when
  // called after setData.
  icon_->setScale(static_cast<float>(iconScale));
}

// Colours the name by quality 1 to 8, using quality - 1 as the index: 3 picks {21, 186, 255}. A
// quality outside that range, or one that is not a number, leaves the colour as it was.
void MaterialItemLayer::setNameColor(const nlohmann::json& quality) {
  static const tw::Color3B colours[] = {{255, 255, 255}, {21, 255, 60},  {21, 186, 255}, {255, 255, 0},
                                        {189, 63, 255},  {255, 144, 144}, {247, 33, 33},  {255, 126, 0}};
  const auto q = qualityNumber(quality);
  if (!q || *q < 1 || *q > 8) return;
  const tw::Color3B c = colours[*q - 1];
  name_->setTextColor(tw::Color4B{c.r, c.g, c.b, 255});
}

void MaterialItemLayer::setNameColorToWhite() {
  name_->setVisible(true);
  name_->setColor(tw::Color3B{255, 255, 255});
}

void MaterialItemLayer::setGray() {
  gray_->setVisible(true);
  name_->setColor(tw::Color3B{100, 100, 100});
}

// Undoes setGray. The name goes back to the black that build() gives it, whatever colour it had
// before it was greyed.
void MaterialItemLayer::setOrignal() {
  gray_->setVisible(false);
  name_->setColor(tw::Color3B{0, 0, 0});
}

void MaterialItemLayer::showSelectEffect() { glow_->setVisible(true); }
void MaterialItemLayer::disShowSelectEffect() { glow_->setVisible(false); }
void MaterialItemLayer::setItemPhotoScale(float s) { icon_->setScale(s); }
void MaterialItemLayer::setItemPhotoScaleX(float s) { icon_->setScaleX(s); }
void MaterialItemLayer::setItemPhotoScaleY(float s) { icon_->setScaleY(s); }
void MaterialItemLayer::setItemPhotoRotation(float degrees) { icon_->setRotation(degrees); }

// When hiding, `text` is ignored and the old description stays in the label.
void MaterialItemLayer::setDesc(bool show, const std::string& text) {
  desc_->setVisible(show);
  if (show) desc_->setString(text);
}

void MaterialItemLayer::setDescColor(uint8_t r, uint8_t g, uint8_t b) { desc_->setTextColor(tw::Color4B{r, g, b, 255}); }

// Because showing only ever adds boxes, a reused cell needs a call with `show` false before its
// counts can go down: after (true, 5, 3), a call with (true, 2, 1) still leaves five grey and
// three lit.
void MaterialItemLayer::setBox(bool show, int total, int lit) {
  if (!show) {
    for (int i = 0; i < kBoxCount; ++i) {
      boxGray_[i]->setVisible(false);
      boxShine_[i]->setVisible(false);
    }
    return;
  }
  // The clamp keeps both loops inside the arrays of kBoxCount boxes.
  total = std::clamp(total, 0, kBoxCount);
  lit = std::clamp(lit, 0, kBoxCount);
  for (int i = 0; i < total; ++i) boxGray_[i]->setVisible(true);
  for (int i = 0; i < lit; ++i) boxShine_[i]->setVisible(true);
}

void MaterialItemLayer::setCount(bool show, long long left, long long right) {
  countPair_->setVisible(show);
  // A hidden pair keeps its last texts, and getCount goes on reading them.
  if (!show) return;
  left_->setString(std::to_string(left));
  slash_->setString("/");
  right_->setString(std::to_string(right));
}

void MaterialItemLayer::setLeftCountColor(uint8_t r, uint8_t g, uint8_t b) { left_->setColor(tw::Color3B{r, g, b}); }
void MaterialItemLayer::setRightCountColor(uint8_t r, uint8_t g, uint8_t b) { right_->setColor(tw::Color3B{r, g, b}); }

// Parses the labels' texts instead of keeping the numbers separately. Before the first setCount it
// therefore returns 1 and 2, the texts given in build().
std::pair<std::optional<double>, std::optional<double>> MaterialItemLayer::getCount() const {
  auto read = [](const std::string& s) -> std::optional<double> {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Text left over after the number makes the whole label unreadable rather than giving its
    // leading digits.
    if (!end || *end != '\0') return std::nullopt;
    return v;
  };
  return {read(left_->getString()), read(right_->getString())};
}

std::optional<std::string> MaterialItemLayer::getClassIcon(const nlohmann::json& clazz) {
  // The order of this list is the class number: class 1 is the first entry, class 3 the
  // doubleknife picture.
  static const char* icons[] = {"clazz_photo/sword_small.png",  "clazz_photo/bow_small.png",
                                "clazz_photo/doubleknife_small.png", "clazz_photo/handsword_small.png",
                                "clazz_photo/spear_small.png",  "clazz_photo/canon_small.png",
                                "clazz_photo/hammer_small.png", "clazz_photo/katana_small.png"};
  if (!clazz.is_number()) return std::nullopt;
  // Compared as a double, so 3 and 3.0 name the same class while 2.5 matches none.
  const double v = clazz.get<double>();
  for (int i = 1; i <= 8; ++i)
    if (v == i) return std::string(icons[i - 1]);
  return std::nullopt;
}

void MaterialItemLayer::setClassIconByClass(const nlohmann::json& clazz) {
  const auto icon = getClassIcon(clazz);
  if (!icon) return;  // not one of the eight classes: the badge stays as it was
  class_->loadTexture(*icon);
  class_->setVisible(true);
}

void MaterialItemLayer::setBtn(bool show, TapFunction tap) {
  button_->setVisible(show);
  // `tap` is used only when the button is shown; hiding the button drops it.
  if (show) onTap(button_.get(), this, std::move(tap));
}

void MaterialItemLayer::setItemCallBack(TapFunction tap) {
  bg_->setTouchEnabled(true);
  onTap(bg_.get(), this, std::move(tap));
}

namespace {
// A static inside a function exists from its first use, whatever order the program's global
// objects are initialised in, and all cells share it.
std::function<bool(const nlohmann::json&)>& taskUnlockedLookup() {
  static std::function<bool(const nlohmann::json&)> f;
  return f;
}
}  // namespace

// Takes effect for cells that already exist too, since they fetch the lookup at the moment of the
// tap.
void MaterialItemLayer::setTaskUnlockedLookup(std::function<bool(const nlohmann::json& taskId)> lookup) {
  taskUnlockedLookup() = std::move(lookup);
}

void MaterialItemLayer::initTouchCallback() {
  if (!isTouchToTask) return;
  addTouchEventListener([this](tw::ui::Widget*, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began) {
      uikit::playSound(uikit::kButtonSound);
      return;
    }
    if (type != tw::ui::TouchEventType::Ended) return;
    // `data` is read when the tap ends, so a caller may fill it after this listener is set. A
    // missing or empty `source` gives a null id, which is treated as locked.
    const nlohmann::json source = data.is_object() ? data.value("source", nlohmann::json()) : nlohmann::json();
    const nlohmann::json taskId = source.is_array() && !source.empty() ? source[0] : nlohmann::json();
    // The type test comes first so that the lookup is called only with a number or a text, and
    // only when one is installed.
    const bool unlocked = (taskId.is_number() || taskId.is_string()) && taskUnlockedLookup() && taskUnlockedLookup()(taskId);
    if (!unlocked) {
      KindlyReminderLayer::show("获得此物品的任务尚未解锁！");
      return;
    }
    auto* scene = uikit::runningScene();
    auto detail = makeTaskDetailLayer(taskId);
    // Without a running scene or a detail layer the tap has no visible effect.
    if (scene && detail) scene->addChild(detail, 2000);
  });
}

tw::Size MaterialItemLayer::getSize() const { return hasName ? tw::Size{96, 126} : tw::Size{96, 96}; }

// ---- the detail bubble ----

std::shared_ptr<longPressPopLayer> longPressPopLayer::create(tw::Node* parent, const std::string& icon,
                                                             const std::string& name, const std::string& desc,
                                                             tw::Size itemSize, tw::Vec2 itemPos) {
  auto b = std::make_shared<longPressPopLayer>();
  tw::ui::LayoutRef ref(kLayout);
  b->root_ = ref.root();
  const tw::Size screen = tw::Director::getInstance()->getVisibleSize();
  // The layer spans the visible screen from its bottom left corner, the same coordinates that
  // placement() works in.
  b->setContentSize(screen);
  b->setAnchorPoint(tw::Vec2{0, 0});
  b->setPosition(tw::Vec2{0, 0});
  b->addChild(b->root_);

  // The widget pointers from here on are plain pointers into the tree under root_, which the
  // bubble keeps alive for as long as it exists.
  b->bigBg_ = ref.require<tw::ui::Widget>("longPressPopLayer_pnl_bigBg");
  b->smallBg_ = ref.require<tw::ui::Widget>("longPressPopLayer_pnl_smallBg");
  auto* bg = tw::ui::require<tw::ui::Widget>(b->smallBg_, "longPressPopLayer_pnl_Bg");
  auto* item = tw::ui::require<tw::ui::Widget>(b->smallBg_, "longPressPopLayer_pnl_item");
  b->name_ = tw::ui::require<tw::ui::Text>(b->smallBg_, "longPressPopLayer_lab_name");
  b->desc_ = tw::ui::require<tw::ui::Text>(b->smallBg_, "longPressPopLayer_lab_desc");
  b->bubbleSize = b->smallBg_->getContentSize();
  b->itemBoxSize = item->getContentSize();

  // Every phase of a touch on the background is taken and does nothing.
  b->bigBg_->setTouchEnabled(true);
  b->bigBg_->addTouchEventListener([](tw::ui::Widget*, tw::ui::TouchEventType) {});

  b->sprite_ = tw::Sprite::create(icon);
  const tw::Size pic = b->sprite_->getContentSize();
  // Fits the longer side of the picture to the box: in an 80 x 80 box, a 160 x 100 picture gets 80
  // / 160 = 0.5 and is drawn 80 x 50. A picture without a size keeps scale 1, which avoids a
  // division by zero.
  float scale = 1;
  if (pic.width > 0 && pic.height > 0)
    scale = pic.height <= pic.width ? b->itemBoxSize.width / pic.width : b->itemBoxSize.height / pic.height;
  b->sprite_->setScale(scale);
  b->sprite_->setPosition(tw::Vec2{b->itemBoxSize.width / 2, b->itemBoxSize.height / 2});
  item->addChild(b->sprite_);

  b->name_->setString(name);
  b->desc_->setString(desc);
  bg->setPosition(tw::Vec2{0, 0});

  // placement() returns a bottom left corner, so the panel's anchor has to be that corner as well.
  b->smallBg_->setAnchorPoint(tw::Vec2{0, 0});
  const tw::Vec2 at = placement(screen, b->bubbleSize, itemPos, itemSize.width);
  b->setThePosition(at.x, at.y);
  // With no parent the finished bubble is only returned, and the caller holds the sole reference
  // to it.
  if (parent) parent->addChild(b);
  return b;
}

tw::Vec2 longPressPopLayer::placement(tw::Size screen, tw::Size bubble, tw::Vec2 itemPos, float itemWidth) {
  tw::Vec2 at;
  // An item in the left half gets the bubble on its right, any other on its left. On a screen 960
  // wide with a bubble of 300 and an item of 96, an item at 200 gives 200 + 48 + 10 = 258, and one
  // at 700 gives 700 - 48 - 10 - 300 = 342.
  at.x = itemPos.x <= screen.width / 2 ? itemPos.x + itemWidth / 2 + 10 : itemPos.x - itemWidth / 2 - 10 - bubble.width;
  // The top edge is tested first, so it wins for a bubble too tall for both margins. On a screen
  // 640 high with a bubble of 200 the limit is 430: an item at 600 is brought down to it, one at
  // 300 keeps its height.
  if (itemPos.y > screen.height - bubble.height - 10) at.y = screen.height - bubble.height - 10;
  else if (itemPos.y < 10) at.y = 10;
  else at.y = itemPos.y;
  return at;
}

void longPressPopLayer::setThePosition(float x, float y) { smallBg_->setPosition(tw::Vec2{x, y}); }
