// The archive shared by processes: one killed in the middle of adding, and
// two copies of the program adding at the same moment.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>
#include <thread>

#include "archive/TextArchive.h"
#include "base/FileIO.h"
#include "support/ArchiveRig.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ArchiveRig;

std::string bodyFor(const std::string& name) {
    return "body of " + name + std::string(2000, '.');
}

// Runs `work` in a child process that ends with its result as exit status.
// The parent's archive must be closed: a database connection never crosses fork.
pid_t spawn(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work());
    return pid;
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every record has its own body, whole; no ID twice; root.dat not behind.
void expectConsistent(TextArchive& archive, const fs::path& folder, std::set<int>& ids) {
    ids.clear();
    for (const ArchiveRow& row : archive.allRows()) {
        EXPECT_TRUE(ids.insert(row.id).second) << "ID " << row.id << " twice";
        std::string body;
        ASSERT_TRUE(readFile(archive.bodyPath(row.id), body)) << row.id;
        EXPECT_EQ(body, bodyFor(row.name)) << row.id;
    }
    std::string root;
    ASSERT_TRUE(readFile(folder / "root.dat", root));
    if (!ids.empty()) {
        EXPECT_GE(std::stoi(root), *ids.rbegin());
    }
}

TEST(ArchiveProcesses, KilledWhileAddingNeverLosesConsistency) {
    ArchiveRig rig;
    ASSERT_TRUE(rig.archive->open());
    rig.archive->close();
    std::mt19937 random(20240515);
    // One add costs a few fsyncs; the range lets a child be killed before
    // its first add, in the middle of one, or after several.
    std::uniform_int_distribution<int> delayMs(1, 150);
    int highestHandedOut = 0;
    int counter = 0;
    for (int round = 0; round < 20; ++round) {
        const int base = counter += 100000;
        const pid_t child = spawn([&] {
            std::unique_ptr<TextArchive> archive = rig.fresh();
            for (int i = 0;; ++i) {
                const std::string name = "r" + std::to_string(base + i);
                if (archive->addEntry(name, 0, 0, bodyFor(name), "", rig.now) < 0) return 1;
            }
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        std::set<int> ids;
        expectConsistent(*rig.archive, rig.folder(), ids);
        if (!ids.empty()) {
            EXPECT_GE(*ids.rbegin(), highestHandedOut);
            highestHandedOut = *ids.rbegin();
        }
        const std::string name = "after" + std::to_string(round);
        const int next = rig.archive->addEntry(name, 0, 0, bodyFor(name), "", rig.now);
        EXPECT_GT(next, highestHandedOut) << "round " << round;
        EXPECT_EQ(ids.count(next), 0u);
        highestHandedOut = next;
        rig.archive->close();
    }
    std::set<int> ids;
    expectConsistent(*rig.archive, rig.folder(), ids);
    // The children did add entries (the parent added 20); otherwise the
    // rounds tested nothing.
    EXPECT_GT(ids.size(), 25u);
}

TEST(ArchiveProcesses, TwoCopiesAddingAtOnceNeverCollide) {
    ArchiveRig rig;
    constexpr int kEach = 200;
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        children.push_back(spawn([&rig, copy] {
            std::unique_ptr<TextArchive> archive = rig.fresh();
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "p" + std::to_string(copy) + "-" + std::to_string(i);
                if (archive->addEntry(name, 0, 0, bodyFor(name), "", rig.now) < 0) return 1;
            }
            return 0;
        }));
    }
    for (pid_t child : children) EXPECT_EQ(exitStatus(child), 0);

    std::set<int> ids;
    expectConsistent(*rig.archive, rig.folder(), ids);
    ASSERT_EQ(ids.size(), 2u * kEach);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 2 * kEach);
    std::string root;
    ASSERT_TRUE(readFile(rig.folder() / "root.dat", root));
    EXPECT_EQ(root, std::to_string(2 * kEach));
}

}  // namespace
}  // namespace qm
