#include <QApplication>

#include "build_variant.h"
#include "core/lang/language_table.h"
#include "core/shell/shell.h"
#include "gui/shell/TFMosaicoreFirmWare.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto variant = mosaicor::Variant::fromCode(mosaicor::kBuildVariant);
    mosaicor::Shell shell(*variant, mosaicor::ProgramDirs::under(mosaicor::chooseProgramDirectory(
                                        mosaicor::executableDirectory(), mosaicor::DirectoryEnvironment::fromProcess())));
    mosaicor::LanguageTable texts;
    shell.startUp();
    mosaicor::TFMosaicoreFirmWare window(shell, texts);
    window.show();
    return app.exec();
}
