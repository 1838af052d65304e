#!/usr/bin/python3
"""How old the simulator's frame is when a browser draws it: a bench as the
simulator (the demo panel with panel_link!Link, in real time) sends its
frames over the loopback to `gaugebench link ... --no-window --serve`, and
headless Chromium shows /window/0 of it.

usage: link_latency.py GAUGEBENCH [--windows GAUGEBENCH_EXE] [--seconds S] [--screenshot PNG]
  GAUGEBENCH       the native bench: the link's bench, and the simulator too unless --windows
  --windows EXE    the simulator is the Windows bench under Wine (WINEPREFIX as the environment sets it)
  --seconds S      seconds measured (default 60), after 5 s of settling
  --screenshot PNG also /gauge/GIK_2K2 of the link's bench in a second browser, at the simulator's
                   frame 540 (its 30th second), beside the simulator's own picture of that second
                   (PNG's name with _simulator)

The frames go through a relay in this script, which stamps each on arrival
from the link (on the loopback, the time it was sent) and passes it on at
once; the patches' headers carry the bench's frame end, and the page
(bench/serve/pages/view.html) measures from there to the patch drawn. For
every patch drawn: simulator to bench = the bench's frame end less the
arrival of the newest frame before it; bench to browser = the page's own
figure; their sum the whole. Prints the median and the 95th percentile of
each, in ms. Needs chromium and chromium-driver (Debian's), and Python's
selenium.
"""
import argparse
import bisect
import os
import re
import select
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

SETTLE_S = 5
SCREENSHOT_FRAME = 540  # the link's frame counter: the simulator's 30th second
LINK_FRAME_KIND = 3

# Before the page's own script: each patch's frame end by its frame, from the
# header (frame number at 0, frame end in ms since 1970 at 4).
FRAME_ENDS_SCRIPT = """
window.frameEnds = {};
const NativeWebSocket = window.WebSocket;
window.WebSocket = function (url, protocols) {
  const s = protocols === undefined ? new NativeWebSocket(url) : new NativeWebSocket(url, protocols);
  s.addEventListener("message", (event) => {
    if (typeof event.data === "string") return;
    const header = new DataView(event.data, 0, 12);
    window.frameEnds[header.getUint32(0, true)] = header.getFloat64(4, true);
  });
  return s;
};
for (const name of ["CONNECTING", "OPEN", "CLOSING", "CLOSED"]) window.WebSocket[name] = NativeWebSocket[name];
window.WebSocket.prototype = NativeWebSocket.prototype;
"""

# After the page has settled: each latency the page takes, with its frame.
DRAWN_SCRIPT = """
window.drawn = [];
const latencies = window.liveStats.latencies;
latencies.push = function (v) { window.drawn.push([window.liveStats.frame, v]); return Array.prototype.push.call(this, v); };
"""


def free_udp_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def link_panel(dist, folder, port):
    """The demo panel of `dist` with the link on its main panel, in `folder`."""
    shutil.copy(os.path.join(dist, "demo", "panel_background.bmp"), folder)
    lines = []
    with open(os.path.join(dist, "demo", "panel.cfg")) as f:
        for line in f:
            lines.append(line)
            if line.startswith("gauge22=panel_gauges!AdfExtKey"):
                lines.append(f"gauge99=panel_link!Link, 1250, 10, 16, 16, port={port}\n")
    if not any(l.startswith("gauge99=panel_link!Link") for l in lines):
        raise SystemExit("link_latency: could not add the link to the demo panel")
    path = os.path.join(folder, "panel.cfg")
    with open(path, "w") as f:
        f.writelines(lines)
    return path


def start_simulator(args, folder, port, seconds):
    if args.windows:
        dist = os.path.dirname(os.path.abspath(args.windows))
        panel = link_panel(dist, folder, port)
        env = dict(os.environ, GAUGEBENCH_NO_HOST_WINDOW="1", LC_ALL="C", GAUGES_AUDIO_DEVICE="none", WINEDEBUG="-all")
        command = ["wine", args.windows, "run", "--panel", windows_path(panel), "--modules", windows_path(dist),
                   "--seconds", str(seconds), "--out", windows_path(os.path.join(folder, "simulator")), "--quiet",
                   "--pictures", "30"]
    else:
        dist = os.path.dirname(os.path.abspath(args.gaugebench))
        panel = link_panel(dist, folder, port)
        env = dict(os.environ, GAUGES_AUDIO_DEVICE="none")
        command = [args.gaugebench, "run", "--panel", panel, "--modules", dist, "--seconds", str(seconds),
                   "--out", os.path.join(folder, "simulator"), "--quiet", "--pictures", "30"]
    log = open(os.path.join(folder, "simulator.log"), "w")
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)


class Relay(threading.Thread):
    """Passes datagrams between the bench and the link, stamping each frame
    from the link with its arrival (ms since 1970) and its frame counter."""

    def __init__(self, link_port):
        super().__init__(daemon=True)
        self.link = ("127.0.0.1", link_port)
        self.benches = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.benches.bind(("127.0.0.1", 0))
        self.port = self.benches.getsockname()[1]
        self.upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.upstream.bind(("127.0.0.1", 0))
        self.arrivals = []  # (ms, link frame counter), in order
        self.stopping = False

    def run(self):
        bench = None
        while not self.stopping:
            ready, _, _ = select.select([self.benches, self.upstream], [], [], 0.1)
            for s in ready:
                data, sender = s.recvfrom(65536)
                if s is self.benches:
                    bench = sender
                    self.upstream.sendto(data, self.link)
                    continue
                arrived_ms = time.time() * 1000
                if bench is not None:
                    self.benches.sendto(data, bench)
                if len(data) >= 16 and data[:4] == b"GLNK" and data[5] == LINK_FRAME_KIND:
                    self.arrivals.append((arrived_ms, struct.unpack_from("<I", data, 12)[0]))

    def latest_frame(self):
        return self.arrivals[-1][1] if self.arrivals else 0


def start_link_bench(gaugebench, relay_port, folder, seconds):
    bench = subprocess.Popen([gaugebench, "link", f"127.0.0.1:{relay_port}", "--no-window", "--seconds", str(seconds),
                              "--wait", "120", "--serve", "127.0.0.1:0", "--out", os.path.join(folder, "bench"),
                              "--quiet"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in bench.stdout:
        found = re.search(r"serving the panel at (http://\S+)", line)
        if found:
            threading.Thread(target=lambda: [None for _ in bench.stdout], daemon=True).start()
            return bench, found.group(1)
    raise SystemExit(f"link_latency: gaugebench link printed no URL (the simulator's log: {folder}/simulator.log)")


def browser(profile):
    options = Options()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1400,900", "--hide-scrollbars",
                 "--force-device-scale-factor=1", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"), options=options)


def wait_until(predicate, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def percentiles(values):
    ordered = sorted(values)
    return statistics.median(ordered), ordered[int(len(ordered) * 0.95)]


def ages(drawn, frame_ends, arrivals):
    """Per patch drawn: (simulator to bench frame end, bench frame end to drawn), in ms."""
    arrived = [a for a, _ in arrivals]
    out = []
    for frame, to_browser in drawn:
        end = frame_ends.get(str(frame))
        i = bisect.bisect_right(arrived, end) - 1 if end is not None else -1
        if i >= 0:
            out.append((end - arrived[i], to_browser))
    return out


def take_screenshot(gaugebench_url, relay, profile, path):
    driver = browser(profile)
    try:
        driver.get(gaugebench_url + "gauge/GIK_2K2")
        wait_until(lambda: relay.latest_frame() >= SCREENSHOT_FRAME, 120)
        time.sleep(0.3)  # through the bench and the browser
        driver.save_screenshot(path)
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("gaugebench")
    parser.add_argument("--windows")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    for program in (args.gaugebench, args.windows):
        if program and not os.path.isfile(program):
            raise SystemExit(f"link_latency: '{program}' is not there (./go build makes it)")
    folder = tempfile.mkdtemp(prefix="link-latency-")
    link_port = free_udp_port()
    simulator = start_simulator(args, folder, link_port, int(args.seconds + SETTLE_S + 90))
    relay = Relay(link_port)
    relay.start()
    bench, url = start_link_bench(args.gaugebench, relay.port, folder, int(args.seconds + SETTLE_S + 40))
    driver = browser(os.path.join(folder, "profile"))
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_ENDS_SCRIPT})
        driver.get(url + "window/0")
        if not wait_until(lambda: driver.execute_script("return window.liveStats && window.liveStats.patches > 0"), 30):
            raise SystemExit("link_latency: the page drew nothing in 30 s")
        time.sleep(SETTLE_S)
        driver.execute_script(DRAWN_SCRIPT)
        measure_end = time.time() + args.seconds
        if args.screenshot:
            take_screenshot(url, relay, os.path.join(folder, "profile-gauge"), args.screenshot)
        time.sleep(max(0.0, measure_end - time.time()))
        drawn = driver.execute_script("return window.drawn")
        frame_ends = driver.execute_script("return window.frameEnds")
    finally:
        driver.quit()
        relay.stopping = True
        bench.kill()
        bench.wait()
        simulator.kill()
        simulator.wait()
    measured = ages(drawn, frame_ends, relay.arrivals)
    if not measured:
        raise SystemExit("link_latency: no patch drawn after the settling")
    frames = sorted({f for f, _ in drawn})
    print(f"{len(measured)} patches of {len(frames)} bench frames drawn over {args.seconds:.0f} s; "
          f"{len(relay.arrivals)} simulator frames through the relay")
    for name, values in (("simulator to bench frame end", [s for s, _ in measured]),
                         ("bench frame end to browser drawn", [b for _, b in measured]),
                         ("simulator to browser drawn", [s + b for s, b in measured])):
        median, p95 = percentiles(values)
        print(f"{name}: median {median:.1f} ms, 95th percentile {p95:.1f} ms")
    if args.screenshot:
        picture = os.path.join(folder, "simulator", "panel_00030.0s.png")
        pictures = [p for p in os.listdir(os.path.join(folder, "simulator")) if p.endswith(".png")]
        simulator_copy = re.sub(r"\.png$", "", args.screenshot) + "_simulator.png"
        if os.path.exists(picture):
            shutil.copy(picture, simulator_copy)
        elif pictures:
            shutil.copy(os.path.join(folder, "simulator", sorted(pictures)[0]), simulator_copy)
        print(f"screenshot: {args.screenshot}; the simulator's own picture of that second: {simulator_copy}")
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
