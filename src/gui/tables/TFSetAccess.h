#pragma once

#include "core/tables/modbus_master_table.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// "Set Modbus Access": the polls of the Modbus master, a read grid and a write grid of
// ModbusM_SetAccess.xml, with the area sizes and map type of the project's ParGen.xml.
class TFSetAccess : public TableWindow {
    Q_OBJECT
public:
    TFSetAccess(Shell& shell, const LanguageTable& texts, QWidget* parent);

    ModbusMasterAccess& access() { return access_; }
    // The window's fields as the project set them at the last show.
    std::int32_t NByte_IN() const { return access_.limits().nByteIn; }
    std::int32_t NByte_OUT() const { return access_.limits().nByteOut; }
    std::int32_t Select_Type_Map() const { return access_.limits().selectTypeMap; }
    // Whether the last Copy Row in this window came from the grid.
    bool Do_Copy_Read() const { return access_.table().isCopySource(kModbusReadGrid); }
    bool Do_Copy_Write() const { return access_.table().isCopySource(kModbusWriteGrid); }
    // Shows the Format SNMP columns or not, and sets the window width, after the map type.
    void Hide_Columns();

protected:
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return access_.check(); }
    void setUpViews() override { hideViewColumns(); }

private:
    void hideViewColumns();

    ModbusMasterAccess access_;
};

} // namespace mosaicor::gui
