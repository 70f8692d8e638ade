#pragma once
// std::atomic<std::shared_ptr<T>> (C++20) for the browser build: the libc++ that comes with
// Debian 12's emscripten predates it. Built on the shared_ptr atomic free functions, which
// that libc++ has; same operations and memory orders as the standard class, as far as the
// game uses them. Force-included by web/web.cmake into C++ files only.
#include <atomic>
#include <memory>

#if defined(__cplusplus) && !defined(__cpp_lib_atomic_shared_ptr)
namespace std {

template <class T>
struct atomic<shared_ptr<T>> {
    using value_type = shared_ptr<T>;

    constexpr atomic() noexcept = default;
    atomic(shared_ptr<T> desired) noexcept : p_(std::move(desired)) {}
    atomic(const atomic&) = delete;
    atomic& operator=(const atomic&) = delete;

    bool is_lock_free() const noexcept { return std::atomic_is_lock_free(&p_); }
    shared_ptr<T> load(memory_order order = memory_order_seq_cst) const noexcept {
        return std::atomic_load_explicit(&p_, order);
    }
    operator shared_ptr<T>() const noexcept { return load(); }
    void store(shared_ptr<T> desired, memory_order order = memory_order_seq_cst) noexcept {
        std::atomic_store_explicit(&p_, std::move(desired), order);
    }
    void operator=(shared_ptr<T> desired) noexcept { store(std::move(desired)); }
    shared_ptr<T> exchange(shared_ptr<T> desired, memory_order order = memory_order_seq_cst) noexcept {
        return std::atomic_exchange_explicit(&p_, std::move(desired), order);
    }
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order success,
                               memory_order failure) noexcept {
        return std::atomic_compare_exchange_weak_explicit(&p_, &expected, std::move(desired), success,
                                                          failure);
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order success,
                                 memory_order failure) noexcept {
        return std::atomic_compare_exchange_strong_explicit(&p_, &expected, std::move(desired), success,
                                                            failure);
    }
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order order = memory_order_seq_cst) noexcept {
        return compare_exchange_weak(expected, std::move(desired), order, order);
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                                 memory_order order = memory_order_seq_cst) noexcept {
        return compare_exchange_strong(expected, std::move(desired), order, order);
    }

private:
    shared_ptr<T> p_;
};

}  // namespace std
#endif
