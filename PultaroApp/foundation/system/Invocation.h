#pragma once
// A call recorded now and performed later, possibly on another thread: the
// target, the member function and copies of the arguments, so that no
// argument the call needs can disappear before it runs.
//
// Two forms differ in how they hold the target:
// - retainedInvocationWithTarget shares the ownership of its target, so a
//   queued call never runs on a destroyed object;
// - invocationWithTarget only watches its target (a weak_ptr, or a QPointer
//   for a QObject), so a recorded call does not keep the object alive. Once
//   the target is gone, invoke() does nothing and answers false. A QObject
//   target is checked, not locked: run such an invocation on the thread that
//   destroys the target.
//
// A method the target lacks cannot be expressed here: the compiler rejects it.
// A null target is a programming error and throws std::invalid_argument.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

class Invocation {
  public:
    Invocation() = default;

    template <class Target, class Method, class... Arguments>
    static Invocation retainedInvocationWithTarget(std::shared_ptr<Target> target, Method method,
                                                   Arguments&&... arguments) {
        using Result = ResultOf<Target, Method, Arguments...>;
        requireTarget(target != nullptr, "retainedInvocationWithTarget");
        return Invocation([target = std::move(target), method,
                           ... kept = std::decay_t<Arguments>(
                               std::forward<Arguments>(arguments))]() mutable -> std::optional<QVariant> {
            return call<Result>([&] { return std::invoke(method, *target, kept...); });
        });
    }

    template <class Target, class Method, class... Arguments>
    static Invocation invocationWithTarget(std::weak_ptr<Target> target, Method method,
                                           Arguments&&... arguments) {
        using Result = ResultOf<Target, Method, Arguments...>;
        requireTarget(!target.expired(), "invocationWithTarget");
        return Invocation([target = std::move(target), method,
                           ... kept = std::decay_t<Arguments>(
                               std::forward<Arguments>(arguments))]() mutable -> std::optional<QVariant> {
            const std::shared_ptr<Target> alive = target.lock();
            if (!alive) return std::nullopt;
            return call<Result>([&] { return std::invoke(method, *alive, kept...); });
        });
    }

    // Watches the object the caller shares; the invocation takes no share of it.
    template <class Target, class Method, class... Arguments>
    static Invocation invocationWithTarget(const std::shared_ptr<Target>& target, Method method,
                                           Arguments&&... arguments) {
        return invocationWithTarget(std::weak_ptr<Target>(target), method,
                                    std::forward<Arguments>(arguments)...);
    }

    template <class Target, class Method, class... Arguments>
    requires std::derived_from<std::remove_const_t<Target>, QObject>
    static Invocation invocationWithTarget(Target* target, Method method, Arguments&&... arguments) {
        using Result = ResultOf<Target, Method, Arguments...>;
        requireTarget(target != nullptr, "invocationWithTarget");
        return Invocation([target = QPointer<Target>(target), method,
                           ... kept = std::decay_t<Arguments>(
                               std::forward<Arguments>(arguments))]() mutable -> std::optional<QVariant> {
            if (target.isNull()) return std::nullopt;
            return call<Result>([&] { return std::invoke(method, *target, kept...); });
        });
    }

    bool isValid() const { return static_cast<bool>(call_); }

    // Performs the call and keeps its result. Answers false, with no result,
    // when nothing was performed: an invalid invocation, or one whose watched
    // target is gone.
    bool invoke() {
        result_ = QVariant();
        if (!call_) return false;
        std::optional<QVariant> result = call_();
        if (!result) return false;
        result_ = std::move(*result);
        return true;
    }
    // The result of the last invoke(): invalid for a method without one.
    const QVariant& result() const { return result_; }

  private:
    explicit Invocation(std::function<std::optional<QVariant>()> call) : call_(std::move(call)) {}

    template <class Target, class Method, class... Arguments>
    struct MemberCall {
        static_assert(std::is_member_function_pointer_v<Method>,
                      "the method is a member function of the target");
        using Result = std::invoke_result_t<Method, Target&, std::decay_t<Arguments>&...>;
    };
    template <class Target, class Method, class... Arguments>
    using ResultOf = typename MemberCall<Target, Method, Arguments...>::Result;

    static void requireTarget(bool present, const char* form) {
        if (!present) {
            throw std::invalid_argument(std::string("Invocation method ") + form +
                                        " requires target that isn't nil");
        }
    }

    template <class Result, class Call>
    static QVariant call(Call&& perform) {
        if constexpr (std::is_void_v<Result>) {
            perform();
            return {};
        } else {
            return QVariant::fromValue(perform());
        }
    }

    std::function<std::optional<QVariant>()> call_;
    QVariant result_;
};
