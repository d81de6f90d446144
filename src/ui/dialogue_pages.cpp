/*
 * Runs two tap-driven viewers that own their scene nodes and are themselves owned by a static
 * list, so a caller may drop the pointer that show() returns. Touch listeners hold weak pointers
 * and do nothing once the viewer is gone. The last tap sets finished_, runs onDone_, detaches the
 * nodes, queues the removal from the list and then runs onClosed_. If the nodes are cleaned up
 * earlier, the viewer is only dropped from the list and neither callback runs.
 */
#include "ui/dialogue_pages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/render/label.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

// Viewers on screen are kept alive here until they end or their nodes are cleaned up.
template <class T>
std::vector<std::shared_ptr<T>>& live() {
  // One list per viewer type, since each instantiation of the template has its own static.
  static std::vector<std::shared_ptr<T>> v;
  return v;
}
template <class T>
void forgetLater(const T* self) {
  // Posted because callers are still inside the viewer's own method or a node event, where erasing
  // the last owner would destroy it mid-call. The pointer is only compared, not dereferenced, so a
  // repeated post simply finds no match.
  tw::Director::getInstance()->post([self] {
    auto& v = live<T>();
    v.erase(std::remove_if(v.begin(), v.end(), [self](const auto& p) { return p.get() == self; }), v.end());
  });
}

// Numbers are accepted as well as strings: 12 gives "12". A missing key, null, bool, list or
// object gives "", which callers treat as an empty field.
std::string textOf(const json& row, const char* key) {
  if (!row.is_object()) return "";
  auto it = row.find(key);
  if (it == row.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return "";
}

// The first element of a list column (an object), or null.
json firstOf(const json& row, const char* key) {
  // Each shape that does not fit yields a null json. textOf() reads that as empty fields, so
  // showSide() hides that side.
  if (!row.is_object()) return json();
  auto it = row.find(key);
  if (it == row.end() || !it->is_array() || it->empty() || !(*it)[0].is_object()) return json();
  return (*it)[0];
}

// Accepts a text only if a number fills it apart from surrounding spaces: " 12.5 " gives 12.5,
// while "12px" fails because parsing stops at 'p'. `out` is untouched on failure.
bool parseNumber(const std::string& s, float& out) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  const std::string t = s.substr(b, s.find_last_not_of(' ') - b + 1);
  // strtod sets errno on a range error but does not clear it, so a stale value would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The finite check is needed because strtod also accepts "inf" and "nan".
  if (end == t.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

const tw::Color4B kTextColour{48, 48, 48, 255};

}  // namespace

// Splits at the first comma: "120, 45" gives (120, 45), while "1,2,3" fails because "2,3" is not
// one number.
std::optional<tw::Vec2> parsePagePosition(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  tw::Vec2 p;
  if (!parseNumber(text.substr(0, comma), p.x) || !parseNumber(text.substr(comma + 1), p.y)) return std::nullopt;
  return p;
}

// ---- DialoguePages

std::shared_ptr<DialoguePages> DialoguePages::show(tw::Node* parent, const json& table, std::function<void()> onDone,
                                                   std::function<void()> onClosed) {
  if (!parent) return nullptr;
  auto d = std::make_shared<DialoguePages>();
  d->pages = table.is_object() ? table : json::object();
  // The row count doubles as the last page number in advance(), so the keys must run from "1"
  // without gaps.
  d->pageCount = static_cast<int>(d->pages.size());
  d->onDone_ = std::move(onDone);
  d->onClosed_ = std::move(onClosed);
  d->layout = tw::ui::loadLayout(kLayout);
  if (!d->layout) d->layout = tw::ui::Layout::create();
  tw::Node* root = d->layout.get();
  using tw::ui::ImageView;
  using tw::ui::require;
  d->Image_background = require<ImageView>(root, "Image_background");
  d->Image_npc_background = require<ImageView>(root, "Image_npc_background");
  d->Image_left_npc = require<ImageView>(root, "Image_left_npc");
  d->Image_right_npc = require<ImageView>(root, "Image_right_npc");
  d->Panel_left_dialogue = require(root, "Panel_left_dialogue");
  d->Panel_right_dialogue = require(root, "Panel_right_dialogue");
  d->Panel_aside_dialogue = require(root, "Panel_aside_dialogue");
  d->Panel_touch = require(root, "Panel_touch");
  // The bubbles share the name "Image_background" with the page's backdrop, so each is looked up
  // from its own panel rather than from the root.
  d->leftBubble = require<ImageView>(d->Panel_left_dialogue, "Image_background");
  d->rightBubble = require<ImageView>(d->Panel_right_dialogue, "Image_background");
  d->asideBubble = require<ImageView>(d->Panel_aside_dialogue, "Image_background");
  d->leftText = require<tw::ui::Text>(d->Panel_left_dialogue, "Label_text");
  d->rightText = require<tw::ui::Text>(d->Panel_right_dialogue, "Label_text");
  d->asideText = require<tw::ui::Text>(d->Panel_aside_dialogue, "Label_text");
  for (tw::ui::Text* t : {d->leftText, d->rightText, d->asideText}) {
    t->setTextColor(kTextColour);
    t->setOpacity(255);
  }

  d->showPage(1);
  // The viewer owns the layout and the layout owns this listener; a shared pointer here would make
  // a cycle that keeps both alive.
  std::weak_ptr<DialoguePages> weak = d;
  d->Panel_touch->setTouchEnabled(true);
  d->Panel_touch->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t != tw::ui::TouchEventType::Ended) return;
    if (auto self = weak.lock()) self->advance();
  });
  // A raw pointer is enough because the handler uses only the address, and the destructor
  // unregisters it.
  const DialoguePages* self = d.get();
  d->layout->registerEventHandler([self](tw::NodeEvent e) {
    if (e == tw::NodeEvent::Cleanup) forgetLater(self);
  });
  live<DialoguePages>().push_back(d);
  parent->addChild(d->layout, kZOrder);
  return d;
}

DialoguePages::~DialoguePages() {
  // The layout can outlive the viewer through its parent or a posted hold, so the handler carrying
  // the raw pointer must go first.
  if (layout) layout->unregisterEventHandler();
}

// The aside passes a null portrait. Image and speech are handled apart, so a side may show either
// alone. A position that does not parse leaves the widget where an earlier page put it.
void DialoguePages::showSide(const json& attributes, tw::ui::ImageView* portrait, tw::ui::Widget* panel,
                             tw::ui::Text* text) {
  if (portrait) {
    const std::string image = textOf(attributes, "image");
    if (!image.empty()) {
      portrait->loadTexture(image);
      if (auto p = parsePagePosition(textOf(attributes, "NPCPosition"))) portrait->setPosition(*p);
      portrait->setVisible(true);
    } else {
      portrait->setVisible(false);
    }
  }
  const std::string speech = textOf(attributes, "dialogue");
  if (!speech.empty()) {
    text->setString(speech);
    if (auto p = parsePagePosition(textOf(attributes, "dialoguePosition"))) panel->setPosition(*p);
    panel->setVisible(true);
  } else {
    panel->setVisible(false);
  }
}

void DialoguePages::showPage(int n) {
  // A missing or non-object row returns before anything is touched. A valid row redraws all three
  // sides, so one holding only a background hides both portraits and all speech panels.
  auto it = pages.find(std::to_string(n));
  if (it == pages.end() || !it->is_object()) return;
  const json& row = *it;
  const std::string background = textOf(row, "background");
  if (!background.empty()) Image_background->loadTexture(background);
  showSide(firstOf(row, "leftNPCAttributes"), Image_left_npc, Panel_left_dialogue, leftText);
  showSide(firstOf(row, "rightNPCAttributes"), Image_right_npc, Panel_right_dialogue, rightText);
  showSide(firstOf(row, "asideAttributes"), nullptr, Panel_aside_dialogue, asideText);
}

void DialoguePages::advance() {
  if (finished_) return;
  // With two pages, the first tap makes page 2 and shows it; the second makes it 3, which is past
  // pageCount, and ends the viewer.
  ++page;
  if (page <= pageCount) {
    showPage(page);
    return;
  }
  // Set before the callbacks so that a call to advance() from inside onDone_ returns at the guard
  // above.
  finished_ = true;
  auto keep = shared_from_this();
  if (onDone_) {
    auto cb = onDone_;
    cb();
  }
  if (layout) {
    // The touch panel's callback is running: the layout leaves its parent now and dies later.
    auto hold = layout;
    layout->removeFromParent();
    // The empty callback exists only to own the layout until the posted call has run.
    tw::Director::getInstance()->post([hold] {});
  }
  forgetLater(this);
  if (onClosed_) {
    auto cb = onClosed_;
    cb();
  }
}

// ---- StoryPages

std::shared_ptr<StoryPages> StoryPages::show(tw::Node* parent, std::vector<std::string> list,
                                             std::function<void()> onDone, std::function<void()> onClosed) {
  if (!parent) return nullptr;
  if (list.empty()) {
    // Nothing to tap away: the viewer ends at once instead of waiting for a tap that can never come.
    if (onDone) onDone();
    if (onClosed) onClosed();
    return nullptr;
  }
  auto s = std::make_shared<StoryPages>();
  s->paths = std::move(list);
  // Not owned: released() adds each following picture to this node, so it must still exist then.
  s->parent_ = parent;
  s->onDone_ = std::move(onDone);
  s->onClosed_ = std::move(onClosed);
  const tw::Size win = tw::Director::getInstance()->getVisibleSize();

  // Needs the viewer to be held by a shared_ptr already, as makePicture() takes a weak pointer to
  // it. This first picture accepts taps at once; later ones wait for their slide.
  s->picture_ = s->makePicture(1);
  s->picture_->setPosition(win.width / 2, win.height / 2);
  parent->addChild(s->picture_, kZOrder);

  s->hint_ = tw::Label::create(kHint, uikit::fontOrDefault("ui/fonts/jiancuyuan.ttf"), 26);
  s->hint_->setPosition(win.width / 2, 60);
  s->hint_->runAction(
      tw::RepeatForever::create(tw::Sequence::create(tw::FadeOut::create(1.f), tw::FadeIn::create(1.f))));
  parent->addChild(s->hint_, kHintZOrder);

  const StoryPages* self = s.get();
  // Watched on the hint rather than on a picture, because pictures are replaced while the hint
  // stays until the end.
  s->hint_->registerEventHandler([self](tw::NodeEvent e) {
    if (e == tw::NodeEvent::Cleanup) forgetLater(self);
  });
  live<StoryPages>().push_back(s);
  return s;
}

StoryPages::~StoryPages() {
  if (hint_) hint_->unregisterEventHandler();
}

std::shared_ptr<tw::ui::ImageView> StoryPages::makePicture(int number) {
  // Numbers start at 1 and list indexes at 0, so picture 1 loads paths[0].
  auto img = tw::ui::ImageView::create(paths[static_cast<std::size_t>(number - 1)]);
  img->setTag(number);
  img->setTouchEnabled(true);
  std::weak_ptr<StoryPages> weak = weak_from_this();
  // The listener belongs to this picture, so a plain pointer serves and avoids the picture owning
  // itself.
  tw::ui::ImageView* raw = img.get();
  img->addTouchEventListener([weak, raw, number](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(kClickSound);
    else if (t == tw::ui::TouchEventType::Ended) self->released(raw, number);
  });
  return img;
}

void StoryPages::released(tw::ui::ImageView* pic, int number) {
  if (finished_ || !pic) return;
  // Turned off first so that a second tap on the same picture cannot start another slide or end
  // the viewer twice.
  pic->setTouchEnabled(false);
  auto keep = shared_from_this();
  // With three pictures, releases on 1 and 2 bring in the next one, and the release on 3 ends the
  // viewer.
  if (number >= static_cast<int>(paths.size())) {
    finished_ = true;
    if (onDone_) {
      auto cb = onDone_;
      cb();
    }
    // The picture's own callback is running: its node leaves now and dies later.
    std::shared_ptr<tw::Node> holdPicture = pic->shared_from_this();
    std::shared_ptr<tw::Node> holdHint = hint_;
    pic->removeFromParent();
    if (hint_) {
      // Unregistered before the removal, so the cleanup event does not queue a second removal; the
      // direct call below does that job.
      hint_->unregisterEventHandler();
      hint_->removeFromParent();
    }
    tw::Director::getInstance()->post([holdPicture, holdHint] {});
    forgetLater(this);
    if (onClosed_) {
      auto cb = onClosed_;
      cb();
    }
    return;
  }
  const tw::Size win = tw::Director::getInstance()->getVisibleSize();
  pic->runAction(tw::Sequence::create(tw::MoveBy::create(kSlideSeconds, tw::Vec2{-win.width, 0}),
                                      tw::RemoveSelf::create()));
  auto next = makePicture(number + 1);
  // Starts one screen width right of centre: on a width of 800 it goes from x = 1200 to 400 while
  // the old picture moves from 400 to -400.
  next->setPosition(win.width * 1.5f, win.height / 2);
  if (parent_) parent_->addChild(next, kZOrder);
  current = number + 1;
  picture_ = next;
  tw::ui::ImageView* raw = next.get();
  // makePicture() enables touch, so it is switched off here until the slide and the settle delay
  // are over, 0.5 s + 0.5 s. The action runs on the picture itself, which keeps `raw` valid in the
  // callback.
  next->setTouchEnabled(false);
  next->runAction(tw::Sequence::create(tw::MoveBy::create(kSlideSeconds, tw::Vec2{-win.width, 0}),
                                       tw::DelayTime::create(kSettleSeconds),
                                       tw::CallFunc::create([raw] { raw->setTouchEnabled(true); })));
}
