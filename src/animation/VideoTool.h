#pragma once
// The calls of the ffmpeg program: video information, the sound track and
// the frames, each an argument vector started without a shell. Paths go to
// ffmpeg as "file:" URLs, so a file named like a protocol ("concat:…",
// "http:…") is read as the file it is.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "animation/CharacterArt.h"
#include "animation/Playlist.h"
#include "animation/VideoInfo.h"

namespace qm::animation {

// The program's full path when it is an executable file on PATH; empty otherwise.
std::filesystem::path findOnPath(const std::string& program);

// A started program that can be polled and terminated.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Standard input from and output to the null device, error output to
    // `errorFile` when given. False when the program could not be started.
    bool start(const std::vector<std::string>& argv, const std::filesystem::path& errorFile = {});
    bool running();
    // Waits for the end; the exit code, or -1.
    int wait();
    void terminate();

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

struct FfmpegCalls {
    std::filesystem::path ffmpeg;  // the program

    std::vector<std::string> information(const std::filesystem::path& video) const;
    std::vector<std::string> soundTrack(const std::filesystem::path& video, const std::filesystem::path& mp3) const;
    // Frames as folder/"_%d.jpg", numbered from 1.
    std::vector<std::string> frames(const std::filesystem::path& video, const std::filesystem::path& folder) const;
};

// Runs the information call (its messages go to `scratch`) and parses them;
// empty fields and a frame total of 0 when ffmpeg cannot read the video.
VideoInfo readVideoInfo(const FfmpegCalls& calls, const std::filesystem::path& video,
                        const std::filesystem::path& scratch);

// folder/"_i.jpg" for i = 1 … total.
std::filesystem::path frameImage(const std::filesystem::path& folder, long long i);
std::filesystem::path frameText(const std::filesystem::path& folder, long long i);

// Video to images, to texts, to an animation: each step is started and
// then polled (the window does it from a timer), so nothing blocks.
class VideoPipeline {
public:
    enum class Goal { Animation, Texts, Images };
    enum class Step { Idle, Sound, Frames, Texts, Done, Stopped, Failed };

    struct Job {
        Goal goal = Goal::Animation;
        std::filesystem::path video;
        std::filesystem::path output;  // O: playlist, "0.mp3" and "f" (animation) or the texts
        VideoInfo info;
        PlayerSettings player;  // the fields written into the playlist besides duration and music
        ConversionSettings conversion;
    };

    VideoPipeline(FfmpegCalls calls, ImageDecoder decoder) : calls_(std::move(calls)), decoder_(std::move(decoder)) {}

    // False (step Failed, error set) when the output folder cannot be made.
    bool start(Job job);
    // Moves on when the running step is done; the step afterwards.
    Step poll();
    void requestStop();

    Step step() const { return step_; }
    // 1-based number of the running step and the step count (3 or 2).
    int stepNumber() const;
    int stepCount() const { return job_.goal == Goal::Animation ? 3 : job_.goal == Goal::Texts ? 2 : 1; }
    // Frame images found so far / texts written so far, of the frame total.
    long long done() const;
    long long total() const { return job_.info.frameTotal; }
    const std::string& error() const { return error_; }
    std::filesystem::path framesFolder() const;
    std::filesystem::path playlistFile() const { return job_.output / "0.TXTlist"; }
    // The frame images found when extraction ended, in number order.
    const std::vector<std::filesystem::path>& frameImages() const { return images_; }

private:
    void startFrames();
    void startTexts();
    long long countFrames();

    FfmpegCalls calls_;
    ImageDecoder decoder_;
    Job job_;
    Step step_ = Step::Idle;
    std::string error_;
    ChildProcess process_;
    BackgroundBatch batch_;
    long long framesFound_ = 0;
    std::vector<std::filesystem::path> images_;
};

}  // namespace qm::animation
