#pragma once

#include "core/tables/dmx_table.h"
#include "gui/tables/table_window.h"

class QLabel;

namespace mosaicor::gui {

// "DMX Default Value": one default value and mnemonic per DMX channel of the project, in
// DMX_Default_Values.xml. With a channel count of 0 or less the grid has no rows and a note
// over it says why.
class TFDMXDefVal : public TableWindow {
    Q_OBJECT
public:
    TFDMXDefVal(Shell& shell, const LanguageTable& texts, QWidget* parent);

    DmxDefaultValues& values() { return values_; }
    // The note shown over a grid without rows; null until the grid is first shown.
    QLabel* noChannelsNote() const { return noChannels_; }

protected:
    TableLoad loadTable() override;
    std::optional<Fault> checkTable() const override { return values_.check(); }
    void setUpViews() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateNote();

    DmxDefaultValues values_;
    QLabel* noChannels_ = nullptr;
};

} // namespace mosaicor::gui
