#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/EncryptedPreferenceStore.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

// The child: saves start, start + 1, ... under one key for ever, telling the parent of each save
// once it has returned.
[[noreturn]] void WriteForever(const std::string& dir, long start, int ackFd) {
    Log log;
    log.SetEcho(false);
    PreferenceDatabase db(dir, log);
    EncryptedPreferenceStore store(db);
    for (long i = start;; ++i) {
        if (!store.SetString("dataStorer", std::to_string(i))) _exit(2);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

TEST(PreferencesKill, KilledWriterLeavesTheLastOrThePreviousValue) {
    Tests::TempDir dir;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pauseMicros(0, 6000);
    long stored = 0;  // 0: nothing stored yet
    long totalAcks = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteForever(dir.path(), stored + 1, fds[1]);
        }
        close(fds[1]);
        long acked = stored, value = 0;
        // Every other round the kill comes during the writes that follow a first finished one, so
        // some writes finish however slow the machine is; the others may land in the first.
        if (round % 2 == 1 && read(fds[0], &value, sizeof value) == sizeof value) acked = value, ++totalAcks;
        usleep(static_cast<useconds_t>(pauseMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself with status " << WEXITSTATUS(status);

        while (read(fds[0], &value, sizeof value) == sizeof value) acked = value, ++totalAcks;
        close(fds[0]);

        Log log;
        log.SetEcho(false);
        PreferenceDatabase db(dir.path(), log);
        std::string detail;
        ASSERT_TRUE(db.CheckIntegrity(&detail)) << "round " << round << ": " << detail;
        EncryptedPreferenceStore store(db);
        long now = std::stol(store.GetString("dataStorer", "0"));
        ASSERT_TRUE(now == acked || now == acked + 1)
            << "round " << round << ": stored " << now << ", last acknowledged " << acked;
        ASSERT_EQ(log.Count(LogLevel::Warning), 0u)
            << "round " << round << ": " << log.Messages(LogLevel::Warning)[0];
        stored = now;
    }
    EXPECT_GT(totalAcks, 0);  // the writer did get to write
}

}  // namespace
}  // namespace Gv
