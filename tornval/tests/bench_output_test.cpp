#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "chess/search_bench.h"
#include "support/temporary_directory.h"

namespace tornval::chess {
namespace {

// The bench's node count and speed as a distributed-testing worker reads
// them from `NAME bench` (its standard output and error together): from the
// last line up, each line with every character but letters, digits and
// spaces made a space, the first "N nps", "nps N" or "nodes second N" is
// the speed and the first "N nodes", "nodes N" or "nodes searched N" the
// node count, in any case.
struct WorkerReading {
    std::optional<std::uint64_t> nodes;
    std::optional<std::uint64_t> speed;
};

WorkerReading read_as_worker(const std::string& output) {
    static const std::regex speed_pattern(R"((\d+\s+nps)|(nps\s+\d+)|(nodes second\s+\d+))", std::regex::icase);
    static const std::regex nodes_pattern(R"((\d+\s+nodes)|(nodes\s+\d+)|(nodes searched\s+\d+))", std::regex::icase);
    static const std::regex number(R"(\d+)");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    WorkerReading reading;
    const auto first_number = [](const std::string& text) {
        std::smatch digits;
        std::regex_search(text, digits, number);
        return std::stoull(digits.str());
    };
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string plain = *line;
        for (char& c : plain) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') c = ' ';
        }
        std::smatch found;
        if (!reading.speed && std::regex_search(plain, found, speed_pattern)) reading.speed = first_number(found.str());
        if (!reading.nodes && std::regex_search(plain, found, nodes_pattern)) reading.nodes = first_number(found.str());
    }
    return reading;
}

std::string bench_output(int& status) {
    const TemporaryDirectory folder;
    const std::string out = folder / "out";
    status = std::system((std::string(TORNVAL_BINARY) + " bench </dev/null >" + out + " 2>&1").c_str());
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BenchOutput, AWorkerReadsTheNodeCountAndTheSpeedOfTheSummary) {
    int status = 0;
    const std::string output = bench_output(status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const WorkerReading reading = read_as_worker(output);
    ASSERT_TRUE(reading.nodes && reading.speed) << output;
    // The whole bench's count, not that of a search's last "info" line.
    EXPECT_EQ(*reading.nodes, run_bench(BENCH_DEPTH).nodes);
    EXPECT_GT(*reading.speed, 0u);
    std::istringstream lines(output);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) last = line;
    EXPECT_EQ(last, "Nodes/second    : " + std::to_string(*reading.speed)) << "the speed is the summary's";
}

}  // namespace
}  // namespace tornval::chess
