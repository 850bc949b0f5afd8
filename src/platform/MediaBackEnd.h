#pragma once
// Whether Qt Multimedia can make a player on this machine. Its GStreamer
// back end (the default on Linux) builds its pipeline from GStreamer
// elements in its constructor and does not check that they exist: without
// the base and good plug-in sets the constructor crashes the process. So
// the elements are looked for first, through GStreamer itself, loaded only
// for the question.

#include <string>

namespace qm {

// Empty when sound can be played; otherwise why not, in Chinese (UTF-8).
// The answer is worked out once per process.
const std::string& mediaBackEndProblem();

}  // namespace qm
