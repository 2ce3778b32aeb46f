"""M-Bus meter window (variant 10): Enter in a node field starts nothing, and OK with a node
field edited but not applied asks whether to apply it: Cancel stays, Yes applies and saves,
No drops the edit and saves the rest."""

import re

TITLE = "M-Bus Network"
NETWORK = ('<M-Bus_Network><Nodo Enable_Node="1" ID_Primary="5" ID_Secondary="1" Node_ID_Type="0" '
           'Descrizione="Meter" Send_SND_NKE="0" Reset_App="0" Cut_After="2"/></M-Bus_Network>')


def description(flow):
    saved = flow.read("M_Bus.xml")
    flow.expect(saved is not None, "no M_Bus.xml")
    return re.findall(r'Descrizione="([^"]*)"', saved)


def edit_node_description(tool, window, text):
    """Selects the node in the tree and types into its Description field, as the user does."""
    tool.keys("Down", "Down")  # the tree has the first focus: its root, then the node
    tool.keys("Tab", "Tab", "Tab")  # the page tabs, Enable Node, Description
    tool.keys("ctrl+a")
    tool.type(text)


def press_ok(tool, window):
    tool.click_from_bottom_right(window, 196, 24)


def run(flow):
    flow.write("M_Bus.xml", NETWORK)
    tool = flow.tool
    tool.start(10, "TFMeter_Bus")
    window = tool.window(TITLE)
    edit_node_description(tool, window, "Boiler")
    tool.keys("Return")

    # OK asks; Escape (Cancel) stays in the window with the edit.
    press_ok(tool, window)
    question = tool.message(TITLE, window)
    tool.keys("Escape")
    tool.gone(question, "the question to close")
    tool.window(TITLE)
    # OK again; Enter takes the default answer, Yes: applied, then saved.
    press_ok(tool, window)
    question = tool.message(TITLE, window)
    tool.keys("Return")
    tool.gone(window, "the meter window to close after Yes")
    flow.expect_equal(description(flow), ["Boiler"], "node description after Yes")
    tool.stop()

    tool.start(10, "TFMeter_Bus")
    window = tool.window(TITLE)
    edit_node_description(tool, window, "Dropped")
    press_ok(tool, window)
    tool.message(TITLE, window)
    tool.keys("n")  # No: the edit is dropped and the network saved as it was
    tool.gone(window, "the meter window to close after No")
    flow.expect_equal(description(flow), ["Boiler"], "node description after No")
