#pragma once

#include "core/tables/can_frames_table.h"
#include "gui/tables/access_table_window.h"

namespace mosaicor::gui {

// "Receive CAN Frames": the frames the converter receives, CAN_Rec_Frames.xml.
class TFCAN_Rec_Frames : public AccessTableWindow<CanRecFramesAccess> {
    Q_OBJECT
public:
    TFCAN_Rec_Frames(Shell& shell, const LanguageTable& texts, QWidget* parent);
};

// "Send CAN Frames": the frames the converter sends, CAN_Send_Frames.xml.
class TFCAN_Send_Frame : public AccessTableWindow<CanSendFramesAccess> {
    Q_OBJECT
public:
    TFCAN_Send_Frame(Shell& shell, const LanguageTable& texts, QWidget* parent);
};

} // namespace mosaicor::gui
