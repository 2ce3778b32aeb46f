#pragma once

#include <QWidget>

#include "core/lang/language_table.h"
#include "core/shell/shell.h"

class QLabel;

namespace mosaicor {

// The application's main window: shows the variant and owns the run's shell state.
class TFMosaicoreFirmWare : public QWidget {
    Q_OBJECT
public:
    TFMosaicoreFirmWare(Shell& shell, LanguageTable& texts, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Shell& shell_;
    LanguageTable& texts_;
    QLabel* toolCode_;
    QLabel* description_;
};

} // namespace mosaicor
