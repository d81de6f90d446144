// Two full-screen page viewers shared by the map's tutorial and the hub's dialogues.
//
// DialoguePages: a scripted conversation over "ui/dialogue.json", one page per tap. The pages
// are a table of page number text ("1", "2", ...) to a row with `background`,
// `leftNPCAttributes`, `rightNPCAttributes` (each a list whose first element has `image`,
// `NPCPosition`, `dialogue`, `dialoguePosition`) and `asideAttributes` (first element:
// `dialogue`, `dialoguePosition`). An empty field hides its widget (or keeps the background /
// position); texts are shown as plain text.
//
// StoryPages: full-screen pictures that slide in one after the other, with a blinking hint.
//
// Usage: DialoguePages::show(scene, rows, onDone, onClosed); StoryPages::show(scene, paths,
// onDone, onClosed). `onDone` runs once after the last page has been tapped away, then the
// viewer leaves its parent, then `onClosed` runs (callers clear their busy flags there).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/types.h"

namespace tw {
class Node;
class Label;
namespace ui {
class Widget;
class ImageView;
class Text;
}  // namespace ui
}  // namespace tw

/// "x,y" -> the point; nullopt for an empty text or one that is not two numbers.
std::optional<tw::Vec2> parsePagePosition(const std::string& text);

class DialoguePages : public std::enable_shared_from_this<DialoguePages> {
 public:
  static constexpr int kZOrder = 9999999;
  static constexpr const char* kLayout = "ui/dialogue.json";

  /// Builds the layout, shows page 1 and adds the layout to `parent` at kZOrder. Null when
  /// `parent` is null.
  static std::shared_ptr<DialoguePages> show(tw::Node* parent, const nlohmann::json& pages,
                                             std::function<void()> onDone = {}, std::function<void()> onClosed = {});
  DialoguePages() = default;
  ~DialoguePages();

  /// Shows page `n` over what the previous page left (no-op for a page the table lacks).
  void showPage(int n);
  /// A release on the touch panel: the next page, or the end after the last.
  void advance();
  bool finished() const { return finished_; }

  nlohmann::json pages;
  int page = 1, pageCount = 0;
  std::shared_ptr<tw::ui::Widget> layout;
  tw::ui::ImageView *Image_background = nullptr, *Image_npc_background = nullptr, *Image_left_npc = nullptr,
                    *Image_right_npc = nullptr;
  tw::ui::Widget *Panel_left_dialogue = nullptr, *Panel_right_dialogue = nullptr, *Panel_aside_dialogue = nullptr,
                 *Panel_touch = nullptr;
  tw::ui::ImageView *leftBubble = nullptr, *rightBubble = nullptr, *asideBubble = nullptr;
  tw::ui::Text *leftText = nullptr, *rightText = nullptr, *asideText = nullptr;

 private:
  void showSide(const nlohmann::json& attributes, tw::ui::ImageView* portrait, tw::ui::Widget* panel,
                tw::ui::Text* text);
  std::function<void()> onDone_, onClosed_;
  bool finished_ = false;
};

class StoryPages : public std::enable_shared_from_this<StoryPages> {
 public:
  static constexpr int kZOrder = 9999999, kHintZOrder = 10000000;
  static constexpr float kSlideSeconds = 0.5f, kSettleSeconds = 0.5f;
  static constexpr const char* kHint = "点击屏幕继续";
  static constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";

  /// Shows the first picture and the hint on `parent`. An empty list shows nothing and runs
  /// both callbacks at once. Null when `parent` is null or the list is empty.
  static std::shared_ptr<StoryPages> show(tw::Node* parent, std::vector<std::string> paths,
                                          std::function<void()> onDone = {}, std::function<void()> onClosed = {});
  StoryPages() = default;
  ~StoryPages();

  bool finished() const { return finished_; }
  /// The picture on screen that takes the next tap (numbered from 1), and its node.
  int current = 1;
  tw::ui::ImageView* picture() const { return picture_.get(); }
  tw::Label* hint() const { return hint_.get(); }

  std::vector<std::string> paths;

 private:
  std::shared_ptr<tw::ui::ImageView> makePicture(int number);
  void released(tw::ui::ImageView* picture, int number);
  tw::Node* parent_ = nullptr;
  std::shared_ptr<tw::ui::ImageView> picture_;
  std::shared_ptr<tw::Label> hint_;
  std::function<void()> onDone_, onClosed_;
  bool finished_ = false;
};
