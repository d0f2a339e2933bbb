#pragma once
// A plain function as an operation, for queues that run calls rather than
// commands.

#include <functional>
#include <utility>

#include "PultaroApp/foundation/operations/KVOperation.h"

namespace pn {

class FunctionOperation final : public KVOperation {
  public:
    explicit FunctionOperation(std::function<void()> work) : work_(std::move(work)) {}
    void main() override { work_(); }

  private:
    std::function<void()> work_;
};

}  // namespace pn
