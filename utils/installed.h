// The implementation of an interface that a higher layer installs at start-up, so that a lower one
// calls it without naming it, and the stand-in that answers while none is installed.
#pragma once

template <class Interface>
class Installed {
 public:
  explicit constexpr Installed(Interface* none) : none_(none), current_(none) {}

  // Installs the implementation (null: the stand-in again); answers the previous one, null for the
  // stand-in.
  Interface* Set(Interface* implementation) {
    Interface* old = current_ == none_ ? nullptr : current_;
    current_ = implementation ? implementation : none_;
    return old;
  }
  Interface* operator->() const { return current_; }
  Interface& operator*() const { return *current_; }

 private:
  Interface* none_;
  Interface* current_;
};
