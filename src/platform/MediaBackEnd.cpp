#include "platform/MediaBackEnd.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace qm {
namespace {

// The elements the GStreamer back end of Qt 6 builds a player from: the
// core set, the base set (decoding, conversion, volume) and the good set
// (the automatic sound sink).
constexpr const char* kPlayerElements[] = {
    "queue",      "identity",     "fakesink",      "input-selector", "uridecodebin",  "videoconvert",
    "videoscale", "audioconvert", "audioresample", "volume",         "autoaudiosink",
};

constexpr std::string_view kInstallHint = "（请安装 gstreamer1.0-plugins-base 和 gstreamer1.0-plugins-good）";

std::string findProblem() {
    // Another back end chosen by the user is trusted as chosen.
    if (const char* chosen = std::getenv("QT_MEDIA_BACKEND");
        chosen && *chosen && std::string_view(chosen) != "gstreamer")
        return {};
    void* library = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return "没有找到声音后端 GStreamer，音乐不会播放" + std::string(kInstallHint) + "。";
    using InitCheck = int (*)(int*, char***, void**);
    using FactoryFind = void* (*)(const char*);
    using Unref = void (*)(void*);
    auto initCheck = reinterpret_cast<InitCheck>(dlsym(library, "gst_init_check"));
    auto factoryFind = reinterpret_cast<FactoryFind>(dlsym(library, "gst_element_factory_find"));
    auto unref = reinterpret_cast<Unref>(dlsym(library, "gst_object_unref"));
    // The library stays loaded: Qt's back end uses the same one.
    if (!initCheck || !factoryFind || !unref || !initCheck(nullptr, nullptr, nullptr))
        return "声音后端 GStreamer 无法启动，音乐不会播放。";
    std::string missing;
    for (const char* element : kPlayerElements) {
        void* factory = factoryFind(element);
        if (factory) {
            unref(factory);
        } else {
            missing += missing.empty() ? "" : "、";
            missing += element;
        }
    }
    if (missing.empty()) return {};
    return "声音后端 GStreamer 缺少组件 " + missing + "，音乐不会播放" + std::string(kInstallHint) + "。";
}

}  // namespace

const std::string& mediaBackEndProblem() {
    static const std::string problem = findProblem();
    return problem;
}

}  // namespace qm
