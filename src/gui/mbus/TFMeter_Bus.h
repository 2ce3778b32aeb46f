#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "core/lang/language_table.h"
#include "core/mbus/meter_config.h"
#include "core/project/shell.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mosaicor::gui {

class StepHost;
class TFSNMP_Trap_Access_MBus;
class TitlePanel;

// "New Node ID": the address of a pasted node, refused when out of range or when a node with
// the same addressing already has it.
class TFNewIDNode : public QDialog {
    Q_OBJECT
public:
    TFNewIDNode(Shell& shell, const LanguageTable& texts, QWidget* parent);
    void Set_Lang();
    // Presets the fields and sets the network the address is checked against.
    void prepare(const MeterConfig& config, const TNodo& copied);
    bool secondary() const;
    QString primaryText() const;
    QString secondaryText() const;

public slots:
    void Btn_OK_Click();

private:
    const LanguageTable& texts_;
    const MeterConfig* config_ = nullptr;
    TitlePanel* title_;
    QLabel* select_;
    QRadioButton* primary_;
    QRadioButton* secondary_;
    QLineEdit* primaryId_;
    QLineEdit* secondaryId_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// "M-Bus Network": the meters of M_Bus.xml as a tree of nodes and their variables, with a
// page for the selected node and one for the selected variable, the byte count of the
// exchange area in the title band, and OK writing the file (with the count pushed into
// ParGen.xml for the automatic count). The pages are made at the first opening.
class TFMeter_Bus : public QDialog {
    Q_OBJECT
public:
    TFMeter_Bus(Shell& shell, const LanguageTable& texts, QWidget* parent);

    void Set_Lang();
    void setVisible(bool visible) override;
    void reject() override;

    // The windows this one opens, made by the start-up in their own turn.
    void setNewIdWindow(TFNewIDNode* window) { newId_ = window; }
    void setSnmpWindow(TFSNMP_Trap_Access_MBus* window) { snmp_ = window; }
    // How modal windows and file dialogs are run; tests answer them without a user.
    void setDialogRunner(std::function<int(QDialog&)> runner) { runDialog_ = std::move(runner); }
    using FileDialog = std::function<QString(QWidget* parent, bool save, const QString& folder, const QString& filter)>;
    void setFileDialog(FileDialog dialog) { fileDialog_ = std::move(dialog); }

    const MeterConfig& config() const { return config_; }
    // Selects the node (and variable, -1 for none) in the tree; -1 clears the selection.
    void select(int node, int variable = -1);

public slots:
    void TWChange();
    void btn_Add_NodeClick();
    void btn_Add_VarClick();
    void btn_Delete_ItemClick();
    void Copy_VariableClick();
    void Paste_VariableClick();
    void Copy_NodeClick();
    void Paste_NodeClick();
    void Btn_ImportNetClick();
    void Btn_Export_MapClick();
    void Btn_SNMPClick();
    void LbButton2Click(); // OK
    void LbButton4Click(); // Cancel

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Field {
        QWidget* label;
        QWidget* widget;
    };
    void makePages();
    void FormShow();
    void buildTree();
    void refreshBytes();
    void clearNodeFields();
    void resetVariableFields();
    void fillNodeFields(const TNodo& node);
    void fillVariableFields(const TVariabile& variable);
    void readNodeFields(TNodo& node) const;
    void readVariableFields(TVariabile& variable) const;
    void applyVisibility();
    void placeControls();
    void fitTexts();
    void showFault(const Fault& fault);
    // ADD/MODIFY NODE and ADD/MODIFY VARIABLE; false when the fields were refused.
    bool applyNode();
    bool applyVariable();
    // The fields MODIFY would write into the selected node or variable, as shown.
    QStringList editedFields() const;
    bool hasUnappliedEdits() const;
    QTreeWidgetItem* nodeItem(int node) const;
    QString nodeLabel(const TNodo& node) const;
    int mapType() const;

    Shell& shell_;
    const LanguageTable& texts_;
    MeterConfig config_;
    MeterBudget budget_;
    int selNode_ = -1;
    int selVar_ = -1;
    bool changed_ = false;
    QStringList shownFields_; // editedFields() as the selection filled them or MODIFY stored them
    QString unreadable_;      // why M_Bus.xml could not be read at the opening; empty when it could
    // Kept for the rest of the run.
    std::optional<TNodo> copiedNode_;
    std::optional<TVariabile> copiedVariable_;
    TFNewIDNode* newId_ = nullptr;
    TFSNMP_Trap_Access_MBus* snmp_ = nullptr;
    std::function<int(QDialog&)> runDialog_;
    FileDialog fileDialog_;

    TitlePanel* title_;
    QLabel* bytes_;
    bool pagesMade_ = false;
    QTreeWidget* tree_ = nullptr;
    QMenu* menu_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* nodePage_ = nullptr;
    QWidget* variablePage_ = nullptr;
    // node page
    QCheckBox* enableNode_ = nullptr;
    Field nodeDescription_{};
    QRadioButton* primary_ = nullptr;
    QRadioButton* secondary_ = nullptr;
    QLineEdit* primaryId_ = nullptr;
    QLineEdit* secondaryId_ = nullptr;
    QCheckBox* sendSnk_ = nullptr;
    QCheckBox* resetApp_ = nullptr;
    QCheckBox* nodeState_ = nullptr;
    QCheckBox* identNum_ = nullptr;
    QCheckBox* bcdIdent_ = nullptr;
    Field swapIdent_{};
    Field listType_{};
    Field cutAfter_{};
    QLabel* frames_ = nullptr;
    QPushButton* addNode_ = nullptr;
    // variable page
    QCheckBox* enableVariable_ = nullptr;
    Field variableDescription_{};
    Field typeOfData_{};
    Field vifAscii_{};
    Field functionField_{};
    Field dimension_{};
    Field length_{};
    Field unit_{};
    QCheckBox* scale_ = nullptr;
    Field storage_{};
    Field tariff_{};
    Field vife_{};
    QCheckBox* bcd_ = nullptr;
    QCheckBox* swap_ = nullptr;
    QCheckBox* timePoint_ = nullptr;
    QCheckBox* forceInteger_ = nullptr;
    Field position_{};
    Field postOperation_{};
    QCheckBox* convFloat_ = nullptr;
    QPushButton* addVariable_ = nullptr;
    // buttons
    QPushButton* importNet_;
    QPushButton* exportMap_;
    QPushButton* snmpAccess_;
    QPushButton* deleteItem_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Registers the meter window, opened by its step, with the new-address window and the SNMP
// access window of the meters, which are made with it.
void addMeterWindows(StepHost& host, Shell& shell, LanguageTable& texts);

} // namespace mosaicor::gui
