/*
 * Runs the ffmpeg program as child processes and drives one video through sound, frame and text
 * steps. ChildProcess starts an argument vector with posix_spawn in a process group of its own,
 * with standard input and output on the null device; running() polls without blocking and wait()
 * reaps the child. readVideoInfo runs the information call to its end and parses the error output
 * captured in a scratch file. VideoPipeline is a state machine: start() prepares the folders (and,
 * for an animation, the playlist), then repeated poll() calls move it from Sound to Frames to
 * Texts to Done. requestStop() ends the running process and the batch. frameImage numbers are
 * shared by extraction, counting and the text batch.
 */
#include "animation/VideoTool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/FileIO.h"

// Passed to posix_spawn so each child gets this process's environment.
extern char** environ;

namespace qm::animation {

namespace {

// The path is made absolute against the current folder at call time, so ffmpeg's own working
// folder does not matter.
std::string fileUrl(const std::filesystem::path& path) {
    return "file:" + std::filesystem::absolute(path).string();
}

}  // namespace

// Splits PATH on ':' and returns the first hit, skipping empty entries. For example, with
// "/usr/bin::/bin" it tries /usr/bin/program, then /bin/program.
std::filesystem::path findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (true) {
        size_t colon = rest.find(':');
        std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(std::string(folder)) / program;
            std::error_code ec;
            // A hit must be a regular file that this process may execute, so a folder with the
            // program's name is passed over. The error_code overload keeps an unreadable folder
            // from throwing.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        // A segment with no colon after it is the last one, so the search ends there.
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

// Ending and reaping the child here means no child outlives its object.
ChildProcess::~ChildProcess() {
    terminate();
}

// Any earlier child is ended first, so one object holds at most one child. argv[0] goes to
// posix_spawn, not posix_spawnp, so it must be a path, such as the one findOnPath returns.
bool ChildProcess::start(const std::vector<std::string>& argv, const std::filesystem::path& errorFile) {
    terminate();
    if (argv.empty()) return false;
    std::vector<char*> args;
    // posix_spawn takes char* pointers. The strings stay valid because argv is held by reference
    // for the whole call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The error file is created or truncated with mode 0600, so each run starts it empty.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: a stop ends the program and whatever it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, which is what kill(-pid_) in terminate() relies
    // on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // On failure pid_ is still -1 from terminate(), so running() and wait() treat the object as
    // having no child.
    if (rc != 0) return false;
    pid_ = pid;
    // Clears the previous child's code so wait() cannot return it.
    exitCode_ = -1;
    return true;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // WNOHANG makes 0 mean "still running". Any other result ends the tracking. A normal exit
    // keeps its status; a death by signal or a waitpid error gives -1.
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    exitCode_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
}

int ChildProcess::wait() {
    if (pid_ > 0) {
        int status = 0;
        // Retries waits that a signal interrupts.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal reports -1.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
    return exitCode_;
}

// SIGTERM goes first to the group and then to the child itself. wait() then blocks until the child
// has ended and been reaped.
void ChildProcess::terminate() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    wait();
}

std::vector<std::string> FfmpegCalls::information(const std::filesystem::path& video) const {
    // With an input and no output, ffmpeg prints the stream description on its error output, which
    // readVideoInfo captures.
    return {ffmpeg.string(), "-nostdin", "-hide_banner", "-i", fileUrl(video)};
}

std::vector<std::string> FfmpegCalls::soundTrack(const std::filesystem::path& video,
                                                 const std::filesystem::path& mp3) const {
    // -y overwrites an existing file. -vn drops the picture, so only the sound is written to the
    // mp3.
    return {ffmpeg.string(), "-nostdin", "-y", "-i", fileUrl(video), "-vn", fileUrl(mp3)};
}

std::vector<std::string> FfmpegCalls::frames(const std::filesystem::path& video,
                                             const std::filesystem::path& folder) const {
    // -an drops the sound. The "_%d.jpg" pattern gives _1.jpg, _2.jpg and so on, matching
    // frameImage.
    return {ffmpeg.string(), "-nostdin", "-y", "-i", fileUrl(video), "-an", fileUrl(folder / "_%d.jpg")};
}

VideoInfo readVideoInfo(const FfmpegCalls& calls, const std::filesystem::path& video,
                        const std::filesystem::path& scratch) {
    ChildProcess process;
    // The exit code is not consulted; the result comes only from parsing the captured text.
    if (calls.ffmpeg.empty() || !process.start(calls.information(video), scratch)) return {};
    process.wait();
    std::string bytes;
    if (!readFile(scratch, bytes)) return {};
    return parseVideoInfo(decodeFileText(bytes));
}

// For example, folder "/o/f" and i = 12 give "/o/f/_12.jpg".
std::filesystem::path frameImage(const std::filesystem::path& folder, long long i) {
    return folder / ("_" + std::to_string(i) + ".jpg");
}

std::filesystem::path frameText(const std::filesystem::path& folder, long long i) {
    return folder / ("_" + std::to_string(i) + ".txt");
}

std::filesystem::path VideoPipeline::framesFolder() const {
    // An animation keeps its frames in the "f" subfolder, apart from its playlist and 0.mp3. The
    // other goals write straight into the output folder.
    return job_.goal == Goal::Animation ? job_.output / "f" : job_.output;
}

bool VideoPipeline::start(Job job) {
    // Any job still running is stopped before the state is reset for the new one.
    requestStop();
    job_ = std::move(job);
    error_.clear();
    images_.clear();
    framesFound_ = 0;
    std::error_code ec;
    // The error from create_directories is not used; the is_directory check below decides success.
    std::filesystem::create_directories(framesFolder(), ec);
    if (!std::filesystem::is_directory(framesFolder(), ec)) {
        error_ = framesFolder().string();
        step_ = Step::Failed;
        return false;
    }
    // The Texts and Images goals have no sound step and no playlist.
    if (job_.goal != Goal::Animation) {
        startFrames();
        return true;
    }
    Playlist playlist;
    playlist.settings = job_.player;
    playlist.settings.fixedDuration = true;
    playlist.settings.durationMs = job_.info.durationMs;
    playlist.settings.music = "%0.mp3";
    std::string lines;
    // One entry per expected frame, joined by CRLF. For example, a frame total of 3 gives
    // "%f\_1.txt", "%f\_2.txt" and "%f\_3.txt" on three lines.
    for (long long i = 1; i <= job_.info.frameTotal; ++i) {
        if (i > 1) lines += "\r\n";
        lines += "%f\\_" + std::to_string(i) + ".txt";
    }
    playlist.frameList = lines;
    writePlaylistFile(playlistFile(), playlist);
    step_ = Step::Sound;
    // Removes a leftover 0.mp3 so that an earlier run's sound is not played with a silent video.
    std::filesystem::remove(job_.output / "0.mp3", ec);
    // A video without sound simply leaves no 0.mp3: the player then plays
    // none.
    if (!process_.start(calls_.soundTrack(job_.video, job_.output / "0.mp3"))) startFrames();
    return true;
}

void VideoPipeline::startFrames() {
    step_ = Step::Frames;
    std::error_code ec;
    // Clears this run's frame numbers 1 to frameTotal, so countFrames sees only new images. Higher
    // numbers are left in place.
    for (long long i = 1; i <= job_.info.frameTotal; ++i) std::filesystem::remove(frameImage(framesFolder(), i), ec);
    // On a failed start the step stays Frames. The next poll sees no running process and moves on
    // with whatever images exist.
    if (!process_.start(calls_.frames(job_.video, framesFolder()))) {
        // Nothing to extract from: the texts step finds no images.
    }
}

// Rebuilds images_ on every call, in number order, skipping gaps. For example, with a total of 4
// and files 1, 2 and 4 present, it finds 3.
long long VideoPipeline::countFrames() {
    std::error_code ec;
    long long found = 0;
    images_.clear();
    for (long long i = 1; i <= job_.info.frameTotal; ++i) {
        std::filesystem::path image = frameImage(framesFolder(), i);
        if (std::filesystem::exists(image, ec)) {
            ++found;
            images_.push_back(image);
        }
    }
    framesFound_ = found;
    return found;
}

void VideoPipeline::startTexts() {
    step_ = Step::Texts;
    BatchJob batch;
    // Every number keeps its place: a frame ffmpeg did not write is a
    // missing image, whose text is simply absent.
    for (long long i = 1; i <= job_.info.frameTotal; ++i) batch.images.push_back(frameImage(framesFolder(), i));
    batch.output = framesFolder();
    batch.settings = job_.conversion;
    // The batch receives 3 when the conversion is multithreaded and 1 otherwise.
    batch_.start(std::move(batch), decoder_, job_.conversion.multithreaded ? 3 : 1);
}

VideoPipeline::Step VideoPipeline::poll() {
    switch (step_) {
        case Step::Sound:
            // The frame step follows when ffmpeg ends, whatever its exit code.
            if (!process_.running()) startFrames();
            break;
        case Step::Frames: {
            bool running = process_.running();
            long long found = countFrames();
            // The found count can reach the total while ffmpeg is still running, when the video
            // yields more frames than the computed total.
            if (!running || found >= job_.info.frameTotal) {
                // ffmpeg may still be writing the last image.
                process_.wait();
                // A recount after the wait, so images_ includes the frames written last.
                countFrames();
                // The pictures are what "转换为图片" was asked for: kept, with no text step.
                if (job_.goal == Goal::Images)
                    step_ = Step::Done;
                else
                    startTexts();
            }
            break;
        }
        case Step::Texts:
            if (batch_.finished()) {
                batch_.join();
                std::error_code ec;
                // The frame images are deleted once their texts exist, so only the Images goal
                // keeps its pictures.
                for (const auto& image : images_) std::filesystem::remove(image, ec);
                step_ = Step::Done;
            }
            break;
        default:
            break;
    }
    return step_;
}

void VideoPipeline::requestStop() {
    // Only the three working steps can be stopped. Idle, Done, Failed and Stopped stay as they
    // are. join() waits for the batch's threads.
    if (step_ != Step::Sound && step_ != Step::Frames && step_ != Step::Texts) return;
    process_.terminate();
    batch_.requestStop();
    batch_.join();
    step_ = Step::Stopped;
}

int VideoPipeline::stepNumber() const {
    // For an animation, Sound is 1, Frames 2, and Texts or Done 3. For the Texts goal, Frames is 1
    // and Texts or Done 2.
    int offset = job_.goal == Goal::Animation ? 1 : 0;
    switch (step_) {
        case Step::Sound:
            return 1;
        case Step::Frames:
            return 1 + offset;
        default:
            return 2 + offset;
    }
}

long long VideoPipeline::done() const {
    // While frames are being extracted, and when the Images goal is done, the count is the images
    // found; in the text step and after it, the count is the texts written.
    if (step_ == Step::Frames) return framesFound_;
    if (step_ == Step::Done && job_.goal == Goal::Images) return framesFound_;
    if (step_ == Step::Texts || step_ == Step::Done) return batch_.written();
    return 0;
}

}  // namespace qm::animation
