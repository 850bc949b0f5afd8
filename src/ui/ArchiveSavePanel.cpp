/*
 * A translucent panel that edits an ArchiveSavePanelModel's name, stars and tags through three
 * fields. Each field's text-changed signal writes its text into the model through toAnsi. load()
 * copies the model back into the fields. While loading_ is set, those signals leave the model
 * alone, so filling a field never writes it back. Choosing a tag and clicking the separator link
 * both change the model first and then call load(). The tag list is rebuilt from the settings just
 * before it pops up.
 */
#include "ui/ArchiveSavePanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>

#include "codec/TextCodec.h"
#include "platform/QtText.h"

namespace qm {
namespace {

// A drop-down whose list is filled at the moment it opens.
class TagComboBox : public QComboBox {
public:
    TagComboBox(std::function<void()> beforeOpen, QWidget* parent)
        : QComboBox(parent), beforeOpen_(std::move(beforeOpen)) {}
    // The callback runs before the base class shows the list, so the popup shows whatever items
    // the callback has just put in.
    void showPopup() override {
        beforeOpen_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> beforeOpen_;
};

}  // namespace

ArchiveSavePanel::ArchiveSavePanel(ArchiveSavePanelModel& model, const SettingsStore& settings, QWidget* parent)
    : QFrame(parent), model_(model), settings_(settings) {
    setObjectName(QStringLiteral("archiveSavePanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* effect = new QGraphicsOpacityEffect(this);
    // 210 / 255 is about 0.82, so the panel stays partly see-through.
    effect->setOpacity(210 / 255.0);
    setGraphicsEffect(effect);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setAccessibleName(QStringLiteral("名称"));
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!loading_) model_.name = toAnsi(t);
    });

    stars_ = new QComboBox(this);
    stars_->setObjectName(QStringLiteral("stars"));
    stars_->setAccessibleName(QStringLiteral("星级"));
    stars_->setEditable(true);
    for (const std::string& item : ArchiveSavePanelModel::starItems()) stars_->addItem(fromAnsi(item));
    connect(stars_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!loading_) model_.stars = toAnsi(t);
    });

    tags_ = new TagComboBox([this] { openTagList(); }, this);
    tags_->setObjectName(QStringLiteral("tags"));
    tags_->setAccessibleName(QStringLiteral("标签"));
    tags_->setEditable(true);
    // With NoInsert, pressing Enter never adds the typed tags as a new list item; the list only
    // ever holds what openTagList put there.
    tags_->setInsertPolicy(QComboBox::NoInsert);
    connect(tags_, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (!loading_) model_.tags = toAnsi(t);
    });
    // Choosing an item goes through chooseTag, which lets the model decide how the item joins the
    // tags, and then reloads the fields.
    connect(tags_, &QComboBox::textActivated, this, &ArchiveSavePanel::chooseTag);

    auto* separator = new QLabel(QStringLiteral("<a href=\"|\">分隔符:\"|\"</a>"), this);
    separator->setObjectName(QStringLiteral("separator"));
    separator->setAccessibleName(QStringLiteral("分隔符:\"|\""));
    // The separator is added to the model first, and load() then shows it in the tags field.
    connect(separator, &QLabel::linkActivated, this, [this] {
        model_.appendSeparator();
        load();
        // Focus moves back to the tags box and the cursor goes to the end without selecting, so
        // typing carries on after the new separator.
        tags_->setFocus();
        tags_->lineEdit()->end(false);
    });

    auto* form = new QFormLayout(this);
    form->setContentsMargins(6, 6, 6, 6);
    form->addRow(QStringLiteral("名称"), name_);
    form->addRow(QStringLiteral("星级"), stars_);
    form->addRow(QStringLiteral("标签"), tags_);
    form->addRow(QString(), separator);
    setFixedWidth(240);
    adjustSize();
    load();
}

void ArchiveSavePanel::load() {
    // setText and setEditText fire the text-changed handlers; the flag keeps them from writing the
    // same values back into the model.
    loading_ = true;
    name_->setText(fromAnsi(model_.name));
    stars_->setEditText(fromAnsi(model_.stars));
    tags_->setEditText(fromAnsi(model_.tags));
    loading_ = false;
}

void ArchiveSavePanel::openTagList() {
    loading_ = true;
    // clear() empties the edit text, which would otherwise blank model_.tags through
    // editTextChanged; the flag blocks that, and the model's tags are put back afterwards.
    tags_->clear();
    for (const std::string& item : model_.openTagList(settings_)) tags_->addItem(fromAnsi(item));
    tags_->setEditText(fromAnsi(model_.tags));
    loading_ = false;
}

void ArchiveSavePanel::chooseTag(const QString& item) {
    model_.chooseTag(toAnsi(item));
    load();
}

}  // namespace qm
