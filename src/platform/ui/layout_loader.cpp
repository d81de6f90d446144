/*
 * Turns a JSON layout into a widget tree and reports widget lookups that failed. loadLayout reads
 * the file, loadLayoutFromText checks the optional wrapper, and build makes each widget through
 * makeKind, applies the common keys and recurses through addChildren. Reader checks types and
 * ranges and throws LoadError with the JSON path; one throw abandons the whole tree, so the caller
 * gets a complete tree or null. Lookup reports go through one shared function, which
 * setLookupReporter swaps and LookupCollector borrows for its lifetime.
 */
#include "platform/ui/layout_loader.h"

#include <cmath>
#include <stdexcept>

#include "platform/base/log.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout.h"
#include "platform/ui/list_view.h"
#include "platform/ui/page_view.h"
#include "platform/ui/progress.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

namespace tw::ui {

using nlohmann::json;

namespace {

// The root has depth 0, so a widget at depth 64 is still built and one at 65 is refused. This
// bounds the recursion between build and addChildren; a grid's default item counts as a level too.
constexpr int kMaxDepth = 64;
constexpr float kMaxCoord = 1e6f;

// Carries a message that already names the place in the JSON. The loader catches it only in
// loadLayoutFromText, so a throw from any depth unwinds the whole build.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one widget object; `where` is its JSON path for reports.
class Reader {
 public:
  // Keeps a reference to the object, so the JSON must outlive the reader; the path is held by
  // value.
  Reader(const json& obj, std::string where) : obj_(obj), where_(std::move(where)) {}

  // Makes messages such as "root.children[2].size: expected [number, number]". Because it never
  // returns, the checks below can go on as if the value were good, and choice and makeKind may end
  // on it without returning a value.
  [[noreturn]] void fail(std::string_view key, const std::string& what) const {
    std::string at = where_;
    if (!key.empty()) at += "." + std::string(key);
    throw LoadError(at + ": " + what);
  }
  bool has(std::string_view key) const { return obj_.contains(key); }
  // Null means that the key is absent, which the typed readers answer with the default or false. A
  // key written with a JSON null is present, so it goes on to the type check and fails there.
  const json* get(std::string_view key) const {
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
  }

  float number(std::string_view key, float def, float lo = -kMaxCoord, float hi = kMaxCoord) const {
    const json* v = get(key);
    if (!v) return def;
    if (!v->is_number()) fail(key, "expected a number");
    const double d = v->get<double>();
    // Tested as a double, before narrowing, so 1e300 is reported and never cast to a float that
    // cannot hold it. The default is returned above without a range check.
    if (!std::isfinite(d) || d < lo || d > hi) fail(key, "number out of range");
    return static_cast<float>(d);
  }
  long integer(std::string_view key, long def, long lo, long hi) const {
    const json* v = get(key);
    if (!v) return def;
    // A whole number written as a float is accepted when its floor equals itself: 3.0 gives 3,
    // while 3.5 fails.
    if (!v->is_number_integer() && !(v->is_number_float() && std::floor(v->get<double>()) == v->get<double>()))
      fail(key, "expected a whole number");
    const double d = v->get<double>();
    // Must come before the cast, since converting a double outside the range of long is undefined
    // behaviour.
    if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi)) fail(key, "number out of range");
    return static_cast<long>(d);
  }
  bool boolean(std::string_view key, bool def) const {
    const json* v = get(key);
    if (!v) return def;
    if (!v->is_boolean()) fail(key, "expected true or false");
    return v->get<bool>();
  }
  std::string text(std::string_view key, const std::string& def = "") const {
    const json* v = get(key);
    if (!v) return def;
    if (!v->is_string()) fail(key, "expected a text");
    return v->get<std::string>();
  }
  // [a, b] of numbers.
  bool pair(std::string_view key, float& a, float& b, float lo = -kMaxCoord, float hi = kMaxCoord) const {
    // False means absent; a malformed pair throws. Both parts are checked before either is
    // written, so the caller's variables change only on success, and build can reuse one Vec2 for
    // several keys.
    const json* v = get(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
      fail(key, "expected [number, number]");
    const double x = (*v)[0].get<double>(), y = (*v)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || x < lo || x > hi || y < lo || y > hi) fail(key, "number out of range");
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return true;
  }
  bool vec2(std::string_view key, Vec2& out, float lo = -kMaxCoord, float hi = kMaxCoord) const {
    return pair(key, out.x, out.y, lo, hi);
  }
  bool size(std::string_view key, Size& out) const { return pair(key, out.width, out.height, 0, kMaxCoord); }
  bool color(std::string_view key, Color3B& out) const {
    const json* v = get(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3) fail(key, "expected [r, g, b]");
    uint8_t c[3];
    for (int i = 0; i < 3; ++i) {
      const json& e = (*v)[static_cast<size_t>(i)];
      // The part must be written as an integer: 255 passes, while 255.0 and 256 both fail. The
      // caller's colour is written only after all three parts have passed.
      if (!e.is_number_integer() || e.get<long>() < 0 || e.get<long>() > 255) fail(key, "colour parts are 0..255");
      c[i] = static_cast<uint8_t>(e.get<long>());
    }
    out = Color3B{c[0], c[1], c[2]};
    return true;
  }
  uint8_t opacity(std::string_view key, uint8_t def) const {
    return static_cast<uint8_t>(integer(key, def, 0, 255));
  }
  bool insets(std::string_view key, CapInsets& out) const {
    const json* v = get(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 4) fail(key, "expected [x, y, w, h]");
    float f[4];
    for (int i = 0; i < 4; ++i) {
      const json& e = (*v)[static_cast<size_t>(i)];
      if (!e.is_number() || !std::isfinite(e.get<double>()) || e.get<double>() < 0 || e.get<double>() > kMaxCoord)
        fail(key, "expected four numbers of 0 or more");
      f[i] = static_cast<float>(e.get<double>());
    }
    out = CapInsets{f[0], f[1], f[2], f[3]};
    return true;
  }
  // Maps a text to the value paired with it. The match is exact, including case, and several names
  // may share a value, as "grey" and "gray" do for the tint. An unknown name fails with the
  // accepted ones listed, for example "'up' is not one of left, right".
  template <class E>
  E choice(std::string_view key, E def, std::initializer_list<std::pair<const char*, E>> options) const {
    const json* v = get(key);
    if (!v) return def;
    if (!v->is_string()) fail(key, "expected a text");
    const std::string s = v->get<std::string>();
    for (auto& [name, value] : options)
      if (s == name) return value;
    std::string all;
    for (auto& o : options) all += (all.empty() ? "" : ", ") + std::string(o.first);
    fail(key, "'" + s + "' is not one of " + all);
  }

  const std::string& where() const { return where_; }

 private:
  const json& obj_;
  std::string where_;
};

ScrollDirection readDirection(const Reader& r, ScrollDirection def) {
  return r.choice("direction", def,
                  {{"vertical", ScrollDirection::Vertical},
                   {"horizontal", ScrollDirection::Horizontal},
                   {"both", ScrollDirection::Both},
                   {"none", ScrollDirection::None}});
}

void applyPanel(const Reader& r, Layout& l) {
  Color3B c;
  if (r.color("backgroundColor", c)) l.setBackgroundColor(c);
  // The presence test matters because the setter also switches the colour background on; calling
  // it with a default would paint every panel. A plain Panel with only a backgroundOpacity of 128
  // gets the initial black at about half strength.
  if (r.has("backgroundOpacity")) l.setBackgroundColorOpacity(r.opacity("backgroundOpacity", 255));
  const std::string image = r.text("backgroundImage");
  if (!image.empty()) l.setBackgroundImage(image);
  l.setBackgroundImageScale9Enabled(r.boolean("scale9", false));
  CapInsets in;
  if (r.insets("capInsets", in)) l.setBackgroundImageCapInsets(in);
  // Falls back on the widget's present value, not on a fixed one, because scroll kinds pass
  // through here as well and may start with a different setting.
  l.setClippingEnabled(r.boolean("clipping", l.isClippingEnabled()));
  l.setLayoutType(r.choice("layoutType", Layout::Type::Absolute,
                           {{"absolute", Layout::Type::Absolute},
                            {"vertical", Layout::Type::Vertical},
                            {"horizontal", Layout::Type::Horizontal}}));
}

// Handles the keys shared by the scrolling kinds, which accept the panel keys too. An absent key
// writes back what the widget already has, so a kind keeps the settings it was created with.
void applyScroll(const Reader& r, ScrollView& s) {
  applyPanel(r, s);
  s.setDirection(readDirection(r, s.getDirection()));
  s.setBounceEnabled(r.boolean("bounce", s.isBounceEnabled()));
  s.setInertiaScrollEnabled(r.boolean("inertia", s.isInertiaScrollEnabled()));
}

// Kind-specific keys read before the size is applied (images that size the widget).
std::shared_ptr<Widget> makeKind(const std::string& kind, const Reader& r) {
  // Kind names are compared exactly, and layoutKinds repeats them by hand, so a new kind belongs
  // in both places. Keys that nobody asks for are not reported: a misspelt key leaves its default
  // in force.
  if (kind == "Widget") return Widget::create();
  if (kind == "Panel" || kind == "Layout") {
    auto l = Layout::create();
    applyPanel(r, *l);
    return l;
  }
  if (kind == "ImageView") {
    auto v = ImageView::create();
    v->setScale9Enabled(r.boolean("scale9", false));
    CapInsets in;
    if (r.insets("capInsets", in)) v->setCapInsets(in);
    v->setTint(r.choice("tint", Tint::Normal,
                        {{"normal", Tint::Normal}, {"grey", Tint::Grey}, {"gray", Tint::Grey},
                         {"bright", Tint::Bright}, {"black", Tint::Black}}));
    // Loading sizes the widget from the image. A "size" key, applied later by build, replaces that
    // size and stops the widget from following the image.
    v->loadTexture(r.text("image"));
    return v;
  }
  if (kind == "Button") {
    auto b = Button::create();
    b->setScale9Enabled(r.boolean("scale9", false));
    CapInsets in;
    if (r.insets("capInsets", in)) b->setCapInsets(in);
    b->loadTextures(r.text("normal"), r.text("pressed"), r.text("disabled"));
    b->setTitleFontName(r.text("font"));
    b->setTitleFontSize(r.number("fontSize", 20, 1, 500));
    Color3B c;
    if (r.color("titleColor", c)) b->setTitleColor(c);
    b->setZoomScale(r.number("pressedZoom", 0.1f, -0.9f, 10));
    b->setTitleText(r.text("title"));
    return b;
  }
  if (kind == "Text") {
    auto t = Text::create();
    t->setFontName(r.text("font"));
    t->setFontSize(r.number("fontSize", 20, 1, 500));
    Color3B c;
    if (r.color("textColor", c)) t->setTextColor(Color4B{c, 255});
    if (r.color("outlineColor", c) || r.has("outlineSize"))
      t->enableOutline(Color4B{c, 255}, static_cast<int>(r.integer("outlineSize", 1, 0, 64)));
    t->setTextHorizontalAlignment(r.choice("hAlign", HAlign::Left,
                                           {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}}));
    t->setTextVerticalAlignment(r.choice("vAlign", VAlign::Top,
                                         {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}}));
    t->setString(r.text("text"));
    return t;
  }
  if (kind == "TextBMFont") return TextBMFont::create(r.text("text"), r.text("font"));
  if (kind == "TextField") {
    auto f = TextField::create(r.text("placeholder"), r.text("font"), r.number("fontSize", 20, 1, 500));
    Color3B c;
    if (r.color("placeholderColor", c)) f->setPlaceHolderColor(Color4B{c, 255});
    if (r.color("textColor", c)) f->setTextColor(Color4B{c, 255});
    f->setMaxLength(static_cast<size_t>(r.integer("maxLength", 0, 0, 1 << 20)));
    f->setMaxBytes(static_cast<size_t>(r.integer("maxBytes", 0, 0, 1 << 24)));
    f->setPasswordEnabled(r.boolean("password", false));
    if (r.has("passwordChar")) f->setPasswordStyleText(r.text("passwordChar"));
    f->setString(r.text("text"));
    return f;
  }
  if (kind == "ScrollView") {
    auto s = ScrollView::create();
    applyScroll(r, *s);
    return s;
  }
  if (kind == "ListView") {
    auto l = ListView::create();
    applyScroll(r, *l);
    l->setItemsMargin(r.number("itemMargin", 0));
    // Anything but horizontal counts as vertical here, "both" and "none" included. The flag
    // decides what "center" means and which centre is the default.
    const bool vertical = l->getDirection() != ScrollDirection::Horizontal;
    l->setGravity(r.choice("listGravity", vertical ? ListGravity::CenterHorizontal : ListGravity::CenterVertical,
                           {{"left", ListGravity::Left}, {"right", ListGravity::Right},
                            {"top", ListGravity::Top}, {"bottom", ListGravity::Bottom},
                            {"center", vertical ? ListGravity::CenterHorizontal : ListGravity::CenterVertical}}));
    return l;
  }
  if (kind == "PageView") {
    auto p = PageView::create();
    applyScroll(r, *p);
    // applyScroll has just written the created widget's own values back, so pages get their
    // different defaults here, and only where the file is silent: an explicit "bounce": false
    // stays false.
    if (!r.has("bounce")) p->setBounceEnabled(true);
    if (!r.has("inertia")) p->setInertiaScrollEnabled(false);
    return p;
  }
  if (kind == "GridList") {
    auto g = GridList::create();
    applyScroll(r, *g);
    // The "direction" key is read a second time: applyScroll used it for scrolling, and here it
    // sets the flow, with vertical as the default whatever the scroll direction is.
    g->setFlow(readDirection(r, ScrollDirection::Vertical));
    g->setUnitCount(static_cast<size_t>(r.integer("unitCount", 1, 1, 10000)));
    float a = 0, d = 0;
    r.pair("itemMargin", a, d);
    g->setItemMargin(a, d);
    return g;
  }
  if (kind == "TableView") {
    auto t = TableView::create();
    applyScroll(r, *t);
    return t;
  }
  if (kind == "LoadingBar") {
    auto b = LoadingBar::create();
    b->setScale9Enabled(r.boolean("scale9", false));
    CapInsets in;
    if (r.insets("capInsets", in)) b->setCapInsets(in);
    b->loadTexture(r.text("image"));
    b->setPercent(r.number("percent", 0, 0, 100));
    b->setDirection(r.choice("barDirection", LoadingBar::Direction::Left,
                             {{"left", LoadingBar::Direction::Left}, {"right", LoadingBar::Direction::Right}}));
    return b;
  }
  if (kind == "ProgressTimer") {
    auto t = ProgressTimer::create(r.text("image"));
    t->setType(r.choice("type", ProgressTimer::Type::Radial,
                        {{"radial", ProgressTimer::Type::Radial}, {"bar", ProgressTimer::Type::Bar}}));
    t->setPercentage(r.number("percent", 0, 0, 100));
    Vec2 v;
    if (r.vec2("midpoint", v, 0, 1)) t->setMidpoint(v);
    if (r.vec2("barChangeRate", v, 0, 1)) t->setBarChangeRate(v);
    t->setReverseDirection(r.boolean("reverse", false));
    return t;
  }
  if (kind == "RichText") {
    auto t = RichText::create();
    std::vector<RichElement> elements;
    if (const json* els = r.get("elements")) {
      if (!els->is_array()) r.fail("elements", "expected a list");
      for (size_t i = 0; i < els->size(); ++i) {
        const json& e = (*els)[i];
        // Each element gets its own path and Reader, so a bad value is reported as, say,
        // "root.elements[2].fontSize" and not just against the whole text.
        const std::string at = r.where() + ".elements[" + std::to_string(i) + "]";
        if (!e.is_object()) throw LoadError(at + ": expected an object");
        Reader er(e, at);
        // An element without a type is a text run, so {"text": "Hi"} is enough.
        const std::string type = er.text("type", "text");
        Color3B c;
        er.color("color", c);
        if (type == "text") {
          elements.push_back(RichElement::makeText(er.text("text"), c, er.opacity("opacity", 255), er.text("font"),
                                                   er.number("fontSize", 20, 1, 500)));
        } else if (type == "image") {
          elements.push_back(RichElement::makeImage(er.text("image"), c, er.opacity("opacity", 255),
                                                    er.number("scale", 1, 0.001f, 1000)));
        } else if (type == "newline") {
          elements.push_back(RichElement::makeNewLine());
        } else {
          er.fail("type", "'" + type + "' is not one of text, image, newline");
        }
      }
    }
    // Wrap width and spacing first, so the elements are laid out once.
    t->setWrapWidth(r.number("wrapWidth", 0, 0, kMaxCoord));
    t->setLineSpacing(r.number("lineSpacing", 0, 0, 1000));
    t->setElements(std::move(elements));
    return t;
  }
  r.fail("kind", "unknown kind '" + kind + "'");
}

// Declared ahead because addChildren and build call each other.
std::shared_ptr<Widget> build(const json& obj, const std::string& where, int depth);

void addChildren(Widget& parent, const Reader& r, int depth) {
  const json* kids = r.get("children");
  if (!kids) return;
  if (!kids->is_array()) r.fail("children", "expected a list");
  for (size_t i = 0; i < kids->size(); ++i) {
    // The child comes back finished, with its size, margins and own children, before the parent
    // takes it in. List order in the JSON is the order of adding.
    auto child = build((*kids)[i], r.where() + ".children[" + std::to_string(i) + "]", depth + 1);
    const int z = child->getLocalZOrder();
    // The special containers are tested before ScrollView because they are scroll views as well;
    // with that test first, their items would go in as plain content and miss the item list. The z
    // order is passed on only for scroll content and plain children.
    if (auto* list = dynamic_cast<ListView*>(&parent)) list->pushBackCustomItem(child);
    else if (auto* grid = dynamic_cast<GridList*>(&parent)) grid->pushBackCustomItem(child);
    else if (auto* pages = dynamic_cast<PageView*>(&parent)) pages->addPage(child);
    else if (auto* scroll = dynamic_cast<ScrollView*>(&parent)) scroll->addContentChild(child, z);
    else parent.addChild(child, z);
  }
}

// Builds one widget and everything below it. The order of steps counts: the kind's keys come
// first, then the size, which overrides what an image or a text chose, then the common keys, then
// the children, and last the placement, which needs the children's sizes and margins.
std::shared_ptr<Widget> build(const json& obj, const std::string& where, int depth) {
  if (depth > kMaxDepth) throw LoadError(where + ": widgets nested deeper than " + std::to_string(kMaxDepth));
  if (!obj.is_object()) throw LoadError(where + ": expected a widget object");
  Reader r(obj, where);
  if (!r.has("kind")) r.fail("kind", "missing");
  const std::string kind = r.text("kind");
  // The anchor goes first: images and texts that size the widget keep it.
  Vec2 anchor;
  const bool hasAnchor = r.vec2("anchor", anchor, -100, 100);
  auto w = makeKind(kind, r);
  if (hasAnchor) w->setAnchorPoint(anchor);
  w->setName(r.text("name"));
  Size size;
  if (r.size("size", size)) {
    if (auto* t = dynamic_cast<Text*>(w.get()); t && !r.boolean("wrap", true)) {
      // A text that does not wrap keeps the size of its text.
    } else {
      w->setContentSize(size);
    }
  }
  if (auto* s = dynamic_cast<ScrollView*>(w.get())) {
    Size inner;
    if (r.size("innerSize", inner)) s->setInnerContainerSize(inner);
  }
  Vec2 v;
  if (r.vec2("position", v)) w->setPosition(v);
  // Accepts one number for both axes or a pair: 2 scales evenly, [2, 1] only widens. Anything else
  // reaches vec2 and fails there.
  if (const json* sc = r.get("scale"); sc && sc->is_number()) {
    w->setScale(r.number("scale", 1, -1000, 1000));
  } else if (r.vec2("scale", v, -1000, 1000)) {
    w->setScale(v.x, v.y);
  }
  w->setRotation(r.number("rotation", 0, -36000, 36000));
  w->setVisible(r.boolean("visible", true));
  // The default is the state that the new widget already has, so a kind that starts out touchable
  // stays so unless the file says otherwise.
  w->setTouchEnabled(r.boolean("touchEnabled", w->isTouchEnabled()));
  w->setSwallowTouches(r.boolean("swallowTouches", true));
  w->setEnabled(r.boolean("enabled", true));
  w->setBright(r.boolean("bright", true));
  w->setTag(static_cast<int>(r.integer("tag", -1, -2147483647L, 2147483647L)));
  w->setLocalZOrder(static_cast<int>(r.integer("z", 0, -1000000, 1000000)));
  w->setOpacity(r.opacity("opacity", 255));
  Color3B c;
  if (r.color("color", c)) w->setColor(c);
  if (const json* m = r.get("margin")) {
    if (!m->is_array() || m->size() != 4) r.fail("margin", "expected [left, top, right, bottom]");
    float f[4];
    for (size_t i = 0; i < 4; ++i) {
      if (!(*m)[i].is_number() || !std::isfinite((*m)[i].get<double>())) r.fail("margin", "expected numbers");
      f[i] = static_cast<float>((*m)[i].get<double>());
    }
    w->setLayoutMargin(Margin{f[0], f[1], f[2], f[3]});
  }
  w->setLinearGravity(r.choice("gravity", LinearGravity::None,
                               {{"none", LinearGravity::None}, {"left", LinearGravity::Left},
                                {"right", LinearGravity::Right}, {"top", LinearGravity::Top},
                                {"bottom", LinearGravity::Bottom}, {"center", LinearGravity::CenterHorizontal},
                                {"centerHorizontal", LinearGravity::CenterHorizontal},
                                {"centerVertical", LinearGravity::CenterVertical}}));
  if (auto* g = dynamic_cast<GridList*>(w.get())) {
    // Set before the children go in, because the default item's size, where there is one, is the
    // cell size. The item is a full widget description with its own children, reported under
    // ".item".
    if (const json* item = r.get("item")) g->setDefaultItem(build(*item, where + ".item", depth + 1));
  }
  addChildren(*w, r, depth);
  // "center" in a horizontal parent means the vertical centre.
  if (auto* l = dynamic_cast<Layout*>(w.get()); l && l->getLayoutType() == Layout::Type::Horizontal) {
    // A child is built without knowing its parent, so "center" is first stored as the horizontal
    // centre and switched here, once the children are attached. Left alone, it would match neither
    // test of a horizontal placeLinear, and the child would sit at the top. A child that says
    // "centerHorizontal" is switched too.
    for (Widget* k : l->getWidgetChildren())
      if (k->getLinearGravity() == LinearGravity::CenterHorizontal) k->setLinearGravity(LinearGravity::CenterVertical);
  }
  // Runs once per container, after its children have run theirs, so placement works from the
  // leaves up and inner positions are ready when build returns. The call is virtual: a GridList
  // refreshes its grid here.
  if (auto* l = dynamic_cast<Layout*>(w.get())) l->doLayout();
  return w;
}

// Holds the one reporter that setLookupReporter and reportLookup share. As a local static it is
// created on first use, so lookups during start-up do not depend on initialisation order.
LookupReporter& reporter() {
  static LookupReporter r;
  return r;
}

}  // namespace

// The names accepted by makeKind, with "Panel" and "Layout" standing for the same widget. The list
// is not used for the matching itself, so it has to be kept in step by hand.
const std::vector<std::string>& layoutKinds() {
  static const std::vector<std::string> kinds = {"Widget", "Panel", "Layout", "ImageView", "Button", "Text",
                                                 "TextBMFont", "TextField", "ScrollView", "ListView", "PageView",
                                                 "GridList", "TableView", "LoadingBar", "ProgressTimer", "RichText"};
  return kinds;
}

// Every failure ends in report, which logs one line, copies it to the error text if the caller
// gave one, and returns null. On success the error text is cleared, so a string reused between
// loads does not keep an old message.
std::shared_ptr<Widget> loadLayoutFromText(std::string_view text, const std::string& sourceName, std::string* error) {
  auto report = [&](const std::string& why) -> std::shared_ptr<Widget> {
    const std::string line = sourceName + ": " + why;
    tw::log("layout: " + line);
    if (error) *error = line;
    return nullptr;
  };
  std::string parseError;
  auto doc = tw::parseJson(text, &parseError);
  if (!doc) return report("not valid JSON: " + parseError);
  try {
    const json* root = &*doc;
    std::string where = "root";
    // Two shapes are read: a wrapper with "format", "version" and "root", or the root widget on
    // its own. The presence of "format" decides. Both start their paths at "root", so messages
    // look alike.
    if (doc->is_object() && doc->contains("format")) {
      if (!(*doc)["format"].is_string() || (*doc)["format"].get<std::string>() != "tw-layout")
        throw LoadError("format: expected \"tw-layout\"");
      // A missing version reads as null here and fails the same test as a wrong one.
      const json& ver = (*doc)["version"];
      if (!ver.is_number_integer() || ver.get<long>() != 1) throw LoadError("version: only version 1 is read");
      if (!doc->contains("root")) throw LoadError("root: missing");
      root = &(*doc)["root"];
    }
    auto w = build(*root, where, 0);
    // Only the top widget gets the file name; reportLookup finds it from deeper widgets by walking
    // up the parents.
    w->setLayoutFile(sourceName);
    if (error) error->clear();
    return w;
  } catch (const LoadError& e) {
    // A place deep in the tree is shortened to its start and its end.
    std::string why = e.what();
    // Paths grow with each level, and the reason stands at the end, so the middle is dropped. A
    // message of 300 characters becomes 60 + 3 + 160 = 223.
    if (why.size() > 240) why = why.substr(0, 60) + "..." + why.substr(why.size() - 160);
    return report(why);
  } catch (const std::exception& e) {  // a JSON access that slipped past the checks
    // LoadError is itself a std::exception, so its handler has to stay above this one or it would
    // never run.
    return report(std::string("unreadable: ") + e.what());
  }
}

std::shared_ptr<Widget> loadLayout(const std::string& path, std::string* error) {
  auto text = Files::instance().tryRead(path);
  if (!text) {
    const std::string line = path + ": file not found";
    tw::log("layout: " + line);
    if (error) *error = line;
    return nullptr;
  }
  // The path doubles as the source name: it starts the error lines and becomes the root widget's
  // layout file.
  return loadLayoutFromText(*text, path, error);
}

// Hands back the reporter that was in place, so the caller can restore it later. An empty one
// sends reports to the log again.
LookupReporter setLookupReporter(LookupReporter r) {
  LookupReporter old = std::move(reporter());
  reporter() = std::move(r);
  return old;
}

// The installed function captures this object's address, so the collector has to stay where it is
// while installed. Collectors nest like a stack: the inner one gets the reports until it ends, so
// they must end in reverse order of creation.
LookupCollector::LookupCollector() {
  previous_ = setLookupReporter([this](const std::string& line) { reports_.push_back(line); });
}

LookupCollector::~LookupCollector() { setLookupReporter(std::move(previous_)); }

namespace detail {

void reportLookup(Node* root, std::string_view name, const Widget* found, const std::shared_ptr<Widget>& standIn) {
  std::string file;
  // Walks upwards until a widget with a layout file turns up, so the nearest loaded layout is
  // named even when the search began deep inside it.
  for (Node* n = root; n && file.empty(); n = n->getParent())
    if (auto* w = dynamic_cast<Widget*>(n)) file = w->getLayoutFile();
  if (file.empty()) file = "(no layout file)";
  std::string line = file + ": ";
  if (found) line += "'" + std::string(name) + "' is a " + found->kind() + ", not a " + standIn->kind();
  else line += "no widget named '" + std::string(name) + "'";
  standIn->setName(std::string(name));
  if (auto* w = dynamic_cast<Widget*>(root)) w->keepAliveWith(standIn);
  else {
    static std::vector<std::shared_ptr<Widget>> orphans;  // lookups without a widget root
    orphans.push_back(standIn);
  }
  if (reporter()) reporter()(line);
  else tw::log("layout: " + line);
}

}  // namespace detail

LayoutRef::LayoutRef(const std::string& path) : file_(path) {
  root_ = loadLayout(path, &error_);
  ok_ = root_ != nullptr;
  // After a failed load the reference still holds a root, an empty panel, so code using it need
  // not test for null; ok_ and error_ tell the two cases apart. The panel carries the path, so
  // later lookups in it still name the file.
  if (!root_) {
    root_ = Layout::create();
    root_->setLayoutFile(path);
  }
}

}  // namespace tw::ui
