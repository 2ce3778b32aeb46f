"""CAN receive info (variant 0): a refused byte is corrected after its error box, dismissed
once with Enter and once with the mouse, and the corrected values reach the file."""

import re

TITLE = "Receive CAN Frames Info"

FRAMES = ('<PROFINET_to_Receive_CAN><Receive_Frames>'
          '<row Cob_Id="0x101" Type="2.0A (11 bits)" Dimension="2" TimeOut="0" Mnemonic=""/>'
          '<row Cob_Id="0x102" Type="2.0A (11 bits)" Dimension="1" TimeOut="0" Mnemonic=""/>'
          '</Receive_Frames></PROFINET_to_Receive_CAN>')


def rows(xml):
    return [dict(re.findall(r'(B\d)="([^"]*)"', row)) for row in re.findall(r"<row [^>]*/>", xml)]


def run(flow):
    flow.write("ParGen.xml", "<Par_Gen><PROFINET_NB_OUT>50</PROFINET_NB_OUT></Par_Gen>")
    flow.write("CAN_Rec_Frames.xml", FRAMES)
    tool = flow.tool
    tool.start(0, "TF_Rec_Info")
    window = tool.window(TITLE)

    # The frame list has the first focus; Tab leads to byte 1 of the first frame.
    tool.keys("Tab")
    tool.type("99")
    tool.keys("Tab")
    box = tool.message(TITLE, window)
    tool.dismiss_with_enter(box, window)
    tool.keys("ctrl+a")
    tool.type("22")
    tool.keys("Tab")  # on to byte 2

    tool.type("77")
    tool.keys("Tab")
    box = tool.message(TITLE, window)
    tool.dismiss_with_mouse(box, window)
    tool.keys("ctrl+a")
    tool.type("33")
    # Left by pressing OK itself.
    tool.click_from_bottom_right(window, 654 - 500, 508 - 482)
    tool.gone(window, "the info window to close at OK")

    saved = flow.read("CAN_Rec_Info.xml")
    flow.expect(saved is not None, "OK wrote no CAN_Rec_Info.xml")
    got = rows(saved)
    flow.expect_equal(len(got), 2, "info rows")
    flow.expect_equal((got[0]["B1"], got[0]["B2"]), ("22", "33"), "bytes 1 and 2 of frame 0x101")
