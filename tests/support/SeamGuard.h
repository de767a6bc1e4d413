#pragma once
// Puts a hook or seam a test replaces back as the scope ends, however it
// ends: a failed assertion returns from the test body, and the replacement
// must not reach the tests that run after it in the same process.
#include <functional>
#include <utility>

namespace mivo::test {

// A seam the test assigns: a hooks table's entry, a static std::function.
//   TSeamGuard trade(ChartActionHooks().PlaceTrade);          // saved only
//   TSeamGuard markets(TFramePrecomputedResults::ChosenMarketsOf, [] { ... });
template <class T>
class TSeamGuard {
public:
  explicit TSeamGuard(T& seam) : seam_(seam), saved_(seam) {}
  template <class V>
  TSeamGuard(T& seam, V&& value) : seam_(seam), saved_(seam) {
    seam_ = std::forward<V>(value);
  }
  ~TSeamGuard() {
    if (!restored_) seam_ = std::move(saved_);
  }
  TSeamGuard(const TSeamGuard&) = delete;
  TSeamGuard& operator=(const TSeamGuard&) = delete;
  // What the seam held before: the program's own, to pass work on to.
  const T& Saved() const { return saved_; }
  // Back before the scope ends, for the steps after it.
  void Restore() {
    seam_ = saved_;
    restored_ = true;
  }

private:
  T& seam_;
  T saved_;
  bool restored_ = false;
};

// A seam behind a setter that returns what it replaces (SetDialogHandler,
// SetOptionServices...): the setter gets that back as the scope ends.
//   TSetterGuard dialogs(SetDialogHandler, [](const TDialogRequest&) { ... });
template <class T>
class TSetterGuard {
public:
  template <class Setter, class V>
  TSetterGuard(Setter set, V&& value) : set_(set), saved_(set_(T(std::forward<V>(value)))) {}
  ~TSetterGuard() {
    if (!restored_) set_(std::move(saved_));
  }
  TSetterGuard(const TSetterGuard&) = delete;
  TSetterGuard& operator=(const TSetterGuard&) = delete;
  const T& Saved() const { return saved_; }
  void Restore() {
    set_(saved_);
    restored_ = true;
  }

private:
  std::function<T(T)> set_;
  T saved_;
  bool restored_ = false;
};

// The seam's type from the setter's: TSetterGuard g(SetX, value) for T SetX(T).
template <class R, class A, class V>
TSetterGuard(R (*)(A), V&&) -> TSetterGuard<R>;

}  // namespace mivo::test
