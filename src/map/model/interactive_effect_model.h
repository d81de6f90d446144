// Stand-in of the model that applies the outcomes of map events; reads nothing of the reply.
#pragma once

class InteractiveEffectModel {
 public:
  InteractiveEffectModel() = default;
};
