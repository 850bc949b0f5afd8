#pragma once
// The Markdown pane's browser view on Qt WebEngine. Kept in a library of its
// own (qm_ui_web) that only the executable and the tests of this view link.

#include "ui/PageView.h"

namespace qm {

// Call before QApplication exists (WebEngine shares OpenGL contexts).
void prepareWebPageView();
// The factory to hand to setPageViewFactory.
PageViewFactory webPageViewFactory();

}  // namespace qm
