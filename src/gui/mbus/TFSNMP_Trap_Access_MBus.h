#pragma once

#include <QDialog>

#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/snmp_trap_mbus_table.h"

class QPushButton;
class QTableView;

namespace mosaicor::gui {

class GridModel;
class TitlePanel;

// "Set SNMP Trap Access" of the M-Bus meters: one grid, one row per value the meter window
// publishes, filled by that window before each opening; OK checks the rows and closes, the
// meter window takes the cells back. The node and variable indexes and On Change stay
// hidden; a column title shows the hint of its column counted among all columns.
class TFSNMP_Trap_Access_MBus : public QDialog {
    Q_OBJECT
public:
    TFSNMP_Trap_Access_MBus(Shell& shell, const LanguageTable& texts, QWidget* parent);

    SnmpTrapMBusAccess& access() { return access_; }
    GridModel* model() const { return model_; }
    // The grid's view, made at the first opening.
    QTableView* view();
    // The rows were refilled: the grid shows them.
    void reload();
    void Set_Lang();
    bool Controllo_dati();
    void setVisible(bool visible) override;

public slots:
    void Btn_OK_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();

    Shell& shell_;
    const LanguageTable& texts_;
    SnmpTrapMBusAccess access_;
    GridModel* model_;
    TitlePanel* title_;
    QTableView* view_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace mosaicor::gui
