"""SNMP access (variant 15): a community name typed into its list cell is saved exactly as
typed, also where a list entry differs from it only in case."""

import re

TITLE = "Set SNMP Trap Access"


def run(flow):
    tool = flow.tool
    tool.start(15, "TFSNMP_Trap_Access")
    window = tool.window(TITLE)

    # The first cell has the focus: row 1 Enable goes off (a disabled row is saved unchecked),
    # then the community name.
    tool.keys("space", "Right")
    tool.type("public")
    tool.keys("Return")
    tool.click_from_bottom_right(window, 151, 22)  # OK
    tool.gone(window, "the SNMP window to close at OK")

    saved = flow.read("SNMP_Trap.xml")
    flow.expect(saved is not None, "OK wrote no SNMP_Trap.xml")
    names = re.findall(r'Community_Name="([^"]*)"', saved)
    flow.expect_equal(names[:1], ["public"], "community name of row 1")
