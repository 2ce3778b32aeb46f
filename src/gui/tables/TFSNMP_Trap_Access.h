#pragma once

#include "core/tables/snmp_trap_table.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// "Set SNMP Trap Access": the SNMP objects of the agent, a read grid and a write grid of
// SNMP_Trap.xml, with the columns the variant and the project's SNMP map type call for.
// Column 0 numbers the enabled rows; the column titles show their hints; both grids use the
// Enter jump and header auto-size options.
class TFSNMP_Trap_Access : public TableWindow {
    Q_OBJECT
public:
    TFSNMP_Trap_Access(Shell& shell, const LanguageTable& texts, QWidget* parent);

    SnmpTrapAccess& access() { return access_; }
    // Shows the columns and the write tab the variant and map type call for.
    void Hide_Columns();
    // Whether the last Copy Row came from the grid.
    bool Do_Copy_In_Read() const { return access_.table().isCopySource(kSnmpReadGrid); }
    bool Do_Copy_In_Write() const { return access_.table().isCopySource(kSnmpWriteGrid); }

protected:
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return access_.check(); }
    void gridEdited(int grid, int firstRow, int lastRow) override;
    void setUpViews() override;

private:
    void hideViewColumns();

    SnmpTrapAccess access_;
};

} // namespace mosaicor::gui
