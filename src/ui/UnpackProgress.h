#pragma once
// Unpacking an archive to open it, off the window thread: a progress window
// ("正在解压…", with 取消) counts the entries while the window stays
// responsive, and the call returns once the unpacking has ended.

#include <functional>

#include "base/ZipArchive.h"

class QWidget;

namespace qm {

// Runs `work` on a thread of its own, handing it a progress that moves the
// window's bar and answers false once 取消 was pressed; returns when the
// work has returned. The window is application-modal.
void unpackWithProgress(QWidget* parent, const std::function<void(const ZipProgress& progress)>& work);

}  // namespace qm
