/*
 * Keeps the process-wide prompt as an unowned pointer, with a static HeadlessPrompt answering
 * while none is set.
 */
#include "base/UserPrompt.h"

#include "base/HeadlessPrompt.h"

namespace qm {

namespace {

UserPrompt* current = nullptr;

}  // namespace

UserPrompt& userPrompt() {
    static HeadlessPrompt fallback;
    return current != nullptr ? *current : fallback;
}

void setUserPrompt(UserPrompt* prompt) {
    current = prompt;
}

ScopedUserPrompt::ScopedUserPrompt(UserPrompt& prompt) : previous_(current) {
    current = &prompt;
}

ScopedUserPrompt::~ScopedUserPrompt() {
    // Restoring the saved pointer means nested scopes must end in reverse order.
    current = previous_;
}

}  // namespace qm
