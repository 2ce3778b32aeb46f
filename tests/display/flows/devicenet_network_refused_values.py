"""DeviceNet network (variant 1): two slaves typed cell by cell; an ID and an N BYTE IN refused
at OK in turn, each corrected right after its error box (dismissed with Enter, then with the
mouse); the reset boxes never touched are saved cleared."""

import re

TITLE = "DeviceNet Network"


def run(flow):
    tool = flow.tool
    tool.start(1, "TFDNet")
    window = tool.window(TITLE)

    # The first cell (ID of row 1) has the focus; Tab walks the row: N BYTE IN, N BYTE OUT,
    # the two reset boxes, MNEMONIC.
    for row, cells in enumerate((("64", "4", "2", "valve"), ("5", "70000", "0", "pump"))):
        if row:
            tool.keys("Down", "Home", "Right")  # row 2, past its number
        for text in cells[:3]:
            tool.type(text)
            tool.keys("Tab")
        tool.keys("Tab", "Tab")
        tool.type(cells[3])
        tool.keys("Return")
    tool.ok_through_refusals(window, TITLE, ("63", "8"), "DeviceNet")

    saved = flow.read("DNETM_Net.xml")
    flow.expect(saved is not None, "OK wrote no DNETM_Net.xml")
    rows = [dict(re.findall(r'(\w+)="([^"]*)"', row)) for row in re.findall(r"<row [^>]*/>", saved)]
    flow.expect_equal(rows, [
        {"ID": "63", "NB_IN": "4", "NB_OUT": "2", "Reset_DeviceNet": "N", "Reset_PROFINET": "N", "Mnemonic": "valve"},
        {"ID": "5", "NB_IN": "8", "NB_OUT": "0", "Reset_DeviceNet": "N", "Reset_PROFINET": "N", "Mnemonic": "pump"},
    ], "rows saved")
