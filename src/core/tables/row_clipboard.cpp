/*
 * A function-local static gives one clipboard per process, created on first use.
 */
#include "core/tables/row_clipboard.h"

namespace mosaicor {

RowClipboard& RowClipboard::process() {
    static RowClipboard clipboard;
    return clipboard;
}

} // namespace mosaicor
