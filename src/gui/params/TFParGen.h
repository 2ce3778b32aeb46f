#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/params/pargen_check.h"
#include "core/params/pargen_elements.h"
#include "core/params/pargen_fields.h"
#include "core/params/pargen_layout.h"
#include "core/project/shell.h"
#include "gui/common/snapshot_history.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace mosaicor::gui {

class StepHost;
class TitlePanel;

// "Set Communication": both sides of the converter as ParGen.xml holds them. The fields come
// from the variant's element table; which of them show, and where, from the arrangement.
class TFParGen : public QDialog {
    Q_OBJECT
public:
    TFParGen(Shell& shell, const LanguageTable& texts, QWidget* parent);
    ~TFParGen() override;
    void Set_Lang();
    void setVisible(bool visible) override;

    // The field of an element, as the window shows it (null when the variant has none).
    QWidget* field(const std::string& element);
    // The group box of the Ethernet side (0) or of the other bus (1).
    QGroupBox* groupBox(int index);
    bool changed() const { return changed_; }
    // The values on screen as a model; hidden fields keep what was loaded.
    ParGen fieldsToModel();
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: the values back as they were before the last edit
    // (typing on in one field is one edit), back to those of the last show.
    bool undo();
    bool redo();

public slots:
    void Btn_OK_Click();
    void Btn_Cancel_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field;
    struct Group;

    void FormShow();
    void makeFields();
    void buildGroup(ParGroup id);
    void buildField(Group& group, const ParGenElement& description);
    void showModel(const ParGen& model);
    void arrange();
    int layOutGroup(Group& group, const ParGenArrangement& arrangement, int& rightmost);
    int fieldShift(const ParGenArrangement& arrangement) const;
    int fieldLeft(const Field& field) const;
    void setExpanded(Group& group, bool expanded);
    void fieldEdited(const Field& field);
    void showSnapshot(const ParGen* state);
    void autoCalcToggled(bool set);
    void singleSlaveToggled(bool set);
    Field* find(const std::string& element) const;

    Shell& shell_;
    const LanguageTable& texts_;
    ParGen model_;
    PollCounts polls_;
    bool changed_ = false;
    SnapshotHistory<ParGen> history_;
    const Field* lastEdited_ = nullptr; // typing on in this text field amends the last step
    std::optional<Fault> unread_;       // why ParGen.xml could not be read at the last show
    bool loading_ = false;
    bool fieldsMade_ = false;
    int shift_ = 0; // how far the value column stands right of its usual place
    TitlePanel* title_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<Field>> fields_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The fixed English texts for a ParGen.xml that could not be read (the language table has
// none): the notice at show, and the question before OK replaces the file.
QString unreadParGenText(const Fault& fault, const LanguageTable& texts);
QString replaceParGenText(const Fault& fault, const LanguageTable& texts);

// Registers the window, made at the first press of "Set Communication", which opens it.
void addParGenWindow(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
