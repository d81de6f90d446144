// The guide chain's full-screen picture page: shows one picture; the end of any tap, after
// 0.3 s, calls the callback once (with the page) and removes the page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace tw {
class EventListenerTouchOneByOne;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace tw

class GuideShowLayer : public tw::Layer {
 public:
  static constexpr int kZOrder = 200005;
  static constexpr const char* kName = "guidShowLayer";
  static std::shared_ptr<GuideShowLayer> create(std::function<void(GuideShowLayer*)> callback, int nameType,
                                                const std::string& path);

  std::function<void(GuideShowLayer*)> callback;
  std::string path;
  int nameType = 0;
  tw::ui::Widget* pnl = nullptr;
  tw::ui::Widget* img_cat = nullptr;
  std::shared_ptr<tw::Layer> touchLayer;
  std::shared_ptr<tw::Sprite> sprite;
  std::shared_ptr<tw::EventListenerTouchOneByOne> listener;

 private:
  void initData();
  void registerBgLayer();
  bool ended_ = false;
};
