#pragma once

#include <QHeaderView>
#include <QTableView>
#include <vector>

#include "core/tables/table_types.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/grid_view.h"
#include "gui/tables/table_window.h"

namespace mosaicor::gui {

// A one-grid table window over a core model with show(parGen, file) and check(), whose file
// is the table type's. Column widths are the given ones (the frame widens those whose titles
// need more), with the last column taking the rest of the row.
template <class Access> class AccessTableWindow : public TableWindow {
public:
    AccessTableWindow(Shell& shell, const LanguageTable& texts, TableWindowLayout layout, const TableType& type,
                      std::vector<int> widths, QWidget* parent)
        : TableWindow(shell, texts, std::move(layout), parent), type_(type), widths_(std::move(widths)),
          access_(shell.variant()) {
        setTable(access_.table());
    }

    Access& access() { return access_; }

protected:
    TableLoad loadTable() override { return access_.show(shell().projectFile(ProjectFile::ParGen), tableFile()); }
    std::optional<Fault> checkTable() const override { return access_.check(); }
    std::filesystem::path tableFile() const override { return shell().projectFile(type_.file); }

    void setUpViews() override {
        QTableView* grid = view(0);
        setColumnWidths(grid, widths_);
        grid->horizontalHeader()->setStretchLastSection(true);
        installTableOptions(grid, shell().settings());
    }

private:
    const TableType& type_;
    std::vector<int> widths_;
    Access access_;
};

} // namespace mosaicor::gui
