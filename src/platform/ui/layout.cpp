/*
 * Draws a container widget and places its children in a stack or a row. On each visit the
 * placement is refreshed first, then the background is drawn, then the children in two passes with
 * draw between them. With clipping on, the same sequence runs inside a render group, between a
 * command that starts the clip and one that ends it.
 */
#include "platform/ui/layout.h"

#include <limits>

#include "platform/render/render_commands.h"
#include "platform/scene/render_queue.h"

namespace tw::ui {

std::shared_ptr<Layout> Layout::create() { return std::make_shared<Layout>(); }
Layout::Layout() = default;
std::shared_ptr<Widget> Layout::createCloneInstance() const { return Layout::create(); }

void Layout::copySpecialProperties(const Widget& model) {
  Widget::copySpecialProperties(model);
  auto& m = static_cast<const Layout&>(model);
  bgColorOn_ = m.bgColorOn_;
  bgScale9_ = m.bgScale9_;
  clipping_ = m.clipping_;
  bgColor_ = m.bgColor_;
  bgOpacity_ = m.bgOpacity_;
  bgImage_ = m.bgImage_;
  bgInsets_ = m.bgInsets_;
  type_ = m.type_;
}

void Layout::setBackgroundColor(Color3B c) { bgColor_ = c; bgColorOn_ = true; }
void Layout::setBackgroundColorOpacity(uint8_t o) { bgOpacity_ = o; bgColorOn_ = true; }
void Layout::setBackgroundImage(const std::string& path) { bgImage_.setPath(path); }
void Layout::setLayoutType(Type t) { type_ = t; }

// Moves a cursor down from the top, or right from the left edge, and turns each box into a
// position through its anchor. Sizes use the absolute scale, so a mirrored widget takes the same
// room. Vertical example: in a height of 100, a child 20 high with anchor 0.5, top margin 10 and
// bottom margin 5 moves the cursor to 90, gets y = 80, and leaves 65 for the next child.
void placeLinear(const std::vector<Widget*>& children, Size size, bool vertical) {
  float cursor = vertical ? size.height : 0;
  for (Widget* w : children) {
    // A hidden child takes no room, so those after it close up.
    if (!w->isVisible()) continue;
    const Margin& m = w->getLayoutMargin();
    const float cw = w->getContentSize().width * std::abs(w->getScaleX());
    const float ch = w->getContentSize().height * std::abs(w->getScaleY());
    const Vec2 a = w->getAnchorPoint();
    const LinearGravity g = w->getLinearGravity();
    if (vertical) {
      cursor -= m.top;
      const float y = cursor - ch * (1 - a.y);
      // The left edge is the fallback: a gravity meant for the other axis matches neither test
      // below and ends up here.
      float x = m.left + cw * a.x;
      // The margins shift a centred child by their whole difference: width 200, child 50 wide,
      // anchor 0.5, left 10 and right 0 give 75 + 25 + 10 = 110.
      if (g == LinearGravity::CenterHorizontal) x = (size.width - cw) / 2 + cw * a.x + m.left - m.right;
      if (g == LinearGravity::Right) x = size.width - m.right - cw * (1 - a.x);
      w->setPosition(x, y);
      cursor -= ch + m.bottom;
    } else {
      cursor += m.left;
      const float x = cursor + cw * a.x;
      float y = size.height - m.top - ch * (1 - a.y);
      if (g == LinearGravity::CenterVertical) y = (size.height - ch) / 2 + ch * a.y + m.bottom - m.top;
      if (g == LinearGravity::Bottom) y = m.bottom + ch * a.y;
      w->setPosition(x, y);
      cursor += cw + m.right;
    }
  }
}

void Layout::doLayout() {
  if (type_ == Type::Absolute) return;
  placeLinear(layoutChildren(), getContentSize(), type_ == Type::Vertical);
}

void Layout::updateLayout() {
  if (type_ != Type::Absolute) doLayout();
}

void Layout::drawBackground(RenderQueue& q, const AffineTransform& world) {
  const float z = getGlobalZOrder();
  const uint8_t op = getDisplayedOpacity();
  const Color3B col = getDisplayedColor();
  if (bgColorOn_) {
    drawRect(q, z, world, getContentSize(),
             multiply(Color4B{bgColor_, bgOpacity_}, col, op));
  }
  if (!bgImage_.empty()) {
    Paint p;
    p.color = Color4B{col, op};
    if (bgScale9_) drawNineSlice(q, z, world, bgImage_, getContentSize(), bgInsets_, p);
    else drawImage(q, z, world, bgImage_, getContentSize(), p);
  }
}

void Layout::visitContent(RenderQueue& q, const AffineTransform& world, uint32_t flags) {
  visitChildren(q, world, flags, true);
  draw(q, world, flags);
  visitChildren(q, world, flags, false);
}

void Layout::visit(RenderQueue& q, const AffineTransform& parentWorld, uint32_t parentFlags) {
  if (!isVisible()) return;
  // Placed before the children are visited, so a size or margin changed since the last frame
  // already counts in this one.
  updateLayout();
  uint32_t flags = 0;
  const AffineTransform world = computeWorld(parentWorld, parentFlags, flags);
  if (!clipping_) {
    drawBackground(q, world);
    visitContent(q, world, flags);
    return;
  }
  // Clipped: a group holding the stencil of the box, then everything inside it.
  constexpr float kFirst = -std::numeric_limits<float>::max();
  // The two ends of the float range keep the clip's start and end outside whatever global z the
  // content uses.
  constexpr float kLast = std::numeric_limits<float>::max();
  const Rect box = worldBox(world, getContentSize().width, getContentSize().height);
  const Rect screen = q.cullRect();
  // This exit must stay above pushGroup: from there on, the group and the cull rectangle have to
  // be put back.
  if (!box.intersectsRect(screen)) return;
  // An unrotated box clips with the scissor rectangle, a turned one with the stencil.
  const bool axisAligned = world.b == 0 && world.c == 0;
  q.pushGroup(getGlobalZOrder());
  if (axisAligned) {
    q.emplace<ScissorCommand>(kFirst, box);
  } else {
    q.emplace<ClipCommand>(kFirst, ClipCommand::Step::Begin);
    // Begin, the filled box and Content share one z, so the order in which they are added is what
    // sets them in sequence.
    drawRect(q, kFirst, world, getContentSize(), Color4B{255, 255, 255, 255});
    q.emplace<ClipCommand>(kFirst, ClipCommand::Step::Content);
  }
  // Only what lies inside the box can show: cull against it.
  const float x0 = std::max(box.getMinX(), screen.getMinX()), y0 = std::max(box.getMinY(), screen.getMinY());
  const float x1 = std::min(box.getMaxX(), screen.getMaxX()), y1 = std::min(box.getMaxY(), screen.getMaxY());
  // Nested clips narrow each other: a box from x 50 to 300 under a cull rectangle from 0 to 100
  // leaves 50 to 100. The widths are kept from going below 0.
  q.setCullRect(Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)});
  drawBackground(q, world);
  visitContent(q, world, flags);
  // Widgets visited after this one are culled against the outer rectangle again.
  q.setCullRect(screen);
  if (axisAligned) q.emplace<ScissorCommand>(kLast);
  else q.emplace<ClipCommand>(kLast, ClipCommand::Step::End);
  q.popGroup();
}

}  // namespace tw::ui
