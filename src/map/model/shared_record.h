// A JSON record that everyone holding a copy shares read-only: the fighters made from one
// table row or one plan hold one record instead of a deep copy each. Copying a SharedRecord
// shares the record; a writer asks for edit(), which first copies the record when anyone else
// holds it, so no holder sees another's change. A typed view made from the record can be kept
// with it (view()), made once however many fighters and battles read the record. The view
// kept is dropped by edit(); like the record's reference counts it is not meant for records
// used on two threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

class SharedRecord {
 public:
  using json = nlohmann::json;

  SharedRecord() noexcept = default;
  SharedRecord(std::nullptr_t) noexcept {}  // NOLINT: a null place, as json(nullptr)
  /// A record of its own (a null value holds no storage).
  SharedRecord(json record) {  // NOLINT: stands where a json record stood
    if (!record.is_null()) block_ = std::make_shared<Block>(std::move(record));
  }

  /// The record (a null value for an empty place).
  const json& get() const noexcept { return block_ ? block_->record : nullRecord(); }
  operator const json&() const noexcept { return get(); }  // NOLINT: read as the record
  const json* operator->() const noexcept { return &get(); }

  bool is_object() const noexcept { return get().is_object(); }
  bool is_null() const noexcept { return get().is_null(); }
  /// The field of that name, a null value when the record lacks it or is no object (nothing
  /// is added).
  const json& operator[](std::string_view key) const {
    const json& r = get();
    if (!r.is_object()) return nullRecord();
    auto it = r.find(key);
    return it != r.end() ? *it : nullRecord();
  }
  bool contains(std::string_view key) const { return get().is_object() && get().contains(key); }
  template <class T>
  T value(const char* key, const T& dflt) const {
    return get().is_object() ? get().value(key, dflt) : dflt;
  }

  /// The record to write: copied first when another holder shares it (they keep the record as
  /// it was); the view kept with it is dropped. Write through the reference before this holder
  /// is copied, assigned or edited again (a copy made meanwhile would share the writes).
  json& edit() {
    if (!block_) block_ = std::make_shared<Block>(json());
    else if (block_.use_count() > 1) block_ = std::make_shared<Block>(block_->record);
    else block_->view.reset();
    return block_->record;
  }

  /// Whether the two hold one record (two null places do).
  bool shares(const SharedRecord& other) const noexcept { return block_ == other.block_; }
  /// How many holders share the record (0 for a null place).
  long holders() const noexcept { return block_.use_count(); }
  /// A link that keeps the record's storage from being reused while it lives (it keeps no
  /// holder): a watcher that compares record addresses (&get()) is not misled by a new record
  /// made where a freed one was.
  std::weak_ptr<const void> watch() const noexcept { return block_; }

  /// The view of type View kept with the record, made by make(get()) the first time it is
  /// asked for and again after an edit. A null place's view is made once for all of them.
  template <class View, class Make>
  std::shared_ptr<const View> view(Make&& make) const {
    if (!block_) {
      static const std::shared_ptr<const View> none = std::make_shared<View>(make(nullRecord()));
      return none;
    }
    if (!block_->view || block_->viewType != typeTag<View>()) {
      block_->view = std::make_shared<View>(make(block_->record));
      block_->viewType = typeTag<View>();
    }
    return std::static_pointer_cast<const View>(block_->view);
  }

 private:
  struct Block {
    explicit Block(json r) : record(std::move(r)) {}
    json record;
    std::shared_ptr<const void> view;
    const void* viewType = nullptr;
  };

  template <class View>
  static const void* typeTag() noexcept {
    static const char tag = 0;
    return &tag;
  }

  static const json& nullRecord() noexcept {
    static const json none;
    return none;
  }

  std::shared_ptr<Block> block_;
};
