// The pop-up wrapper: a screen hands it a loaded layout; it lays a dimmed full-screen layer
// beneath, pops the content in (optionally after a delay) and, once open, treats a tap that
// no widget of the content takes as the outside tap: the back sound on the press, the
// callback on the release, then (unless told otherwise) it removes itself with the content.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/layout.h"

class PopLayoutEffect : public tw::ui::Layout {
 public:
  /// `content` becomes popLayer; `callBack` runs on every outside tap (before the removal);
  /// `isShowPopEffect` false shows at once (the delay is then ignored); `touchEdgeOff` false
  /// keeps the wrapper open after an outside tap.
  static std::shared_ptr<PopLayoutEffect> create(std::shared_ptr<tw::ui::Widget> content,
                                                 std::function<void()> callBack = {},
                                                 bool isShowPopEffect = true, float delay = 0,
                                                 bool touchEdgeOff = true);
  /// Makes the dim layer take every touch that misses the content again: from then on an
  /// outside tap does nothing.
  void removeTouchEvent();

  tw::ui::Layout* getBgLayer() const { return bgLayer.get(); }
  tw::ui::Widget* getPopLayer() const { return popLayer.get(); }
  /// True once the pop-in has finished (outside taps count from then on).
  bool isOpen() const { return open_; }

 private:
  void onTouch(tw::ui::TouchEventType type);
  void finishPopIn();

  tw::Size visibleSize;
  float delay = 0;
  std::function<void()> callBack;
  bool isShowPopEffect = true;
  bool touchEdgeOff = true;
  bool open_ = false;
  std::shared_ptr<tw::ui::Layout> bgLayer;
  std::shared_ptr<tw::ui::Widget> popLayer;
};
