// The error boundary: every callback the engine delivers runs inside guarded(), which turns an
// exception into a call of the global error handler (message + traceback) instead of ending the
// loop. The traceback is the boundary's own stack of what was being run, innermost last
// (e.g. "timer 'tick' > on node 'hero' > call-function"), then a native backtrace.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace tw {

using ErrorHandler = std::function<void(const std::string& message, const std::string& traceback)>;

// Replaces the global handler; an empty function restores the default (prints to stderr).
void setErrorHandler(ErrorHandler handler);
// Hands an error to the handler with the current context stack. A throwing handler is caught.
void reportError(std::string_view message);
// The current context stack as text, frames joined by " > ".
std::string contextTrace();
// Number of errors reported since start (tests and diagnostics).
unsigned long errorCount();

// One frame of the context stack for the lifetime of the scope. `kind` must be a literal;
// the name is copied (cut to 47 bytes), so it may change or die while the frame is open.
class ContextScope {
 public:
  ContextScope(const char* kind, std::string_view name = {});
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  int uncaught_;  // frames left by an exception record the trace for the boundary that catches it
};

namespace detail {
void reportException(std::exception_ptr e);
}

// Runs f() inside a context frame; an exception goes to the handler. Returns false if f threw.
template <class F>
bool guarded(const char* kind, std::string_view name, F&& f) {
  ContextScope scope(kind, name);
  try {
    f();
    return true;
  } catch (...) {
    detail::reportException(std::current_exception());
    return false;
  }
}

}  // namespace tw
