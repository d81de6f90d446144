// Convenience header: the scene graph, timers, actions, input and the director.
#pragma once

#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/scene/graphics_backend.h"
#include "platform/scene/node.h"
#include "platform/scene/render_queue.h"
#include "platform/scene/scheduler.h"
