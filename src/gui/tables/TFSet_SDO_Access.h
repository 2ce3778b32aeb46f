#pragma once

#include "core/tables/sdo_tables.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// The two SDO windows of the CANopen converters, one kind: a read grid and a write grid
// whose address bytes are checked against the area sizes of the project's ParGen.xml.
class SdoAccessWindow : public TableWindow {
    Q_OBJECT
public:
    SdoAccess& access() { return access_; }
    // The window's fields as the project set them at the last show.
    std::int32_t PROFINET_NByte_IN() const { return access_.limits().read; }
    std::int32_t PROFINET_NByte_OUT() const { return access_.limits().write; }

protected:
    SdoAccessWindow(Shell& shell, const LanguageTable& texts, SdoAccess::Kind kind, QWidget* parent);
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return access_.check(); }

private:
    SdoAccess access_;
};

// "Set SDO Server": the objects of the converter's own dictionary that devices read and write.
class TFSet_SDO_Server_Access : public SdoAccessWindow {
    Q_OBJECT
public:
    TFSet_SDO_Server_Access(Shell& shell, const LanguageTable& texts, QWidget* parent);
};

// "Set SDO Client": the objects of other devices the converter reads and writes.
class TFSet_SDO_Client_Access : public SdoAccessWindow {
    Q_OBJECT
public:
    TFSet_SDO_Client_Access(Shell& shell, const LanguageTable& texts, QWidget* parent);
};

} // namespace mosaicor::gui
