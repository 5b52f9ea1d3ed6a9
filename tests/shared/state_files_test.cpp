#include "shared/state/file_handler.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Quendle::testing {
using Tools::FileHandler;
namespace fs = std::filesystem;

namespace {

// A fresh folder of its own, removed afterwards.
class Files : public ::testing::Test {
public:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbin-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
};

TEST_F(Files, WritesAndReadsRoundTripWithoutLeavingTemporaries) {
    EXPECT_EQ(FileHandler::ReadFile(at("missing.txt")), "");
    EXPECT_TRUE(FileHandler::ReadBytes(at("missing.bin")).empty());

    FileHandler::WriteFile(at("log.txt"), "first ", true);
    FileHandler::WriteFile(at("log.txt"), "second", true);
    EXPECT_EQ(FileHandler::ReadFile(at("log.txt")), "first second");
    FileHandler::WriteFile(at("log.txt"), "Äpfel\n", false);
    EXPECT_EQ(FileHandler::ReadFile(at("log.txt")), "Äpfel\n");
    FileHandler::WriteFile(at("log.txt"), "", false);
    EXPECT_EQ(FileHandler::ReadFile(at("log.txt")), "");

    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    FileHandler::WriteFile(at("data.bin"), bytes);
    EXPECT_EQ(FileHandler::ReadBytes(at("data.bin")), bytes);
    FileHandler::WriteFile(at("data.bin"), std::vector<std::uint8_t>{0, 255});
    EXPECT_EQ(FileHandler::ReadBytes(at("data.bin")), (std::vector<std::uint8_t>{0, 255}));

    EXPECT_EQ(entries(), (std::vector<std::string>{"data.bin", "log.txt"}));
}

TEST_F(Files, FailuresAreReportedAndLeaveNoTemporary) {
    fs::create_directories(dir / "folder" / "inside");
    EXPECT_THROW(FileHandler::WriteFile(at("folder"), "text", false), std::system_error);
    EXPECT_THROW(FileHandler::WriteFile(at("folder"), std::vector<std::uint8_t>{1}), std::system_error);
    EXPECT_THROW(FileHandler::WriteFile(at("folder"), "text", true), std::system_error);
    EXPECT_THROW(FileHandler::ReadFile(at("folder")), std::system_error);
    EXPECT_THROW(FileHandler::WriteFile(at("nowhere/file.txt"), "text", false), std::system_error);
    try {
        FileHandler::WriteFile(at("folder"), "text", false);
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(at("folder")), std::string::npos) << e.what();
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder"}));
}

// A child process replaces the file with one of two contents in a loop and is killed at random moments;
// every read afterwards must find one complete content.
TEST_F(Files, AKilledReplacingWriterLeavesTheOldOrTheNewContent) {
    const std::string file = at("cache.json");
    const std::string versions[2] = {std::string(300000, 'a'), std::string(200000, 'b') + "end"};
    FileHandler::WriteFile(file, versions[0], false);
    std::mt19937 random(16);
    for (int kill = 0; kill < 50; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (unsigned i = 0;; ++i) {
                FileHandler::WriteFile(file, versions[i % 2], false);
                char done = 1;
                if (::write(ready[1], &done, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(ready[1]);
        char done = 0;
        ASSERT_EQ(::read(ready[0], &done, 1), 1); // one whole replacement before the kill
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        const std::string now = FileHandler::ReadFile(file);
        const bool complete = now == versions[0] || now == versions[1];
        ASSERT_TRUE(complete) << "kill " << kill << ": " << now.size() << " bytes";
    }
}

} // namespace
} // namespace Quendle::testing
