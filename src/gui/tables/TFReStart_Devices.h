#pragma once

#include "core/tables/restart_table.h"
#include "gui/tables/table_window.h"

class QPushButton;

namespace mosaicor::gui {

// "ReStart Devices": for each CANopen node id 1 to 127, whether the converter restarts the
// device, in ReStart_CANopen.xml. A fixed list with Select All and Clear All; OK always saves.
class TFReStart_Devices : public TableWindow {
    Q_OBJECT
public:
    TFReStart_Devices(Shell& shell, const LanguageTable& texts, QWidget* parent);

    RestartAccess& access() { return access_; }
    void Set_Lang() override;

public slots:
    void Btn_SelectAll_Click();
    void Btn_ClearAll_Click();

protected:
    TableLoad loadTable() override { return access_.show(tableFile()); }
    std::optional<Fault> checkTable() const override { return access_.check(); }

private:
    void setAll(bool enabled);

    RestartAccess access_;
    QPushButton* selectAll_;
    QPushButton* clearAll_;
};

} // namespace mosaicor::gui
