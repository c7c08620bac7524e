#pragma once
// AsyncValue<T>: the state of an asynchronous provider. It is loading, data or error, and it keeps
// the last data (and the last error) through a reload, so a screen can go on showing a list while
// it loads again or after a reload failed.

#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tavu::state {

// The text of an error: what() of a std::exception (read as UTF-8), else a fixed text.
QString describeError(const std::exception_ptr &error);

template <class T>
class AsyncValue {
 public:
  using ValueType = T;

  // Loading, with no data and no error.
  AsyncValue() = default;

  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.value_ = std::move(value);
    v.loading_ = false;
    return v;
  }
  static AsyncValue error(std::exception_ptr error, QString text = {}) {
    AsyncValue v;
    v.loading_ = false;
    v.errorText_ = text.isNull() ? describeError(error) : std::move(text);
    v.error_ = std::move(error);
    return v;
  }
  template <class E>
  static AsyncValue error(E exception) {
    return error(std::make_exception_ptr(std::move(exception)));
  }

  // A load is running: the first one, or a reload (then hasValue/hasError tell what came before).
  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return bool(error_); }
  // Loading again while earlier data or an earlier error is still held.
  bool isRefreshing() const { return loading_ && (value_.has_value() || bool(error_)); }
  // Loading again because something the provider watches changed (a server event, a new
  // session), not because it was invalidated: a screen may show its loading face meanwhile.
  bool isReloading() const { return isRefreshing() && reloading_; }

  // The data (also while reloading or after a failed reload). Without data: rethrows the error,
  // or throws std::logic_error while the first load runs.
  const T &value() const {
    if (value_) return *value_;
    if (error_) std::rethrow_exception(error_);
    throw std::logic_error("AsyncValue has no value yet");
  }
  const T *valueOrNull() const { return value_ ? &*value_ : nullptr; }

  std::exception_ptr error() const { return error_; }
  QString errorText() const { return errorText_; }
  // Whether the held error is of type E (or derived from it).
  template <class E>
  bool errorIs() const {
    if (!error_) return false;
    try {
      std::rethrow_exception(error_);
    } catch (const E &) {
      return true;
    } catch (...) {
      return false;
    }
  }

  // The same value, loading again; data and error stay as they were. `reload`: the load runs
  // because a watched value changed (see isReloading).
  AsyncValue asLoading(bool reload = false) const {
    AsyncValue v = *this;
    v.loading_ = true;
    v.reloading_ = reload;
    return v;
  }
  // This value with the data of `previous` kept when this one has none (an error after data).
  AsyncValue withPreviousValue(const AsyncValue &previous) const {
    AsyncValue v = *this;
    if (!v.value_ && previous.value_) v.value_ = previous.value_;
    return v;
  }

  // One of three faces: loading while there is no data and a load runs; error when the last load
  // failed (and none runs now); otherwise data. A reload with data shows the data.
  template <class OnData, class OnError, class OnLoading>
  auto when(OnData onData, OnError onError, OnLoading onLoading) const {
    if (loading_ && !value_) return onLoading();
    if (error_ && !loading_) return onError(error_, errorText_);
    return onData(*value_);
  }

  friend bool operator==(const AsyncValue &a, const AsyncValue &b)
    requires std::equality_comparable<T>
  {
    return a.loading_ == b.loading_ && a.reloading_ == b.reloading_ && a.value_ == b.value_ &&
           a.error_ == b.error_ && a.errorText_ == b.errorText_;
  }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
  QString errorText_;
  bool loading_ = true;
  bool reloading_ = false;
};

// A value that holds data, as plain data (not loading, no error); any other value unchanged. So a
// list that reloads, or whose reload failed, goes on showing what it had.
template <class T>
AsyncValue<T> settled(const AsyncValue<T> &value) {
  if (value.hasValue()) return AsyncValue<T>::data(*value.valueOrNull());
  return value;
}

}  // namespace tavu::state
