#pragma once
// A call recorded now and performed later, possibly on another thread: the
// target, the member function and copies of the arguments, so that nothing
// the call needs can disappear before it runs. The invocation shares the
// ownership of its target, so a queued call never runs on a destroyed object.
//
// A method the target lacks cannot be expressed here: the compiler rejects it.
// A null target is a programming error and throws std::invalid_argument.

#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

class Invocation {
  public:
    Invocation() = default;

    template <class Target, class Method, class... Arguments>
    static Invocation retainedInvocationWithTarget(std::shared_ptr<Target> target, Method method,
                                                   Arguments&&... arguments) {
        static_assert(std::is_member_function_pointer_v<Method>,
                      "the method is a member function of the target");
        using Result = std::invoke_result_t<Method, Target&, std::decay_t<Arguments>&...>;
        if (!target) {
            throw std::invalid_argument(
                "Invocation method retainedInvocationWithTarget requires target that isn't nil");
        }
        return Invocation([target = std::move(target), method,
                           ... kept = std::decay_t<Arguments>(std::forward<Arguments>(arguments))]() mutable {
            return call<Result>([&] { return std::invoke(method, *target, kept...); });
        });
    }

    bool isValid() const { return static_cast<bool>(call_); }

    // Performs the call and keeps its result; an invalid invocation does nothing.
    void invoke() {
        if (call_) result_ = call_();
    }
    // The result of the last invoke(): invalid for a method without one.
    const QVariant& result() const { return result_; }

  private:
    explicit Invocation(std::function<QVariant()> call) : call_(std::move(call)) {}

    template <class Result, class Call>
    static QVariant call(Call&& perform) {
        if constexpr (std::is_void_v<Result>) {
            perform();
            return {};
        } else {
            return QVariant::fromValue(perform());
        }
    }

    std::function<QVariant()> call_;
    QVariant result_;
};
