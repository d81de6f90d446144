#pragma once
// LoadingBar (an image shown up to a percentage, filling from the left or the right) and
// ProgressTimer (an image revealed as a pie sweep from 12 o'clock, or as a bar growing from
// a midpoint at a change rate).
#include "platform/ui/draw_util.h"
#include "platform/ui/widget.h"

namespace tw::ui {

class LoadingBar : public Widget {
 public:
  enum class Direction { Left, Right };  // Left: fills from the left edge
  static std::shared_ptr<LoadingBar> create(const std::string& image = "", float percent = 0);
  LoadingBar();
  const char* kind() const override { return "LoadingBar"; }

  void loadTexture(const std::string& path);
  const std::string& getTextureFile() const { return image_.path(); }
  /// Clamped to 0..100 (not a number counts as 0).
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  void setScale9Enabled(bool on) { scale9_ = on; }
  void setCapInsets(const CapInsets& c) { insets_ = c; }
  void setContentSize(const Size& s) override;
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;

 private:
  ImageSource image_;
  float percent_ = 0;
  Direction direction_ = Direction::Left;
  bool scale9_ = false, adapt_ = true;
  CapInsets insets_;
};

class ProgressTimer : public Widget {
 public:
  enum class Type { Radial, Bar };
  static std::shared_ptr<ProgressTimer> create(const std::string& image = "");
  ProgressTimer();
  const char* kind() const override { return "ProgressTimer"; }

  void loadTexture(const std::string& path);
  void setType(Type t) { type_ = t; }
  Type getType() const { return type_; }
  void setPercentage(float percent);
  float getPercentage() const { return percent_; }
  /// Radial: the pie's centre; bar: the point the bar grows from (fractions of the box).
  void setMidpoint(Vec2 m);
  Vec2 getMidpoint() const { return mid_; }
  /// Bar: how much each axis grows with the percentage ((1,0): only horizontally).
  void setBarChangeRate(Vec2 r);
  Vec2 getBarChangeRate() const { return rate_; }
  /// Radial: sweep counter-clockwise.
  void setReverseDirection(bool on) { reverse_ = on; }
  bool isReverseDirection() const { return reverse_; }
  void setContentSize(const Size& s) override;
  /// The part of the box a bar shows: [min, max] in fractions.
  void barExtent(Vec2& min, Vec2& max) const;
  void draw(RenderQueue& q, const AffineTransform& world, uint32_t flags) override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;

 private:
  ImageSource image_;
  Type type_ = Type::Radial;
  float percent_ = 0;
  Vec2 mid_{0.5f, 0.5f}, rate_{1, 1};
  bool reverse_ = false, adapt_ = true;
  std::vector<Vertex> meshV_;
  std::vector<uint16_t> meshI_;
};

}  // namespace tw::ui
