#pragma once
// A callable kept inside the object itself, never on the heap: tween callbacks, getters and setters
// are made and dropped every frame, so they must not allocate. A callable bigger than the capacity
// is a compile error; capture a pointer to your state instead of the state itself.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Gv {

template <typename Signature, size_t Capacity>
class InlineFunction;

template <typename R, typename... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction>>>
    InlineFunction(F&& f) {  // NOLINT: implicit, so lambdas pass straight in
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= Capacity, "callable too big for an inline function: capture less");
        static_assert(alignof(T) <= alignof(std::max_align_t), "callable over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<T>, "callable must move without throwing");
        new (storage) T(std::forward<F>(f));
        invoke = [](void* s, Args... args) -> R {
            return (*static_cast<T*>(s))(std::forward<Args>(args)...);
        };
        manage = [](void* dst, void* src) noexcept {
            if (dst) new (dst) T(std::move(*static_cast<T*>(src)));
            static_cast<T*>(src)->~T();
        };
    }

    InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return invoke != nullptr; }
    R operator()(Args... args) const { return invoke(storage, std::forward<Args>(args)...); }

    /// Drops the callable (and whatever it captured).
    void Reset() {
        if (manage) manage(nullptr, storage);
        invoke = nullptr;
        manage = nullptr;
    }

private:
    void MoveFrom(InlineFunction& o) noexcept {
        if (o.manage) o.manage(storage, o.storage);
        invoke = o.invoke;
        manage = o.manage;
        o.invoke = nullptr;
        o.manage = nullptr;
    }

    using Invoke = R (*)(void*, Args...);
    using Manage = void (*)(void* dst, void* src) noexcept;  // move src into dst (if any), destroy src
    alignas(std::max_align_t) mutable unsigned char storage[Capacity];
    Invoke invoke = nullptr;
    Manage manage = nullptr;
};

}  // namespace Gv
