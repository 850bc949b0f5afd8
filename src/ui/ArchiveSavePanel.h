#pragma once
// The panel beside the archive's save button: the entry's name, its stars
// and its tags, over ArchiveSavePanelModel. The tag list is filled from the
// settings each time it opens; choosing an item appends it.

#include <QFrame>

#include "archive/ArchiveSave.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qm {

class SettingsStore;

class ArchiveSavePanel : public QFrame {
    Q_OBJECT
public:
    ArchiveSavePanel(ArchiveSavePanelModel& model, const SettingsStore& settings, QWidget* parent);

    // Model to fields, after the model changed.
    void load();

    QLineEdit& nameField() { return *name_; }
    QComboBox& starsField() { return *stars_; }
    QComboBox& tagsField() { return *tags_; }
    // The tag list as it opens (tests call it instead of popping it up).
    void openTagList();
    void chooseTag(const QString& item);

private:
    ArchiveSavePanelModel& model_;
    const SettingsStore& settings_;
    QLineEdit* name_ = nullptr;
    QComboBox* stars_ = nullptr;
    QComboBox* tags_ = nullptr;
    bool loading_ = false;
};

}  // namespace qm
