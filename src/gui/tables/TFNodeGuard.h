#pragma once

#include "core/tables/node_guard_table.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// "Set Node Guarding": the CANopen devices the converter guards, with guard time and life
// time factor, in NodeGuard.xml.
class TFNodeGuard : public TableWindow {
    Q_OBJECT
public:
    TFNodeGuard(Shell& shell, const LanguageTable& texts, QWidget* parent);

    NodeGuardAccess& access() { return access_; }

protected:
    TableLoad loadTable() override { return access_.show(tableFile()); }
    std::optional<Fault> checkTable() const override { return access_.check(); }

private:
    NodeGuardAccess access_;
};

} // namespace mosaicor::gui
