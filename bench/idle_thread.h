/*
 * One more thread for a benchmark's native side, which only waits: C and C++
 * runtimes take cheaper paths (locks among them) in a process of one thread,
 * which a JVM never is.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

static inline void start_idle_thread()
{
    std::thread([] {
        std::mutex mutex;
        std::condition_variable never;
        std::unique_lock<std::mutex> lock(mutex);
        never.wait(lock, [] { return false; });
    }).detach();
}
