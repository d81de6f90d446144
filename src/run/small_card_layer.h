// The small node of a card (a loot card lying on the map, a card in a list): its small
// background, icon, name and value. A plain stand-in until the card screens bring their own.
#pragma once

#include <memory>

namespace tw {
class Node;
}
class CardData;

class SmallCardLayer {
 public:
  /// A node of 140 by 190 points anchored at (0, 0); a null card gives the empty frame.
  static std::shared_ptr<tw::Node> create(const CardData* card);
};
