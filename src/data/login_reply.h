// The whole "Login" reply as the login road stores it (PLAYER_DATA). It is one shared JSON
// value: the data root builds its models over this very value, so a change made through a
// model is seen by every reader of PLAYER_DATA, and the other way round. Assigning a new reply
// rebinds PLAYER_DATA to a fresh value; models built before keep the value they were built on.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

class LoginReply {
 public:
  using json = nlohmann::json;
  LoginReply() : data_(std::make_shared<json>()) {}
  LoginReply(const LoginReply&) = delete;
  LoginReply& operator=(const LoginReply&) = delete;

  /// Takes a new reply (a fresh shared value; holders of the old one keep it).
  LoginReply& operator=(json reply) {
    data_ = std::make_shared<json>(std::move(reply));
    return *this;
  }
  json& operator*() const { return *data_; }
  json* operator->() const { return data_.get(); }
  template <class K>
  json& operator[](K&& key) const {
    return (*data_)[std::forward<K>(key)];
  }
  operator const json&() const { return *data_; }
  // The reads a reply's readers use most, forwarded to the shared value.
  bool is_object() const { return data_->is_object(); }
  bool is_null() const { return data_->is_null(); }
  bool contains(const std::string& key) const { return data_->contains(key); }
  template <class T>
  T value(const std::string& key, const T& dflt) const {
    return data_->value(key, dflt);
  }
  std::string dump(int indent = -1) const { return data_->dump(indent); }
  /// The shared value itself (what the data root's models hold).
  std::shared_ptr<json> share() const { return data_; }

 private:
  std::shared_ptr<json> data_;
};

/// The current login reply; set along the login road before GameData::init.
extern LoginReply PLAYER_DATA;
