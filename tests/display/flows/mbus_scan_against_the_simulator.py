"""Scan & Decode (variant 10) against the simulator with one meter at primary address 0, on a
port of its own: Start Scan, Stop Scan once address 0 is asked, Save Conf., the message box
dismissed with Enter, Close; the saved meter configuration holds the meter found."""

import re
import shutil
import subprocess
from pathlib import Path

from run_flow import FlowFailure, FlowSkipped, wait_until

TITLE = "Scan & Decode"


class Simulator:
    """The analyzer simulator on a free port, its log followed line by line."""

    def __init__(self, flow, meters):
        self.process = subprocess.Popen([str(flow.sim), "--analyzer", "--meters", str(meters), "--port", "0",
                                         "--verbose"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = self.wait_for("analyzer listening on").split("127.0.0.1:")[1].split()[0]

    def wait_for(self, text):
        # The log ends when the simulator does; a flow's time-out bounds the rest.
        for line in self.process.stdout:
            if text in line:
                return line
        raise AssertionError(f"the simulator's log ended before {text!r}")

    def stop(self):
        self.process.terminate()
        self.process.wait()


def run(flow):
    meter = flow.shared / "testdata/mbus/tecson.hex" if flow.shared else None
    if not meter or not meter.exists():
        raise FlowSkipped("the shared telegram corpus is not beside the repository")
    meters = flow.home / "meters"
    meters.mkdir()
    shutil.copy(meter, meters)
    # The scan reaches the converter at the address of the communication parameters.
    flow.write("ParGen.xml", "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
                             "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>1</PROFINET_IP4></Par_Gen>")
    simulator = Simulator(flow, meters)
    try:
        tool = flow.tool
        tool.start(10, "TFScanDecode", "--analyzer-port", simulator.port)
        window = tool.window(TITLE)
        tool.click(window, 200, 475)  # Start Scan
        simulator.wait_for("REQ_UD2 to 0:")
        tool.click(window, 100, 475)  # Stop Scan: the scan ends after the address it is at
        simulator.wait_for("analyzer mode disabled")
        # "Save Conf." takes the place of "Abort Scan" once the window has seen the end (an
        # Abort now changes nothing: the scan is over).
        box = 0
        for _ in range(10):
            tool.click(window, 297, 475)
            try:
                box = wait_until("the saved-configuration message",
                                 lambda: next((w for w in tool.windows(TITLE) if w != window), 0), deadline=3)
                break
            except FlowFailure:
                continue
        flow.expect(box, "Save Conf. brought no message")
        wait_until("the focus in the message", lambda: tool.focused() == box)
        tool.dismiss_with_enter(box, window)
        tool.click_from_bottom_right(window, 54, 23)  # Close
        tool.gone(window, "the scan window to close")
    finally:
        simulator.stop()

    saved = flow.read("M_Bus.xml")
    flow.expect(saved is not None, "Save Conf. wrote no M_Bus.xml")
    nodes = re.findall(r"<Nodo [^>]*>", saved)
    flow.expect_equal(len(nodes), 1, "meters saved")
    node = dict(re.findall(r'(\w+)="([^"]*)"', nodes[0]))
    flow.expect_equal((node.get("ID_Primary"), node.get("ID_Secondary"), node.get("Enable_Node")),
                      ("0", "78563412", "1"), "the meter saved")
