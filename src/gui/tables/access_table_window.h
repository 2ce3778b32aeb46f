#pragma once

#include "core/tables/table_types.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// A one-grid table window over a core model with show(parGen, file) and check().
template <class Access> class AccessTableWindow : public TableWindow {
public:
    AccessTableWindow(Shell& shell, const LanguageTable& texts, const TableType& type, QWidget* parent)
        : TableWindow(shell, texts, type, parent), access_(shell.variant()) {
        setTable(access_.table());
    }

    Access& access() { return access_; }

protected:
    TableLoad loadTable() override { return access_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }
    std::optional<Fault> checkTable() const override { return access_.check(); }

private:
    Access access_;
};

} // namespace mosaicor::gui
