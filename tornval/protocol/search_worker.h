#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tornval::protocol {

// The one thread on which the engine thinks (or counts perft), with the stop
// flag that ends the job early. At most one job runs at a time.
class SearchWorker {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    SearchWorker() = default;
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;
    ~SearchWorker();

    // Runs job on the thread; a job still running is stopped first.
    void start(Job job);
    // Asks the job to end and waits until it has.
    void stop();
    // Waits for a job that has already finished (or is about to).
    void join();
    // Asks the job to end without waiting.
    void request_stop();
    // True from start until the thread has been joined.
    [[nodiscard]] bool busy() const;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tornval::protocol
