// Running independent work over a range of indices on two cores: the second half on another
// thread, the first on the caller's. Each index's work reads only what is shared and writes only
// its own results, so the results are the same bytes however the range is split or whether a
// second thread runs at all (one core, or no thread to be had: everything on the caller's).
#pragma once

#include <system_error>
#include <thread>

namespace voxtrope::analyser {

// work(begin, end) for [0, count), in two calls when a second core is there. `work` must not
// throw.
template <class Work>
void InTwoHalves(int count, const Work& work) {
    static const unsigned cores = std::thread::hardware_concurrency();
    const int half = count / 2;
    if (half < 1 || cores < 2) {
        work(0, count);
        return;
    }
    std::thread second;
    try {
        second = std::thread([&work, half, count] { work(half, count); });
    } catch (const std::system_error&) {
        work(0, count);
        return;
    }
    work(0, half);
    second.join();
}

}  // namespace voxtrope::analyser
