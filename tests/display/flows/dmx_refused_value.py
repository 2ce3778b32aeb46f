"""DMX default values (variant 22): values typed into the grid, two refused at OK; after each
error box (dismissed with Enter, then with the mouse) the refused cell has the focus, so the
correction typed at once replaces it; the saved file holds the corrections."""

import re

TITLE = "DMX Default Value"


def run(flow):
    tool = flow.tool
    tool.start(22, "TFDMXDefVal")
    window = tool.window(TITLE)

    # The first cell (channel 1) has the focus.
    for value in ("12", "300", "-1"):
        tool.type(value)
        tool.keys("Return", "Down")
    tool.keys("Down")
    tool.ok_through_refusals(window, TITLE, ("30", "31"), "DMX")

    saved = flow.read("DMX_Default_Values.xml")
    flow.expect(saved is not None, "OK wrote no DMX_Default_Values.xml")
    values = re.findall(r'Default_Value="([^"]*)"', saved)
    flow.expect_equal(len(values), 512, "channels saved")
    flow.expect_equal(values[:5], ["12", "30", "31", "0", "0"], "channels 1 to 5")
