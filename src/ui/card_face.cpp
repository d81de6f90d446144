/*
 * Stacks two faces in one node and turns from front to back with two action sequences started
 * together, each lasting the full duration.
 */
#include "ui/card_face.h"

#include "platform/scene/scene.h"

std::shared_ptr<CardLayer> CardLayer::create(std::shared_ptr<tw::Node> front, std::shared_ptr<tw::Node> back) {
  auto c = std::make_shared<CardLayer>();
  // A null face becomes an empty node, so both members are set once create returns.
  c->front_ = front ? std::move(front) : tw::Node::create();
  c->back_ = back ? std::move(back) : tw::Node::create();
  c->setContentSize(c->front_->getContentSize());
  c->addChild(c->front_);
  c->addChild(c->back_);
  c->back_->setVisible(false);
  return c;
}

void CardLayer::flip(float d) {
  const float half = d / 2;
  front_->runAction(tw::Sequence::create(tw::OrbitCamera::create(half, 1, 0, 0, 90, 0, 0), tw::Hide::create(),
                                         tw::DelayTime::create(half)));
  // The orbit starts at 270 and adds 90, so the back ends face-on at 360.
  back_->runAction(tw::Sequence::create(tw::DelayTime::create(half), tw::Show::create(),
                                        tw::OrbitCamera::create(half, 1, 0, 270, 90, 0, 0)));
}
