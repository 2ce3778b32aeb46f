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
#include "core/params/pargen_layout.h"
#include "core/shell/shell.h"
#include "gui/params/pargen_fields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace mosaicor::gui {

class TFMosaicoreFirmWare;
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
    int layOutGroup(Group& group, const ParGenArrangement& arrangement);
    void setExpanded(Group& group, bool expanded);
    void fieldEdited(const Field& field);
    void autoCalcToggled(bool set);
    void singleSlaveToggled(bool set);
    Field* find(const std::string& element) const;

    Shell& shell_;
    const LanguageTable& texts_;
    ParGen model_;
    PollCounts polls_;
    bool changed_ = false;
    bool loading_ = false;
    bool fieldsMade_ = false;
    TitlePanel* title_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<Field>> fields_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Creates the window and hooks "Set Communication" to it.
TFParGen* createParGenWindow(TFMosaicoreFirmWare& mainWindow, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
