#pragma once

#include "core/tables/j1939_table.h"
#include "gui/tables/access_table_window.h"

namespace mosaicor::gui {

// "Receive J1939 Frames": received parameter groups, J1939_Rec_Frames.xml.
class TFReceiveJ1939 : public AccessTableWindow<J1939ReceiveAccess> {
    Q_OBJECT
public:
    TFReceiveJ1939(Shell& shell, const LanguageTable& texts, QWidget* parent);
    std::int32_t NUM_BYTE_IN() { return access().NUM_BYTE_IN(); }
};

// "Transmit J1939 Frames": transmitted parameter groups, J1939_Send_Frames.xml.
class TFTransmitJ1939 : public AccessTableWindow<J1939TransmitAccess> {
    Q_OBJECT
public:
    TFTransmitJ1939(Shell& shell, const LanguageTable& texts, QWidget* parent);
    std::int32_t NUM_BYTE_OUT() { return access().NUM_BYTE_OUT(); }
};

} // namespace mosaicor::gui
