#pragma once
// Layout files (our JSON format, docs/layout-format.md): loading a widget tree, and looking
// widgets up by name with reports that name the layout file. A malformed or missing file is
// reported with its name and gives null; a missing or wrong-kind widget name is reported and
// answered with a detached stand-in, so screens never crash on a broken layout.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/widget.h"

namespace tw::ui {

/// Loads `path` through the engine's search path. Null on a missing or malformed file, with
/// the reason ("ui/x.json: root.children[1].size: expected [w, h]") in *error and printed.
std::shared_ptr<Widget> loadLayout(const std::string& path, std::string* error = nullptr);
/// The same from text; `sourceName` stands for the file in reports.
std::shared_ptr<Widget> loadLayoutFromText(std::string_view text, const std::string& sourceName,
                                           std::string* error = nullptr);

/// Where lookup reports go (default: printed). Returns the previous one.
using LookupReporter = std::function<void(const std::string& report)>;
LookupReporter setLookupReporter(LookupReporter r);

/// Collects every lookup report made while it lives (tests fail on a non-empty list).
class LookupCollector {
 public:
  LookupCollector();
  ~LookupCollector();
  LookupCollector(const LookupCollector&) = delete;
  LookupCollector& operator=(const LookupCollector&) = delete;
  const std::vector<std::string>& reports() const { return reports_; }

 private:
  std::vector<std::string> reports_;
  LookupReporter previous_;
};

namespace detail {
/// Reports a failed lookup of `name` under `root` (`found` is the widget of another kind, or
/// null) and keeps `standIn` alive with the root.
void reportLookup(Node* root, std::string_view name, const Widget* found, const std::shared_ptr<Widget>& standIn);
}  // namespace detail

/// The widget named `name` (anywhere under `root`, root included) if it is a T; otherwise
/// the failure is reported with the layout file's name and a detached T stands in.
template <class T = Widget>
T* require(Node* root, std::string_view name) {
  Widget* w = Widget::find(root, name);
  if (auto* t = dynamic_cast<T*>(w)) return t;
  auto standIn = std::make_shared<T>();
  detail::reportLookup(root, name, w, standIn);
  return standIn.get();
}

/// A loaded layout and lookups into it. A layout that failed to load holds an empty panel,
/// so every lookup reports and stands in.
class LayoutRef {
 public:
  explicit LayoutRef(const std::string& path);
  bool ok() const { return ok_; }
  const std::string& file() const { return file_; }
  const std::string& error() const { return error_; }
  const std::shared_ptr<Widget>& root() const { return root_; }
  template <class T = Widget>
  T* require(std::string_view name) const { return ui::require<T>(root_.get(), name); }
  template <class T = Widget>
  T* find(std::string_view name) const { return ui::find<T>(root_.get(), name); }

 private:
  std::string file_, error_;
  std::shared_ptr<Widget> root_;
  bool ok_ = false;
};

/// Kinds the loader knows, as written in files.
const std::vector<std::string>& layoutKinds();

}  // namespace tw::ui
