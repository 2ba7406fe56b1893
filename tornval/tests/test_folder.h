#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tornval::testing {

// A fresh folder of the running test under the system's temporary folder,
// removed with everything in it when the object goes.
class TestFolder {
public:
    TestFolder() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("tornval_" + std::string(test != nullptr ? test->name() : "test") + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // The path of a file in the folder.
    [[nodiscard]] std::string path(const std::string& name) const { return (path_ / name).string(); }

    // Writes a file (a program when executable) and returns its path.
    std::string write(const std::string& name, const std::string& text, bool executable = false) const {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary) << text;
        ::chmod(file.c_str(), executable ? 0755 : 0644);
        return file;
    }

    // The whole text of a file in the folder; empty when there is none.
    [[nodiscard]] std::string read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path_;
};

}  // namespace tornval::testing
