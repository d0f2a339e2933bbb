#pragma once
// A call recorded now and performed later, possibly on another thread: the
// target, the member function and copies of the arguments, so that nothing
// the call needs can disappear before it runs. The target itself is not
// copied; the caller keeps it alive until the call has run.
//
// A null target or a method the target lacks cannot be expressed here: the
// compiler rejects both.

#include <QVariant>
#include <functional>
#include <type_traits>
#include <utility>

class Invocation {
  public:
    Invocation() = default;

    template <class Target, class Result, class... Parameters, class... Arguments>
    static Invocation retainedInvocationWithTarget(Target& target, Result (Target::*method)(Parameters...),
                                                   Arguments&&... arguments) {
        return Invocation([&target, method,
                           ... kept = std::decay_t<Arguments>(std::forward<Arguments>(arguments))]() mutable {
            return call<Result>([&] { return (target.*method)(kept...); });
        });
    }

    template <class Target, class Result, class... Parameters, class... Arguments>
    static Invocation retainedInvocationWithTarget(const Target& target,
                                                   Result (Target::*method)(Parameters...) const,
                                                   Arguments&&... arguments) {
        return Invocation([&target, method,
                           ... kept = std::decay_t<Arguments>(std::forward<Arguments>(arguments))]() mutable {
            return call<Result>([&] { return (target.*method)(kept...); });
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
