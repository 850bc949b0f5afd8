// The archive shared by processes: one killed in the middle of adding, and
// two copies of the program adding at the same moment.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>
#include <thread>

#include "archive/ArchiveBackup.h"
#include "archive/ArchiveRecovery.h"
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
    // The child reports each add through a pipe; the parent lets it finish
    // 0 to 3 adds and kills it a random moment into the next one (or into
    // opening the archive), however slowly the machine runs.
    std::uniform_int_distribution<int> addsBeforeKill(0, 3);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int highestHandedOut = 0;
    int counter = 0;
    int childAdds = 0;
    for (int round = 0; round < 20; ++round) {
        const int base = counter += 100000;
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = spawn([&] {
            ::close(pipeFds[0]);
            std::unique_ptr<TextArchive> archive = rig.fresh();
            for (int i = 0;; ++i) {
                const std::string name = "r" + std::to_string(base + i);
                if (archive->addEntry(name, 0, 0, bodyFor(name), "", rig.now) < 0) return 1;
                if (::write(pipeFds[1], "+", 1) != 1) return 1;
            }
        });
        ASSERT_GT(child, 0);
        ::close(pipeFds[1]);
        const int wanted = addsBeforeKill(random);
        char mark;
        for (int done = 0; done < wanted && ::read(pipeFds[0], &mark, 1) == 1; ++done) ++childAdds;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipeFds[0]);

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
    // Every add a child reported is there, with the parent's 20.
    EXPECT_GT(childAdds, 0);
    EXPECT_GE(ids.size(), static_cast<size_t>(childAdds + 20));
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

// A restore killed at each of its steps: the next start finds the archive
// whole, the backup's when the swap had begun and the old one before, with
// nothing left beside the folder.
TEST(ArchiveProcesses, ARestoreKilledAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
    ArchiveRig source;
    for (const char* name : {"backup-a", "backup-b"}) source.add(name, "", bodyFor(name));
    const fs::path zip = source.dir / "backup.zip";
    ASSERT_TRUE(ArchiveBackup(*source.archive, source.dir.path(), source.prompt).backup(zip));

    struct Case {
        const char* step;  // "" for a kill while extracting
        std::vector<std::string> names;
    } cases[] = {
        {"", {"mine"}},
        {"marker", {"backup-a", "backup-b"}},
        {"aside", {"backup-a", "backup-b"}},
        {"swapped", {"backup-a", "backup-b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ArchiveRig rig;
        rig.add("mine", "", bodyFor("mine"));
        rig.archive->close();
        const pid_t child = spawn([&] {
            std::unique_ptr<TextArchive> archive = rig.fresh();
            ArchiveBackup restore(*archive, rig.dir.path(), rig.prompt);
            const std::string step = c.step;
            restore.setFaultHook([&](std::string_view at) {
                if (at == step) ::raise(SIGKILL);
            });
            // Killed once the first entry is out when no step is named.
            restore.runRestore(zip, [&](long long done, long long) {
                if (step.empty() && done >= 1) ::raise(SIGKILL);
                return true;
            });
            return 0;
        });
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const RestorePaths p(rig.folder());
        if (std::string(c.step) == "aside") {
            EXPECT_FALSE(fs::exists(rig.folder())) << "killed between the renames";
        }

        std::unique_ptr<TextArchive> restarted = rig.fresh();
        std::vector<std::string> names;
        for (const ArchiveRow& row : restarted->allRows()) names.push_back(row.name);
        EXPECT_EQ(names, c.names);
        std::set<int> ids;
        expectConsistent(*restarted, rig.folder(), ids);
        for (const fs::path& left : {p.fresh, p.old, p.marker}) EXPECT_FALSE(fs::exists(left)) << left;
    }
}

}  // namespace
}  // namespace qm
