// The game's executable under odd command lines, full disks and signals: a clear message and exit code,
// outputs written whole or not at all.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

// exitCode keeps -1 when waitpid fails, which matches none of the codes the tests expect.
struct Outcome {
    int exitCode = -1; // 128 + signal when killed
    std::string output;
};

// Each test gets its own folder, and start and wait share the one output.txt in it. A second start
// truncates that file, so runs of one test must follow one another.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running at the same time apart; clearing
        // the folder first removes leftovers of an earlier process that had the same id.
        dir = fs::temp_directory_path() / ("tobbin_cli_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The game inherits these through environ, so its runs need neither a display nor a sound
        // device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("TOBBIN_AUDIO", "none", 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts the game with these arguments (after --headless --data-dir), its output going to a file.
    pid_t start(std::vector<std::string> args) {
        args.insert(args.begin(), {TOBBIN_GAME_EXE, "--headless", "--data-dir", TOBBIN_TEST_DATA_DIR});
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change between here and the
        // spawn.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (dir / "output.txt").string();
        // The actions run in the order they are added: descriptor 1 is the file before 2 is made a
        // copy of it. The other way round, error output would go to the test's own standard
        // output.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits (up to a minute, however busy the machine) until the process catches TERM and INT, read from
    // the caught-signal mask the kernel shows for it; a fixed sleep loses that race on a loaded machine.
    static bool catchesStopSignals(pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Signal n is bit n - 1 of the mask: with TERM as 15 and INT as 2 this is 0x4000 | 0x2 =
        // 0x4002.
        const unsigned long long wanted = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1));
        while (std::chrono::steady_clock::now() < until) {
            // The file is opened anew for each poll to get the current mask. A run that has
            // already ended never shows the wanted bits, so it is noticed only when the time is
            // up.
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("SigCgt:", 0) == 0 &&
                    (std::stoull(line.substr(7), nullptr, 16) & wanted) == wanted)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    Outcome wait(pid_t pid) {
        int status = 0;
        Outcome r;
        // A run killed by signal 9 gives 128 + 9 = 137, as a shell would report it.
        if (waitpid(pid, &status, 0) == pid)
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Read only after the process has ended, so the text is complete.
        std::ifstream in(dir / "output.txt");
        r.output.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }
    Outcome run(std::vector<std::string> args) { return wait(start(std::move(args))); }

    fs::path dir;
};

TEST_F(Cli, PathsThatCannotWorkAreACommandLineMistake) {
    fs::create_directories(dir / "folder");
    const std::string folder = (dir / "folder").string(), missing = (dir / "missing" / "out").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // start has already passed a good --data-dir, so the last case also checks that a repeated
    // option is not ignored.
    const Case cases[] = {
        {{"--log", folder}, "is a folder"},          {{"--log", missing}, "does not exist"},
        {{"--input", folder}, "is a folder"},        {{"--input", missing}, "no such file"},
        {{"--dump", folder}, "is a folder"},         {{"--screenshot", missing}, "does not exist"},
        {{"--data-dir", missing}, "no such folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // One frame of the empty scene lets a run that accepts the path end by itself, and the
        // exit code then shows it.
        args.insert(args.end(), {"--frames", "1", "--scene", "Empty"});
        Outcome r = run(args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0] << " " << c.args[1] << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args[0] << "\n" << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "missing")); // an output's folder is never made
}

TEST_F(Cli, ALongSceneNameIsAnErrorNotACrash) {
    // 300 characters exceed the 255 bytes common file systems allow in a file name, so looking for
    // such a file fails with an error rather than a plain "not found".
    Outcome r = run({"--frames", "1", "--scene", std::string(300, 'x')});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("is not in the build list"), std::string::npos) << r.output;
}

TEST_F(Cli, OutputsAreWholeFilesAndAFailedWriteIsAnError) {
    const fs::path dump = dir / "state.json", shot = dir / "frame.png", sound = dir / "sound.wav";
    // The old text is not JSON, so the parse below succeeds only if the run really replaced the
    // file.
    std::ofstream(dump) << "old";
    Outcome ok = run({"--frames", "2", "--scene", "Empty", "--dump", dump.string(), "--screenshot",
                      shot.string(), "--audio-out", sound.string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    std::ifstream in(dump);
    // With exceptions turned off, a parse error gives a discarded value instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(in, nullptr, false).is_discarded());
    EXPECT_GT(fs::file_size(shot), 100u);
    EXPECT_GE(fs::file_size(sound), 44u);
    // The four are the dump, the screenshot, the sound and the output.txt that start creates.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4); // no temporaries
    // Opening /dev/full works but writing to it fails as on a full disk, so the error has to be
    // noticed at the write or the close.
    for (const char* option : {"--dump", "--screenshot", "--audio-out"}) {
        Outcome full = run({"--frames", "1", "--scene", "Empty", option, "/dev/full"});
        EXPECT_EQ(full.exitCode, 1) << option << "\n" << full.output;
        EXPECT_NE(full.output.find("Cannot write"), std::string::npos) << option << "\n" << full.output;
    }

    // A pipe is written in place: renaming a temporary over it would replace it with a plain file.
    const fs::path pipe = dir / "sound.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened before the run, because opening a pipe for writing normally blocks until it has a
    // reader; O_NONBLOCK keeps this open from waiting for a writer in turn. Nothing is read until
    // the run ends, so its output has to fit in the pipe's buffer.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Outcome piped = run({"--frames", "1", "--scene", "Empty", "--audio-out", pipe.string()});
    EXPECT_EQ(piped.exitCode, 0) << piped.output;
    EXPECT_TRUE(fs::is_fifo(pipe));
    char head[4] = {};
    EXPECT_EQ(::read(reader, head, 4), 4);
    EXPECT_EQ(std::string(head, 4), "RIFF");
    ::close(reader);
}

TEST_F(Cli, TermAndIntEndARunAndItsOutputsAreStillWritten) {
    for (int sig : {SIGTERM, SIGINT}) {
        // A name for each signal keeps the second round from finding the first round's dump.
        const fs::path dump = dir / ("stopped" + std::to_string(sig) + ".json");
        // So many frames that in practice only the signal ends the run.
        pid_t pid = start({"--frames", "100000000", "--scene", "Empty", "--dump", dump.string()});
        // Before the handlers are in place a signal would simply kill the run, which wait also
        // reports as 128 + sig, but no dump would be written.
        ASSERT_TRUE(catchesStopSignals(pid)) << "the run never installed its signal handlers";
        ::kill(pid, sig);
        Outcome r = wait(pid);
        EXPECT_EQ(r.exitCode, 128 + sig) << r.output;
        EXPECT_TRUE(fs::exists(dump)) << sig;
    }
}

// A malformed seed or clock is a usage error; a good one is seen by the run and repeats it.
TEST_F(Cli, SeedAndClockAreCheckedAndTheSameOnesRepeatARun) {
    struct Case {
        std::vector<std::string> args;
        const char* env; // TOBBIN_CLOCK, or null
        const char* message;
    };
    // 30 February has the right form and fails only against the calendar. The last case passes no
    // option, so its fault can come only from the environment, and the message must name the
    // variable.
    const Case bad[] = {
        {{"--seed", "-1"}, nullptr, "--seed needs a whole number"},
        {{"--seed", "12x"}, nullptr, "--seed needs a whole number"},
        {{"--clock", "2026-02-30T10:00"}, nullptr, "not a date of the calendar"},
        {{"--clock", "24.12.2026"}, nullptr, "YYYY-MM-DDTHH:MM"},
        {{}, "2026-12-24T25:00", "TOBBIN_CLOCK: '2026-12-24T25:00' is not a time of day"},
    };
    for (const Case& c : bad) {
        if (c.env)
            setenv("TOBBIN_CLOCK", c.env, 1);
        Outcome r = run(c.args);
        // Cleared at once, since the next run would otherwise inherit the malformed clock.
        unsetenv("TOBBIN_CLOCK");
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }

    // Every call overwrites the same state.json, so the text is returned and the runs are compared
    // from memory.
    auto dumpOf = [&](std::vector<std::string> args) {
        const fs::path dump = dir / "state.json";
        args.insert(args.end(), {"--frames", "30", "--scene", "Empty", "--dump", dump.string()});
        Outcome r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dump);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = dumpOf({"--seed", "9", "--clock", "2026-12-24T18:30"});
    // Compares the whole text, so a single value in the dump that varied between equal runs would
    // fail here.
    EXPECT_EQ(dumpOf({"--seed", "9", "--clock", "2026-12-24T18:30"}), first);
    const nlohmann::json state = nlohmann::json::parse(first);
    EXPECT_EQ(state["seed"], 9);
    EXPECT_EQ(state["clock"], "2026-12-24T18:30:00");
    setenv("TOBBIN_CLOCK", "2026-07-14T09:00", 1);
    const nlohmann::json fromEnv = nlohmann::json::parse(dumpOf({}));
    // TOBBIN_CLOCK is still set during this run, which shows that the option wins over the
    // variable.
    const nlohmann::json flagWins = nlohmann::json::parse(dumpOf({"--clock", "2026-12-24T18:30"}));
    unsetenv("TOBBIN_CLOCK");
    EXPECT_EQ(fromEnv["clock"], "2026-07-14T09:00:00");
    EXPECT_EQ(fromEnv["seed"], 1) << "the fixed seed of headless runs";
    EXPECT_EQ(flagWins["clock"], "2026-12-24T18:30:00");
}

} // namespace
