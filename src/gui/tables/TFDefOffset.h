#pragma once

#include <QDialog>
#include <utility>
#include <vector>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/devicenet_tables.h"
#include "gui/common/snapshot_history.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace mosaicor::gui {

class AreaMapLink;
class AreaMapView;
class TitlePanel;
class SlaveBytesModel;

// "Define DeviceNet Offset": for each slave of the saved DNETM_Net.xml, the PROFINET byte of
// each of its input and output bytes, or "None", in DNETM_DefOff.xml. "Btn_AreaMap" shows the
// exchange areas of the project with these offsets as edited. Ctrl+Z undoes and Ctrl+Y or
// Ctrl+Shift+Z redoes offset and mnemonic edits, back to the last show.
class TFDefOffset : public QDialog {
    Q_OBJECT
public:
    TFDefOffset(Shell& shell, const LanguageTable& texts, QWidget* parent);

    DeviceNetOffsets& offsets() { return offsets_; }
    // The grids, made at the first opening; null before.
    QTableWidget* slaveGrid() const { return slaves_; }
    QTableView* byteGrid(bool output) const { return output ? bytesOut_ : bytesIn_; }
    QTabWidget* tabs() const { return tabs_; }
    // Index of the slave whose bytes the tab grids show, -1 when none.
    int Slave_Before_Select() const { return selected_; }
    void selectSlave(int index);

    void Set_Lang();
    bool Controllo_Dati();
    AreaMapView* showAreaMap();
    // OK and Cancel close the area map too.
    void done(int result) override;
    bool undo();
    bool redo();

public slots:
    void Btn_OK_Click();
    void Btn_Cancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void makeGrids();
    void retranslateGrids();
    void commitEdits();
    // The input and output bytes of every slave, for undo.
    using Bytes = std::vector<std::pair<SlaveBytes, SlaveBytes>>;
    Bytes bytes() const;
    void restore(const Bytes& bytes);

    Shell& shell_;
    const LanguageTable& texts_;
    DeviceNetOffsets offsets_;
    DeviceNetOffsetLoad load_;
    int selected_ = -1;
    TitlePanel* title_;
    QLabel* selectSlave_;
    QLabel* position_;
    QLabel* none_;
    QTableWidget* slaves_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* bytesIn_ = nullptr;
    QTableView* bytesOut_ = nullptr;
    SlaveBytesModel* inModel_ = nullptr;
    SlaveBytesModel* outModel_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
    AreaMapLink* map_;
    SnapshotHistory<Bytes> history_;
};

} // namespace mosaicor::gui
