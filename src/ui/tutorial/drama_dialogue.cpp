/*
 * Plays queued story lines, one step for each call of nextDialogue(). That method takes a line,
 * puts up an empty label and passes the line to showPortraits(), which moves the speakers and then
 * has startText() type the text, at once or after the slide. A tap during typing ends the typing,
 * and a later tap asks for the next line. The object is not a node itself: it owns the layout the
 * caller attaches, and a static list holds it from the first nextDialogue() until the queue runs
 * out or the layout is cleaned up.
 */
#include "ui/tutorial/drama_dialogue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/render/clipping_node.h"
#include "platform/render/draw_node.h"
#include "platform/render/sprite.h"
#include "platform/richtext/rich_label.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

namespace {

constexpr const char* kLayout = "ui/tutorial_talk.json";
constexpr const char* kNone = "ui/common/none.png";
constexpr const char* kFont = "ui/fonts/cusong.ttf";
constexpr float kSlide = 0.4f, kSlideDistance = 50, kTypingRate = 28;

// The order is fixed by the picture files: index + 1 is the number in npcPath(), so "铁匠钢锤" at
// index 1 uses npc_2.png. A name added here goes at the end, and the bound of 16 in npcNumber()
// must grow with it.
const char* const kSpeakers[] = {"村长阿斑图", "铁匠钢锤", "制甲师库奇", "道具娘奈奈", "神秘商人", "行商婆婆",
                                 "路人甲",     "德鲁克",   "莫莫",       "哥顿",       "玫露露",   "隼",
                                 "武藏",       "夜莺",     "阿呆",       "崩鹿"};

// Dialogues on screen are kept alive here until they end or their layout is cleaned up.
std::vector<std::shared_ptr<DramaDialogue>>& live() {
  static std::vector<std::shared_ptr<DramaDialogue>> v;
  return v;
}
void forget(const DramaDialogue* d) {
  auto& v = live();
  v.erase(std::remove_if(v.begin(), v.end(), [d](const auto& p) { return p.get() == d; }), v.end());
}


std::string npcPath(int n) { return "ui/tutorial/npc_" + std::to_string(n) + ".png"; }

}  // namespace

int DramaDialogue::npcNumber(const std::string& name) {
  for (int i = 0; i < 16; ++i)
    if (name == kSpeakers[i]) return i + 1;
  std::printf("这个名字没有对应的NPC【%s】\n", name.c_str());
  return 0;
}

int DramaDialogue::emojiNumber(const std::string& word) {
  if (word == "惊") return 1;
  if (word == "喊") return 2;
  if (word == "问") return 3;
  if (word == "唱") return 4;
  return 0;
}

std::shared_ptr<DramaDialogue> DramaDialogue::create() { return std::make_shared<DramaDialogue>(); }

DramaDialogue::DramaDialogue() {
  layout = tw::ui::loadLayout(kLayout);
  if (!layout) layout = tw::ui::Layout::create();
  tw::Node* root = layout.get();
  using tw::ui::ImageView;
  leftNpc1 = tw::ui::require<ImageView>(root, "ttl_img_npc_left_1");
  leftNpc2 = tw::ui::require<ImageView>(root, "ttl_img_npc_left_2");
  rightNpc1 = tw::ui::require<ImageView>(root, "ttl_img_npc_right_1");
  rightNpc2 = tw::ui::require<ImageView>(root, "ttl_img_npc_right_2");
  leftNameImg = tw::ui::require<ImageView>(root, "ttl_img_name_left");
  rightNameImg = tw::ui::require<ImageView>(root, "ttl_img_name_right");
  leftName = tw::ui::require<tw::ui::Text>(leftNameImg, "ttl_lbl_name");
  rightName = tw::ui::require<tw::ui::Text>(rightNameImg, "ttl_lbl_name");
  leftEmoji = tw::ui::require<ImageView>(root, "ttl_img_emoji_left");
  rightEmoji = tw::ui::require<ImageView>(root, "ttl_img_emoji_right");
  dialogueBg = tw::ui::require<ImageView>(root, "ttl_img_talk_bg");
  btn = tw::ui::require<tw::ui::Widget>(root, "ttl_btn");
  hinter = tw::ui::require<ImageView>(root, "ttl_img_hinter");

  // Nobody is on stage before the first line: portraits and plates wait invisible.
  for (tw::Node* n : std::initializer_list<tw::Node*>{leftNpc1, leftNpc2, rightNpc1, rightNpc2, leftNameImg,
                                                      rightNameImg}) {
    // Cascading makes the name text, a child of its plate, fade together with the plate.
    n->setCascadeOpacityEnabled(true);
    n->setOpacity(0);
    // The resting places are recorded before anything moves; showPortraits() starts each slide
    // from them.
    basePos_.emplace_back(n, n->getPosition());
  }
  hinter->setVisible(false);
  // A jump with no offset bobs the hinter in place. It runs for good, so the other methods only
  // switch visibility.
  hinter->runAction(tw::RepeatForever::create(tw::JumpBy::create(0.3f, {0, 0}, 5, 1)));

  btn->setTouchEnabled(true);
  btn->addTouchEventListener([this](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) onTap();
  });
  layout->registerEventHandler([this](tw::NodeEvent e) {
    if (e != tw::NodeEvent::Cleanup) return;
    const DramaDialogue* self = this;
    // Removal waits for the director because dropping the last reference here would run the
    // destructor, which unregisters the handler still being executed. The pointer is only compared
    // in forget(), not dereferenced.
    tw::Director::getInstance()->post([self] { forget(self); });
  });
}

// The layout is shared and can outlive this object, and both handlers capture a raw this, so they
// are detached here.
DramaDialogue::~DramaDialogue() {
  if (layout) {
    layout->unregisterEventHandler();
    if (btn) btn->addTouchEventListener(nullptr);
  }
}

// Looked up by name each time, since nextDialogue() replaces the label for every line.
tw::RichLabel* DramaDialogue::textLabel() const {
  return dialogueBg ? dialogueBg->getChildByName<tw::RichLabel>("dialogue") : nullptr;
}

void DramaDialogue::addDialogueText(const std::string& side, const std::string& npc1, const std::string& npc2,
                                    const std::string& text, const std::string& emoji, const std::string& voice) {
  Line l;
  l.side = side;
  // Empty names become absent values, because showPortraits() compares them with the names on
  // stage and looks up a picture for each one present.
  if (!npc1.empty()) l.npc1 = npc1;
  if (!npc2.empty()) l.npc2 = npc2;
  if (!emoji.empty()) l.emoji = emoji;
  if (!voice.empty()) l.voice = voice;
  l.text = text;
  dialogues.push_back(std::move(l));
}

void DramaDialogue::setEndCallBack(std::function<void(std::any)> cb, std::any value) {
  callback = std::move(cb);
  node = std::move(value);
}

void DramaDialogue::lightNpc(tw::Node* npc) {
  if (npc) npc->setColor(tw::Color3B{255, 255, 255});
}
void DramaDialogue::grayNpc(tw::Node* npc) {
  if (npc) npc->setColor(tw::Color3B{130, 130, 130});
}

void DramaDialogue::onTap() {
  if (!tapsEnabled_) return;
  tw::RichLabel* label = textLabel();
  if (!label) return;  // no line shown yet
  // The line is still being typed: this tap only ends the typing, and the next one moves on.
  if (label->getPendingCount() > 0) {
    label->stopTyping();
    hinter->setVisible(true);
    return;
  }
  nextDialogue();
}

void DramaDialogue::nextDialogue() {
  // forget() below may release the list's reference; this one keeps the object, its callback and
  // its node valid until the method returns. It needs an object owned by a shared_ptr, as create()
  // makes it.
  auto keep = shared_from_this();
  if (!shown_) {
    shown_ = true;
    live().push_back(keep);
  }
  tapsEnabled_ = false;
  dialogueBg->stopAllActions();
  // Stops the sequence showPortraits() tagged with this number, so a line skipped during its slide
  // cannot later change the portraits or type over the new line.
  layout->stopActionByTag(0x7a1c);
  dialogueBg->removeChildByName("dialogue");
  hinter->setVisible(false);

  if (dialogues.empty()) {
    layout->removeFromParent();
    forget(this);
    if (callback) {
      // A copy, so the callback may call setEndCallBack() without destroying the function being
      // run.
      auto cb = callback;
      cb(node);
    }
    return;
  }
  leftEmoji->loadTexture(kNone);
  rightEmoji->loadTexture(kNone);
  // Copied, since pop_front() destroys the queue's element.
  const Line line = dialogues.front();
  dialogues.pop_front();
  tw::RichLabel::Options o;
  o.charSpacing = 0;
  o.fontSize = 24;
  o.lineSpacing = 1;
  o.maxWidth = 550;
  o.fontColor = tw::Color3B{0, 0, 0};
  o.fontName = kFont;
  auto label = tw::RichLabel::create(o);
  label->setAnchorPoint({0, 1});
  label->setPosition(70, 160);
  dialogueBg->addChild(label, 0, std::string("dialogue"));
  showPortraits(line);
}

// Picks one of three courses for the line's side. The same speakers stay put and the text starts
// at once; on an empty side they slide in and the text starts after 0.4 s; otherwise the old ones
// slide out and the new ones in, with the text after 0.8 s.
void DramaDialogue::showPortraits(const Line& line) {
  const bool left = line.side == "left";
  tw::ui::ImageView* p1 = left ? leftNpc1 : rightNpc1;
  tw::ui::ImageView* p2 = left ? leftNpc2 : rightNpc2;
  tw::ui::ImageView* plate = left ? leftNameImg : rightNameImg;
  tw::ui::Text* plateText = left ? leftName : rightName;
  std::optional<std::string>& name1 = left ? leftNpcName1 : rightNpcName1;
  std::optional<std::string>& name2 = left ? leftNpcName2 : rightNpcName2;

  // When the side changes, the portraits occupied on the old side turn grey. The initial "none"
  // matches neither side, so the first line greys nobody.
  if (line.side != curActiveSide && (curActiveSide == "left" || curActiveSide == "right")) {
    const bool wasLeft = curActiveSide == "left";
    if (wasLeft ? leftNpcName1.has_value() : rightNpcName1.has_value()) grayNpc(wasLeft ? leftNpc1 : rightNpc1);
    if (wasLeft ? leftNpcName2.has_value() : rightNpcName2.has_value()) grayNpc(wasLeft ? leftNpc2 : rightNpc2);
  }

  float swapDelay = 0, textDelay = 0;
  const float towardCentre = left ? kSlideDistance : -kSlideDistance;
  // Both flags describe the stage before this line, so they must be taken before name1 and name2
  // are overwritten below.
  const bool same = name1 == line.npc1 && name2 == line.npc2;
  const bool empty = !name1 && !name2;
  if (!same) {
    for (tw::Node* n : std::initializer_list<tw::Node*>{p1, p2, plate}) {
      // Slides start from the resting place, not the current one, so an interrupted slide leaves
      // no lasting shift. With a left base x of 100, an entry runs from 50 to 100, and a change
      // from 100 to 50 and back to 100.
      auto it = std::find_if(basePos_.begin(), basePos_.end(), [n](const auto& bp) { return bp.first == n; });
      const tw::Vec2 base = it == basePos_.end() ? n->getPosition() : it->second;
      n->stopAllActions();
      auto slideIn = tw::Spawn::create(tw::MoveBy::create(kSlide, {towardCentre, 0}), tw::FadeIn::create(kSlide));
      if (empty) {
        n->setPosition(base - tw::Vec2{towardCentre, 0});
        n->setOpacity(0);
        n->runAction(slideIn);
      } else {
        n->setPosition(base);
        n->runAction(tw::Sequence::create(
            tw::Spawn::create(tw::MoveBy::create(kSlide, {-towardCentre, 0}), tw::FadeOut::create(kSlide)), slideIn));
      }
    }
    if (empty) {
      textDelay = kSlide;
    } else {
      swapDelay = kSlide;
      textDelay = kSlide;
    }
  }
  name1 = line.npc1;
  name2 = line.npc2;
  curActiveSide = line.side;

  std::weak_ptr<DramaDialogue> weak = weak_from_this();
  // In a change of speakers this runs between sliding out and sliding in, while the portraits are
  // faded out. The line is captured by value because the caller's copy is gone by then.
  auto swap = [weak, line, p1, p2, plate, plateText] {
    auto self = weak.lock();
    if (!self) return;
    auto fill = [](tw::ui::ImageView* p, const std::optional<std::string>& name) {
      if (name) {
        p->loadTexture(npcPath(npcNumber(*name)));
        lightNpc(p);
      } else {
        p->loadTexture(kNone);
      }
    };
    fill(p1, line.npc1);
    fill(p2, line.npc2);
    // "村长阿斑图" with "莫莫" gives "村长阿斑图和莫莫" in size 22; a single name gets 24.
    std::string title = line.npc1.value_or("");
    if (line.npc1 && line.npc2) title += "和" + *line.npc2;
    else if (!line.npc1 && line.npc2) title = *line.npc2;
    plateText->removeAllChildren();
    plateText->setFontName(kFont);
    plateText->setFontSize(title.find("和") != std::string::npos ? 22 : 24);
    plateText->setString(title);
    plateText->enableOutline(tw::Color4B{0, 0, 0, 255}, 1);
    (void)plate;
    self->dialogueBg->loadTexture("ui/tutorial/talk_bg_" + line.side + ".png");
  };
  auto text = [weak, line] {
    if (auto self = weak.lock()) self->startText(line);
  };
  // The swap is needed even for unchanged speakers: if the other side spoke in between, they are
  // grey and fill() lights them again.
  if (swapDelay == 0 && textDelay == 0) {
    swap();
    text();
    return;
  }
  std::vector<tw::ActionPtr> steps;
  if (swapDelay > 0) steps.push_back(tw::DelayTime::create(swapDelay));
  steps.push_back(tw::CallFunc::create(swap));
  steps.push_back(tw::DelayTime::create(textDelay));
  steps.push_back(tw::CallFunc::create(text));
  auto seq = tw::Sequence::create(steps);
  seq->setTag(0x7a1c);
  layout->runAction(seq);
}

void DramaDialogue::startText(const Line& line) {
  tw::RichLabel* label = textLabel();
  if (!label) return;
  label->setString(line.text);
  tw::ui::ImageView* h = hinter;
  label->startTyping(kTypingRate, [h](size_t, size_t remaining) {
    if (remaining == 0) h->setVisible(true);
  });
  // Taps stay off until here; during the slide a tap would meet a label that has no text yet and
  // could skip the line.
  tapsEnabled_ = true;
  if (line.voice) uikit::playSound("sound/tutorial/" + *line.voice + ".wav");
  if (line.emoji) {
    tw::ui::ImageView* e = line.side == "left" ? leftEmoji : rightEmoji;
    e->loadTexture("ui/tutorial/emoji_" + std::to_string(emojiNumber(*line.emoji)) + ".png");
    e->runAction(tw::Sequence::create(tw::ScaleTo::create(0.2f, 1.2f), tw::ScaleTo::create(0.2f, 1.f)));
  }
}

void DramaDialogue::addColorLayer(tw::Node* w, std::optional<float> a, std::optional<float> x, std::optional<float> y,
                                  std::optional<float> width, std::optional<float> height) {
  if (w) {
    const tw::Vec2 o = w->convertToWorldSpace({0, 0});
    const tw::Size s = w->getContentSize();
    // A given widget overrides the position and size arguments.
    x = o.x;
    y = o.y;
    width = s.width;
    height = s.height;
    widget = w;
  }
  const bool havePos = x && y, haveSize = width && height;
  rectWidth = haveSize ? *width : 0;
  rectHeight = haveSize ? *height : 0;
  // rectPosX and rectPosY are the centre of the hole: x 100 and width 40 give 120, hence xMin 100
  // and xMax 140.
  rectPosX = havePos ? *x + rectWidth / 2 : 0;
  rectPosY = havePos ? *y + rectHeight / 2 : 0;
  xMin = rectPosX - rectWidth / 2;
  xMax = rectPosX + rectWidth / 2;
  yMin = rectPosY - rectHeight / 2;
  yMax = rectPosY + rectHeight / 2;
  alpha = a.value_or(150);
  // Clamped before the cast, since converting a float outside the range of uint8_t is undefined;
  // 300 becomes 255.
  const uint8_t opacity = static_cast<uint8_t>(std::clamp(alpha, 0.f, 255.f));

  auto stencil = tw::DrawNode::create();
  if (rectWidth > 0 && rectHeight > 0) stencil->drawSolidRect({xMin, yMin}, {xMax, yMax}, tw::Color4F{1, 1, 1, 1});
  clippingNode = tw::ClippingNode::create(stencil);
  // Inverted, so the black layer shows everywhere except over the stencil. Without a rectangle the
  // stencil stays empty and the whole screen darkens.
  clippingNode->setInverted(true);
  clippingNode->setAlphaThreshold(0.5f);
  const tw::Size win = tw::Director::getInstance()->getWinSize();
  clippingNode->addChild(tw::ColorLayer::create(tw::Color4B{0, 0, 0, opacity}, win.width, win.height));
  layout->addChild(clippingNode);
  if (rectWidth > 0 && rectHeight > 0) {
    auto shade = tw::Sprite::create("common/mask_shade.png");
    const tw::Size s = shade->getContentSize();
    shade->setAnchorPoint({0, 0});
    // Stretches the picture to the hole: 40 units over a 100 wide picture is a scale of 0.4. The
    // check avoids dividing by zero for a picture without size.
    if (s.width > 0 && s.height > 0) shade->setScale(rectWidth / s.width, rectHeight / s.height);
    shade->setPosition(xMin, yMin);
    layout->addChild(shade);
  }
}

void DramaDialogue::npcJump(const std::string& side) {
  const bool left = side == "left";
  // Both portraits of the side hop, whether or not they are occupied; any side other than "left"
  // counts as right.
  for (tw::Node* n : {left ? leftNpc1 : rightNpc1, left ? leftNpc2 : rightNpc2})
    n->runAction(tw::JumpBy::create(0.1f, {0, 0}, 30, 1));
}

// An empty path adds nothing, and without a position the picture is centred. It stays on the
// layout through later lines, as nextDialogue() does not remove it.
void DramaDialogue::addPhoto(const std::string& path, std::optional<tw::Vec2> position) {
  if (path.empty()) return;
  auto s = tw::Sprite::create(path);
  s->setAnchorPoint({0.5f, 0.5f});
  const tw::Size win = tw::Director::getInstance()->getVisibleSize();
  s->setPosition(position.value_or(tw::Vec2{win.width / 2, win.height / 2}));
  layout->addChild(s);
}
