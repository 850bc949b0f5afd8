#pragma once
// The window "设置常用扩展": "正在设置:" and the extension being placed,
// the eight slots of LikePI.ini with the names of their extensions, a
// button per slot that puts the extension there and one that empties the
// slot, and a button that writes all eight slots. The logic lives in
// CommonSlotsModel.

#include <QDialog>
#include <array>

#include "extensions/CommonSlotsModel.h"

class QLabel;
class QPushButton;

namespace qm {

class ExtensionSlotsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExtensionSlotsWindow(int placingId, QWidget* parent = nullptr);

    CommonSlotsModel& model() { return model_; }
    QPushButton* placeButton(int index) const { return place_[static_cast<size_t>(index)]; }
    QPushButton* clearButton(int index) const { return clear_[static_cast<size_t>(index)]; }
    QLabel* slotLabel(int index) const { return labels_[static_cast<size_t>(index)]; }

signals:
    // After every write of LikePI.ini.
    void slotsChanged();

private:
    void showSlots();

    CommonSlotsModel model_;
    std::array<QLabel*, kCommonSlotCount> labels_{};
    std::array<QPushButton*, kCommonSlotCount> place_{};
    std::array<QPushButton*, kCommonSlotCount> clear_{};
};

}  // namespace qm
