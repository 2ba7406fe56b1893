#include "protocol/search_worker.h"

#include <utility>

namespace tornval::protocol {

SearchWorker::~SearchWorker() { stop(); }

void SearchWorker::start(Job job) {
    stop();
    stop_ = false;
    thread_ = std::thread([this, job = std::move(job)] { job(stop_); });
}

void SearchWorker::stop() {
    request_stop();
    join();
}

void SearchWorker::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SearchWorker::request_stop() { stop_ = true; }

bool SearchWorker::busy() const { return thread_.joinable(); }

}  // namespace tornval::protocol
