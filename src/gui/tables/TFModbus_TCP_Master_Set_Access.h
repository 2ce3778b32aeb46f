#pragma once

#include "core/tables/modbus_tcp_master_table.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// "Set Modbus TCP Master Access": the polls of the Modbus TCP master, a read grid and a write
// grid of ModbusTCPM_SetAccess.xml, each row naming its slave by address and port.
class TFModbus_TCP_Master_Set_Access : public TableWindow {
    Q_OBJECT
public:
    TFModbus_TCP_Master_Set_Access(Shell& shell, const LanguageTable& texts, QWidget* parent);

    ModbusTcpMasterAccess& access() { return access_; }
    std::int32_t NByte_IN() const { return access_.limits().nByteIn; }
    std::int32_t NByte_OUT() const { return access_.limits().nByteOut; }
    std::int32_t Select_Type_Map() const { return access_.limits().selectTypeMap; }
    // Shows the Format SNMP columns or not, and sets the window width, after the map type.
    void Hide_Columns();

protected:
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return access_.check(); }
    void setUpViews() override { hideViewColumns(); }

private:
    void hideViewColumns();

    ModbusTcpMasterAccess access_;
};

} // namespace mosaicor::gui
