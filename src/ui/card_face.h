// A two-faced card that turns over: flip(d) turns the front edge-on in d/2, hides it, and
// turns the back in from edge-on to face-on in the second half.
#pragma once

#include <memory>

#include "platform/ui/layout.h"

class CardLayer : public tw::ui::Layout {
 public:
  /// The card shows `front`; its size is the front's size.
  static std::shared_ptr<CardLayer> create(std::shared_ptr<tw::Node> front, std::shared_ptr<tw::Node> back);
  void flip(float duration);
  tw::Node* front() const { return front_.get(); }
  tw::Node* back() const { return back_.get(); }

 private:
  std::shared_ptr<tw::Node> front_, back_;
};
