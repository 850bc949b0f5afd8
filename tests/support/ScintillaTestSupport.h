#pragma once
// What the tests of the real editor widget share: one QApplication for the
// whole run (offscreen), the GBK spelling of test texts, and an observer
// that counts the text-changed bookkeeping.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <string_view>

#include "codec/TextCodec.h"
#include "editor/EditorAccess.h"
#include "platform/ScintillaWidget.h"
#include "settings/SettingsStore.h"

namespace qm::test {

// The application lives from before the first test to after the last, and
// goes before the process's own teardown (Qt's objects cannot outlive it).
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "editor_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// GBK bytes of a UTF-8 literal (every character of the tests' literals is in GBK
// unless a test says otherwise).
inline std::string gbk(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, CodecPolicy{}).bytes;
}

struct CountingObserver : TextChangeObserver {
    int changes = 0;
    void textChanged() override { ++changes; }
};

}  // namespace qm::test
