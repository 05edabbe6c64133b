#pragma once
// Work split into bands of rows, each on a thread of its own.

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace sinevane {

// Calls task(k) for k = 0 .. count - 1, band 0 on this thread and the others
// on threads of their own, and returns when all are done; where the system
// gives no more threads, the rest run in turn on this one. The first band's
// exception, if any band throws, is thrown once all have ended.
template <class Task>
void RunBands(int count, Task&& task)
{
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(count));
    const auto guarded = [&](int k) {
        try {
            task(k);
        } catch (...) {
            failed[std::size_t(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(count > 1 ? count - 1 : 0));
    for (int k = 1; k < count; ++k) {
        try {
            workers.emplace_back(guarded, k);
        } catch (const std::system_error&) {
            break;
        }
    }
    guarded(0);
    for (int k = int(workers.size()) + 1; k < count; ++k) guarded(k);
    for (std::thread& w : workers) w.join();
    for (const std::exception_ptr& e : failed) {
        if (e) std::rethrow_exception(e);
    }
}

} // namespace sinevane
