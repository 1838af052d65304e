// A value shared between threads that can only be reached through its lock:
//
//   Guarded<std::vector<int>> numbers;
//   numbers.with([](std::vector<int>& n) { n.push_back(1); });
//   const size_t count = numbers.with([](const std::vector<int>& n) { return n.size(); });
//
// What a lock covers is then the type's say, not a comment's.
#pragma once

#include <mutex>
#include <utility>

namespace gaugebench {

template <typename T>
class Guarded {
public:
    template <typename... Args>
    explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...)
    {
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Calls `f` with the value, the lock held for the call; returns what `f` returns.
    template <typename F>
    decltype(auto) with(F&& f)
    {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(value_);
    }
    template <typename F>
    decltype(auto) with(F&& f) const
    {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(static_cast<const T&>(value_));
    }

private:
    mutable std::mutex mutex_;
    T value_;
};

}  // namespace gaugebench
