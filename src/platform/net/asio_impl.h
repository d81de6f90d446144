#pragma once
// Internal to tw_net: the Asio context behind IoLoop. Not a public header.
#include <utility>  // before Asio (Boost 1.74 with C++20)

#include <boost/asio/io_context.hpp>

#include "platform/net/io_loop.h"

namespace tw {

struct IoLoop::Impl {
  boost::asio::io_context io;
};

}  // namespace tw
