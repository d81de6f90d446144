#include "platform/base/error.h"

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/log.h"

namespace tw {

namespace {

struct Frame {
  const char* kind;
  char name[48];
};

// The boundary runs on the main thread; other threads get a stack of their own.
thread_local std::vector<Frame> tStack;
// The trace as it was where an exception left the innermost frame; the catching boundary
// reports it (its own frames are already gone by then).
thread_local std::string tPendingTrace;
thread_local bool tHasPending = false;

ErrorHandler& handlerSlot() {
  static ErrorHandler h;
  return h;
}
std::atomic<unsigned long> gErrors{0};
thread_local bool tInHandler = false;

void defaultHandler(const std::string& message, const std::string& traceback) {
  log(std::string(40, '-'));
  log("error: " + message);
  log(traceback);
  log(std::string(40, '-'));
}

std::string nativeBacktrace() {
  void* frames[32];
  int n = backtrace(frames, 32);
  std::string out;
  char** syms = backtrace_symbols(frames, n);
  if (!syms) return out;
  for (int i = 0; i < n; ++i) {
    out += "  ";
    out += syms[i];
    out += '\n';
  }
  std::free(syms);
  return out;
}

}  // namespace

ContextScope::ContextScope(const char* kind, std::string_view name) : uncaught_(std::uncaught_exceptions()) {
  tHasPending = false;  // a new frame: any recorded trace belongs to an exception handled elsewhere
  Frame f;
  f.kind = kind ? kind : "";
  size_t n = name.size() < sizeof f.name - 1 ? name.size() : sizeof f.name - 1;
  if (n) std::memcpy(f.name, name.data(), n);
  f.name[n] = 0;
  tStack.push_back(f);
}

ContextScope::~ContextScope() {
  if (std::uncaught_exceptions() > uncaught_ && !tHasPending) {
    tPendingTrace = contextTrace();
    tHasPending = true;
  }
  if (!tStack.empty()) tStack.pop_back();
}

std::string contextTrace() {
  std::string out;
  for (const Frame& f : tStack) {
    if (!out.empty()) out += " > ";
    out += f.kind;
    if (f.name[0]) {
      out += " '";
      out += f.name;
      out += '\'';
    }
  }
  return out;
}

void setErrorHandler(ErrorHandler handler) { handlerSlot() = std::move(handler); }

unsigned long errorCount() { return gErrors.load(); }

void reportError(std::string_view message) {
  ++gErrors;
  std::string msg(message);
  std::string trace = contextTrace();
  if (tHasPending) {
    if (tPendingTrace.size() > trace.size()) trace = std::move(tPendingTrace);
    tHasPending = false;
  }
  trace += "\nnative stack:\n";
  trace += nativeBacktrace();
  if (tInHandler) {  // an error raised by the handler itself: print, never recurse
    defaultHandler(msg, trace);
    return;
  }
  tInHandler = true;
  try {
    if (handlerSlot())
      handlerSlot()(msg, trace);
    else
      defaultHandler(msg, trace);
  } catch (const std::exception& e) {
    defaultHandler(msg, trace);
    log(std::string("error handler failed: ") + e.what());
  } catch (...) {
    defaultHandler(msg, trace);
    log("error handler failed");
  }
  tInHandler = false;
}

namespace detail {
void reportException(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    reportError(ex.what());
  } catch (const std::string& s) {
    reportError(s);
  } catch (const char* s) {
    reportError(s ? s : "unknown error");
  } catch (...) {
    reportError("unknown error");
  }
}
}  // namespace detail

}  // namespace tw
