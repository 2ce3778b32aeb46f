// A full table window as the user meets it, each figure next to its yardstick, measured in
// turns within one run on this thread's CPU clock (so load from other programs weighs on both
// alike):
//   open      the window made, shown and painted, then every grid scrolled to its end, against a
//             bare QTableView showing the same cells from a plain model, shown and scrolled alike;
//   edit      one cell edited with the area map open, until the map has followed (milliseconds,
//             the median of the rounds);
//   csv       the import of the full table's CSV, against a bare split of the same file.
// Prints one line "figure.case value" per figure. Usage: window_bench [ROUNDS]
#include <QAbstractTableModel>
#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "build_to_parse.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "gui/common/messages.h"
#include "gui/tables/TFCAN_Frames.h"
#include "gui/tables/TFSetAccess.h"
#include "gui/tables/grid_model.h"
#include "maximal_projects.h"

namespace mosaicor {
namespace {

using namespace gui;

// Lets the window system deliver what is pending: show, layout, paint.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The yardstick's model: the cells as plain strings.
class PlainModel : public QAbstractTableModel {
public:
    PlainModel(std::vector<std::vector<QString>> cells, std::vector<QString> headers)
        : cells_(std::move(cells)), headers_(std::move(headers)) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(cells_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(headers_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return cells_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return headers_[static_cast<std::size_t>(section)];
    }

private:
    std::vector<std::vector<QString>> cells_;
    std::vector<QString> headers_;
};

// What a window's grid shows, copied out of its model.
struct ShownGrid {
    std::vector<std::vector<QString>> cells;
    std::vector<QString> headers;
};

ShownGrid shownGrid(const QAbstractItemModel& model) {
    ShownGrid shown;
    for (int column = 0; column < model.columnCount(); ++column)
        shown.headers.push_back(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int row = 0; row < model.rowCount(); ++row) {
        std::vector<QString>& cells = shown.cells.emplace_back();
        for (int column = 0; column < model.columnCount(); ++column)
            cells.push_back(model.data(model.index(row, column), Qt::DisplayRole).toString());
    }
    return shown;
}

void scrollToEnd(QTableView& view) {
    view.scrollToBottom();
    settle();
}

using WindowFactory = std::function<std::unique_ptr<TableWindow>(Shell&, const LanguageTable&)>;

struct WindowCase {
    const char* name;
    int code;
    WindowFactory make;
    int editColumn; // a grid column of the first grid, set to the two texts in turn
    const char* editTexts[2];
};

class Bench {
public:
    Bench(const WindowCase& windowCase, int rounds)
        : case_(windowCase), rounds_(rounds),
          shell_(*Variant::fromCode(windowCase.code), ProgramDirs::under(home_.path().toStdString())) {
        shell_.startUp();
        if (shell_.createProject("P")) std::abort();
        for (const bench::FamilyProject& project : bench::familyProjects())
            if (project.code == windowCase.code)
                for (const bench::InputFile& input : project.inputs)
                    std::ofstream(shell_.projectFile(input.file), std::ios::binary) << input.text;
    }

    void run() {
        measureOpen();
        measureEdit();
        measureCsv();
    }

private:
    void print(const char* figure, double value) const { std::printf("%s.%s %.3f\n", figure, case_.name, value); }

    // Both sides timed in alternating turns, so that a change of the machine's load meets both.
    template <typename Measured, typename Bare> std::pair<double, double> inTurns(Measured measured, Bare bare) const {
        double measuredSeconds = 0;
        double bareSeconds = 0;
        for (int round = 0; round < rounds_; ++round) {
            double start = threadSeconds();
            measured();
            measuredSeconds += threadSeconds() - start;
            start = threadSeconds();
            bare();
            bareSeconds += threadSeconds() - start;
        }
        return {measuredSeconds, bareSeconds};
    }

    // The window opened and scrolled through; returns what its grids show.
    std::vector<ShownGrid> openWindow(bool keepCells) {
        std::unique_ptr<TableWindow> window = case_.make(shell_, texts_);
        window->show();
        settle();
        std::vector<ShownGrid> shown;
        for (int grid = 0; grid < window->gridCount(); ++grid) {
            window->setActiveGrid(grid);
            settle();
            scrollToEnd(*window->view(grid));
            if (keepCells) shown.push_back(shownGrid(*window->model(grid)));
        }
        size_ = window->size();
        return shown;
    }

    void openBare(const std::vector<ShownGrid>& grids) {
        QTabWidget tabs;
        tabs.resize(size_);
        std::vector<std::unique_ptr<PlainModel>> models;
        std::vector<QTableView*> views;
        for (const ShownGrid& grid : grids) {
            models.push_back(std::make_unique<PlainModel>(grid.cells, grid.headers));
            auto* view = new QTableView;
            view->setModel(models.back().get());
            views.push_back(view);
            tabs.addTab(view, QString());
        }
        tabs.show();
        settle();
        for (std::size_t grid = 0; grid < views.size(); ++grid) {
            tabs.setCurrentIndex(static_cast<int>(grid));
            settle();
            scrollToEnd(*views[grid]);
        }
    }

    void measureOpen() {
        const std::vector<ShownGrid> grids = openWindow(true);
        openBare(grids); // both warm before the turns
        const auto [windowSeconds, bareSeconds] = inTurns([&] { openWindow(false); }, [&] { openBare(grids); });
        print("open_ms", windowSeconds / rounds_ * 1e3);
        print("open_bare_ms", bareSeconds / rounds_ * 1e3);
        print("open_ratio", windowSeconds / bareSeconds);
    }

    void measureEdit() {
        std::unique_ptr<TableWindow> window = case_.make(shell_, texts_);
        window->show();
        settle();
        window->showAreaMap();
        settle();
        GridModel& model = *window->model(0);
        const QModelIndex cell = model.index(0, GridModel::modelColumn(case_.editColumn));
        std::vector<double> seconds;
        for (int round = 0; round < rounds_; ++round) {
            const double start = threadSeconds();
            model.setData(cell, QString(case_.editTexts[round % 2]), Qt::EditRole);
            settle();
            seconds.push_back(threadSeconds() - start);
        }
        if (model.data(cell, Qt::DisplayRole).toString() != case_.editTexts[(rounds_ - 1) % 2]) std::abort();
        std::nth_element(seconds.begin(), seconds.begin() + rounds_ / 2, seconds.end());
        print("edit_ms", seconds[static_cast<std::size_t>(rounds_ / 2)] * 1e3);
    }

    void measureCsv() {
        const std::filesystem::path csv = home_.path().toStdString() + "/table.csv";
        std::unique_ptr<TableWindow> window = case_.make(shell_, texts_);
        window->show();
        settle();
        if (!window->exportCsv(csv)) std::abort();
        const auto [importSeconds, parseSeconds] = inTurns(
            [&] {
                if (!window->importCsv(csv)) std::abort();
            },
            [&] { bareCsvParse(csv); });
        print("csv_import_ms", importSeconds / rounds_ * 1e3);
        print("csv_parse_ms", parseSeconds / rounds_ * 1e3);
        print("csv_ratio", importSeconds / parseSeconds);
    }

    // The file read and split into records of fields: commas between fields, double quotes
    // around a field that holds them.
    static void bareCsvParse(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        std::vector<std::vector<std::string>> records(1);
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                records.back().push_back(std::move(field));
                field.clear();
            } else if (c == '\n') {
                records.back().push_back(std::move(field));
                field.clear();
                records.emplace_back();
            } else if (c != '\r') {
                field += c;
            }
        }
        benchmark::DoNotOptimize(records.data());
    }

    const WindowCase& case_;
    int rounds_;
    QTemporaryDir home_;
    Shell shell_;
    LanguageTable texts_;
    QSize size_;
};

} // namespace
} // namespace mosaicor

int main(int argc, char** argv) {
    using namespace mosaicor;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const gui::MessageRecorder messages; // a box would wait for a click
    const WindowCase cases[] = {
        {"modbus_master",
         25,
         [](Shell& shell, const LanguageTable& texts) {
             return std::unique_ptr<gui::TableWindow>(std::make_unique<gui::TFSetAccess>(shell, texts, nullptr));
         },
         modbus_read::Address,
         {"70", "71"}},
        {"can_receive",
         0,
         [](Shell& shell, const LanguageTable& texts) {
             return std::unique_ptr<gui::TableWindow>(std::make_unique<gui::TFCAN_Rec_Frames>(shell, texts, nullptr));
         },
         can_rec::Dimension,
         {"4", "8"}},
    };
    for (const WindowCase& windowCase : cases) Bench(windowCase, rounds).run();
    if (!messages.messages().empty()) {
        std::fprintf(stderr, "window_bench: a window reported: %s\n", qPrintable(messages.last()));
        return 1;
    }
    return 0;
}
