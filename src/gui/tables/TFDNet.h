#pragma once

#include "core/tables/devicenet_tables.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// "DeviceNet Network": the slaves of the DeviceNet master with their byte counts, in
// DNETM_Net.xml.
class TFDNet : public TableWindow {
    Q_OBJECT
public:
    TFDNet(Shell& shell, const LanguageTable& texts, QWidget* parent);

    DeviceNetNetwork& network() { return network_; }

protected:
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return network_.check(); }

private:
    DeviceNetNetwork network_;
};

} // namespace mosaicor::gui
