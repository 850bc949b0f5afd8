#pragma once
// The windowed program's UserPrompt: ConfirmDialog, message boxes and input
// boxes, owned by the main window.

#include <QPointer>
#include <QWidget>

#include "base/UserPrompt.h"

namespace qm {

class QtPrompt : public UserPrompt {
public:
    explicit QtPrompt(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    ConfirmResult confirm(std::string_view message, ConfirmLayout layout, std::string_view caption,
                          bool editable = false) override;
    void message(std::string_view text, std::string_view title, MessageIcon icon = MessageIcon::None) override;
    std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                     std::string_view defaultText = {}) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace qm
