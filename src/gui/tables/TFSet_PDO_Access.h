#pragma once

#include "core/tables/pdo_table.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// "Set PDO Access": the PDOs the converter receives and transmits, with the area bytes each
// data byte lies in, checked against the area sizes of the project's ParGen.xml.
class TFSet_PDO_Access : public TableWindow {
    Q_OBJECT
public:
    TFSet_PDO_Access(Shell& shell, const LanguageTable& texts, QWidget* parent);

    PdoAccess& access() { return access_; }
    std::int32_t PROFINET_NByte_IN() const { return access_.limits().receive; }
    std::int32_t PROFINET_NByte_OUT() const { return access_.limits().transmit; }

protected:
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return access_.check(); }

private:
    PdoAccess access_;
};

} // namespace mosaicor::gui
