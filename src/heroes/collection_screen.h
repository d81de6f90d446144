// What the collection screens (the collection book, the hero collection and a hero's affinity
// page) share: the loaded layout as the only child, looked up by name; press-and-release
// controls with an optional press sound; the cell skeletons that replace a portrait image
// (made from the skeleton cache, paused while their cell is out of the scroll view's sight).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "heroes/collection_rules.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_loader.h"

namespace tw {
class SkeletonAnimation;
}
namespace tw::ui {
class ScrollView;
}

class CollectionScreen : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";
  static constexpr const char* kIdle = "z_daiji";

  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  /// The widget `name` under `parent` (the layout root when null); a missing one is reported.
  template <class T = tw::ui::Widget>
  T* widget(const std::string& name, tw::Node* parent = nullptr) const {
    return tw::ui::require<T>(parent ? parent : root_.get(), name);
  }

  /// A looping idle skeleton standing in a cell of a scroll view.
  struct CellSkeleton {
    tw::ui::Widget* cell = nullptr;
    tw::ui::ScrollView* view = nullptr;
    std::shared_ptr<tw::SkeletonAnimation> node;
    bool paused = false;
  };
  const std::vector<CellSkeleton>& cellSkeletons() const { return skeletons_; }
  /// Pauses every cell skeleton whose cell is outside its scroll view's sight (or whose view
  /// is hidden) and resumes the others.
  void refreshSkeletons();

  void onEnter() override;

 protected:
  /// Loads `file` as the only child, hidden until shown.
  void loadScreenLayout(const std::string& file);
  /// Runs fn when a press on `w` is released inside it; `sound` (if any) plays when it begins.
  static void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound = nullptr);
  /// Calls the close action (if any) and removes the screen.
  void closeWith(const std::function<void()>& close);
  /// Replaces `portrait` (same parent, place and depth) by the looping idle animation of the
  /// skeleton "anim/<spine>", made from the skeleton cache. Null (the portrait kept) when the
  /// name is empty or the files are missing.
  static std::shared_ptr<tw::SkeletonAnimation> replacePortrait(tw::ui::Widget* portrait, const std::string& spine);
  /// The same, kept as a cell skeleton of `view`.
  void addCellSkeleton(tw::ui::Widget* cell, tw::ui::ScrollView* view, tw::ui::Widget* portrait,
                       const std::string& spine);
  /// Clones a template (shown) for a cell.
  static std::shared_ptr<tw::ui::Widget> cellFrom(tw::ui::Widget* templ);
  /// The grid of a scroll view from its sample panels for cells of `cellHeight`.
  collection::Grid gridOf(tw::ui::ScrollView* view, float cellHeight, int columns) const;
  /// Sizes the scroll content for n cells (grown when too short) and answers its height.
  static float fitContent(tw::ui::ScrollView* view, const collection::Grid& grid, std::size_t n);
  /// Rows of a table as its dictionary (an empty object when it does not load).
  template <class Conf>
  static json tableRows();

  std::shared_ptr<tw::ui::Widget> root_;
  std::vector<CellSkeleton> skeletons_;
};

#include "data/conf/conf_catalogue.h"

template <class Conf>
nlohmann::json CollectionScreen::tableRows() {
  Conf t;
  if (!t.load()) return json::object();
  auto d = t.dictionary();
  return d && d->is_object() ? *d : json::object();
}
