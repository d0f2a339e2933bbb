// Counts traffic into one expense session as fast as it can, checkpointing as
// the application does, and says after each checkpoint how many bytes it
// stored ("C <bytes>"), after "O <session id>" when the session opened. The
// crash test kills it at random moments.
//
// Usage: expenses_crash_writer <folder>

#include <chrono>
#include <cstdio>
#include <string>

#include "PultaroApp/expenses/ExpenseSessionRecorder.h"
#include "PultaroApp/expenses/ExpenseStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: expenses_crash_writer <folder>\n");
        return 2;
    }
    objectstore::StoreStack stack{argv[1]};
    stack.addConfiguration({"Expenses", expenses::ExpenseStore::model(), objectstore::StoreType::SQLite});
    stack.build();
    objectstore::Database* db = stack.database("Expenses");
    if (db == nullptr) return 3;
    expenses::ExpenseStore store(*db);
    auto expense = store.findExpense("crash", {}, {});
    if (!expense) expense = store.createExpense("crash", "1", {}, {});
    if (!expense) return 4;

    expenses::ExpenseSessionRecorder recorder(store);
    const auto wallStart = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const std::chrono::steady_clock::time_point steadyStart{};
    if (!recorder.open(expense->id, false, wallStart, steadyStart)) return 5;
    std::printf("O %lld\n", static_cast<long long>(recorder.session()->id));
    std::fflush(stdout);
    // One loop turn stands for one second of a connection moving 40,000
    // bytes: a history step every 4 s, so checkpoints come at their 10 s spacing.
    for (std::int64_t second = 1;; ++second) {
        const std::int64_t bytes = second * 40000;
        const auto result =
            recorder.feed(bytes, 0, wallStart + second * 1000, steadyStart + std::chrono::seconds(second));
        if (result.storeFailed) return 6;
        if (result.checkpointed) {
            std::printf("C %lld\n", static_cast<long long>(bytes));
            std::fflush(stdout);
        }
    }
}
