#!/usr/bin/python3
"""The panel served live to a real browser (headless Chromium through
chromium-driver): the bench flies the demo with --serve on the loopback, and
the browsers look at it and click it.

usage: panel_in_browser.py GAUGEBENCH OUT_DIR
       panel_in_browser.py --windows GAUGEBENCH_EXE OUT_DIR
Writes its screenshots and figures to OUT_DIR; ends with "N passed, M failed".
With --windows the Windows bench serves, under Wine (as the environment sets
it up: WINEPREFIX and the like), and a browser on Linux looks and clicks.
"""
import base64
import csv
import json
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

FLIGHT_S = 40
FRAMES_PER_S = 18  # the bench's frame rate
PASSED, FAILED = [], []


def check(name, ok, detail=""):
    (PASSED if ok else FAILED).append(name)
    print(("ok    " if ok else "FAIL  ") + name + ("" if ok or not detail else ": " + str(detail)), flush=True)


def start_bench(gaugebench, address, out, seconds, extra=()):
    """`gaugebench` the program, or a list: the program and what runs it (wine)."""
    command = [gaugebench] if isinstance(gaugebench, str) else list(gaugebench)
    bench = subprocess.Popen(command + ["run", "--serve", address, "--seconds", str(seconds), "--quiet",
                                        "--out", out, *extra], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in bench.stdout:
        m = re.search(r"serving the panel at (http://\S+)", line)
        if m:
            return bench, m.group(1)
    raise SystemExit("gaugebench printed no URL")


def http_status(url, headers=None, binary=False):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, headers=headers or {}), timeout=5) as r:
            body = r.read()
            return r.status, body if binary else body.decode()
    except urllib.error.HTTPError as e:
        return e.code, b"" if binary else ""


def open_socket(url, path, origin=None, source="127.0.0.1"):
    """A WebSocket handshake by hand, from the address `source`; returns
    (socket, HTTP status of the answer)."""
    host, port = re.match(r"http://([^:/]+):(\d+)", url).groups()
    s = socket.create_connection((host, int(port)), timeout=5, source_address=(source, 0))
    key = base64.b64encode(os.urandom(16)).decode()
    request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n")
    if origin:
        request += f"Origin: {origin}\r\n"
    s.sendall((request + "\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = s.recv(1)
        if not chunk:
            break
        answer += chunk
    status = int(answer.split(b" ")[1]) if answer.startswith(b"HTTP/") else 0
    return s, status


def http_answer_status(s, seconds):
    """The status of the HTTP answer that comes on `s` within `seconds`, or None."""
    s.settimeout(seconds)
    try:
        answer = s.recv(64)
    except OSError:
        return None
    return int(answer.split(b" ")[1]) if answer.startswith(b"HTTP/") else None


def masked_text_frame(text):
    data = text.encode()
    mask = os.urandom(4)
    header = bytes([0x81, 0x80 | len(data)]) if len(data) < 126 else bytes([0x81, 0x80 | 126]) + len(data).to_bytes(2, "big")
    return header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data))


def receive_exactly(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def got_a_patch(s, seconds=10):
    """Whether the server's messages on `s` bring a patch within `seconds`
    (each patch acknowledged as a page would)."""
    s.settimeout(seconds)
    try:
        while True:
            head = receive_exactly(s, 2)
            n = head[1] & 127
            if n == 126:
                n = int.from_bytes(receive_exactly(s, 2), "big")
            elif n == 127:
                n = int.from_bytes(receive_exactly(s, 8), "big")
            receive_exactly(s, n)
            if head[0] & 15 == 2:
                s.sendall(masked_text_frame("drawn"))
                return True
    except (OSError, EOFError):
        return False


def closed_by_server(s):
    """Whether the server ends the socket within a few seconds (a close frame, then EOF)."""
    s.settimeout(0.5)
    end = time.time() + 5
    while time.time() < end:
        try:
            if s.recv(65536) == b"":
                return True
        except socket.timeout:
            continue
        except OSError:
            return True
    return False


def browser(profile, pixel_ratio=1, size="1400,900"):
    options = Options()
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--window-size={size}", "--hide-scrollbars", f"--force-device-scale-factor={pixel_ratio}",
                 f"--user-data-dir={profile}"):
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def stats(driver):
    return driver.execute_script("return window.liveStats")


def wait_for(what, predicate, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.2)
    return False


def drew_nothing_for_a_second(driver):
    before = stats(driver)["patches"]
    time.sleep(1)
    return stats(driver)["patches"] == before


def canvas_pixels(driver, box=None):
    """The canvas's pixels (of `box` [x, y, w, h] only) as a list of RGBA bytes."""
    return driver.execute_script("""
        const c = document.getElementById('panel');
        const [x, y, w, h] = arguments[0] || [0, 0, c.width, c.height];
        return Array.from(c.getContext('2d').getImageData(x, y, w, h).data);""", box)


def difference_from_png(driver, png_path, box):
    """Compares the canvas with `box` of a PNG of the bench: the share of pixels
    differing by more than 8 in a channel, and the largest difference."""
    return compare_with_png(driver, png_path, box)


def difference_from_gauge_png(driver, png_path):
    """The same against a picture of the canvas's gauge alone (transparent
    around it) laid over the canvas, the size of the canvas."""
    return compare_with_png(driver, png_path, None)


def compare_with_png(driver, png_path, box):
    with open(png_path, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    return driver.execute_async_script("""
        const [data, box, done] = arguments;
        const image = new Image();
        image.onload = () => {
          const c = document.getElementById('panel');
          // A gauge placed at another size than its bitmap's has a box rounded
          // to whole pixels: the two may be a pixel apart, the rest compared.
          const [x, y, w, h] = box || [0, 0, Math.min(c.width, image.width), Math.min(c.height, image.height)];
          const apart = box ? Math.max(Math.abs(c.width - w), Math.abs(c.height - h))
                            : Math.max(Math.abs(c.width - image.width), Math.abs(c.height - image.height)) - 1;
          if (apart > 0) { done({error: 'size ' + c.width + 'x' + c.height}); return; }
          const want = new OffscreenCanvas(w, h).getContext('2d');
          if (!box) want.drawImage(c, 0, 0);
          want.drawImage(image, -x, -y);
          const a = want.getImageData(0, 0, w, h).data, b = c.getContext('2d').getImageData(0, 0, w, h).data;
          let differing = 0, largest = 0;
          for (let i = 0; i < a.length; i += 4) {
            let d = 0;
            for (let k = 0; k < 4; ++k) d = Math.max(d, Math.abs(a[i + k] - b[i + k]));
            if (d > 8) ++differing;
            largest = Math.max(largest, d);
          }
          done({share: differing / (w * h), largest: largest});
        };
        image.src = 'data:image/png;base64,' + data;""", data, box)


# The view's size in its own pixels (the picture may be drawn at the screen's
# size: the page says the view's in window.liveViewSize) and the canvas's in CSS pixels.
VIEW_AND_CSS_SIZE = ("const c = arguments[0], r = c.getBoundingClientRect(), v = window.liveViewSize || [c.width, c.height];"
                     "return [v[0], v[1], r.width, r.height];")


def click_panel(driver, x, y, hold_s=0.1):
    """Presses the canvas at view pixel (x, y) as a mouse would."""
    canvas = driver.find_element("id", "panel")
    size = driver.execute_script(VIEW_AND_CSS_SIZE, canvas)
    css_x = (x + 0.5) * size[2] / size[0] - size[2] / 2
    css_y = (y + 0.5) * size[3] / size[1] - size[3] / 2
    ActionChains(driver).move_to_element_with_offset(canvas, css_x, css_y).click_and_hold().pause(hold_s) \
        .release().perform()


def cpu_seconds(pid):
    """The process's CPU time so far (user and system), from /proc."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def trace_column(trace, name):
    with open(trace) as f:
        rows = list(csv.reader(f))
    i = rows[0].index(name)
    return [(float(r[0]), r[i]) for r in rows[1:]]


# The ADF's popup (window 1, ident 62) hidden, then shown, then hidden again.
POPUP_SCENARIO = """[flight]
steps = [ { hold = 6 }, { toggle_window = 62 }, { hold = 5 }, { toggle_window = 62 }, { hold = 5 } ]
"""


def check_hidden_window(gaugebench, driver, out):
    """A page of a hidden window says so, shows the window when the panel
    does, and says hidden again when it goes."""
    scenario = os.path.join(out, "popup.toml")
    with open(scenario, "w") as f:
        f.write(POPUP_SCENARIO)
    bench, url = start_bench(gaugebench, "127.0.0.1:0", os.path.join(out, "popup-run"), 16,
                             ["--scenario", scenario])
    try:
        driver.get(url + "window/1")
        seen = []  # the page's states as they came: (shown, the note's text, patches drawn)
        end = time.time() + 20
        while time.time() < end and bench.poll() is None:
            live = stats(driver)
            if live and live["shown"] is not None:
                state = (live["shown"], driver.find_element("id", "note").text, live["patches"])
                if not seen or seen[-1][0] != state[0]:
                    seen.append(state)
            time.sleep(0.1)
        shown = [s for s in seen if s[0]]
        check("a hidden window shows as hidden", bool(seen) and not seen[0][0] and seen[0][1] == "hidden", seen)
        check("a hidden window appears when the panel shows it", bool(shown) and shown[0][1] == "", seen)
        check("and says hidden again when the panel hides it",
              [s[0] for s in seen] == [False, True, False] and seen[-1][1] == "hidden" and
              stats(driver)["patches"] > 0 and stats(driver)["errors"] == 0, (seen, stats(driver)))
    finally:
        if bench.poll() is None:
            bench.kill()
        bench.wait()


def drag_on_canvas(driver, from_view, by_view, steps=5):
    """A mouse drag on the canvas from view pixel `from_view`, by about `by_view`
    view pixels (whole CSS pixels a step); returns the view pixels it moved."""
    canvas = driver.find_element("id", "panel")
    size = driver.execute_script(VIEW_AND_CSS_SIZE, canvas)
    k = size[2] / size[0]  # CSS pixels a view pixel
    step = [round(by_view[0] * k / steps), round(by_view[1] * k / steps)]
    chain = ActionChains(driver).move_to_element_with_offset(
        canvas, (from_view[0] + 0.5) * k - size[2] / 2, (from_view[1] + 0.5) * k - size[3] / 2).click_and_hold()
    for _ in range(steps):
        chain = chain.move_by_offset(step[0], step[1]).pause(0.05)
    chain.release().perform()
    return step[0] * steps / k, step[1] * steps / k


def edit_answers(driver):
    return driver.execute_script("return window.liveEdit.answers.map((a) => [a.done, a.text])")


def check_edit_mode(gaugebench, driver, out):
    """--serve-edit: a window's page with the token drags a gauge, saves with
    Ctrl+S, and panel.cfg changes in that gauge's line alone; then fits the
    window to its screen. Without the token nothing is served."""
    panel_dir = os.path.join(out, "edit-panel")
    shutil.rmtree(panel_dir, ignore_errors=True)
    shutil.copytree(os.path.join(os.path.dirname(gaugebench), "demo"), panel_dir)
    panel_cfg = os.path.join(panel_dir, "panel.cfg")
    with open(panel_cfg, "rb") as f:
        before = f.read()
    bench, url = start_bench(gaugebench, "127.0.0.1:0", os.path.join(out, "edit-run"), 40,
                             ["--serve-edit", "--panel", panel_cfg])
    try:
        token = re.search(r"token=([0-9a-f]+)", url)
        check("edit mode prints a URL with a token on the loopback too", token is not None, url)
        bare = url.split("?")[0]
        s, status = open_socket(bare, "/live?view=window/0")
        s.close()
        check("in edit mode the token is wanted on the loopback too",
              http_status(bare + "window/0")[0] == 403 and status != 101, status)
        driver.get(bare + "window/0?token=" + (token.group(1) if token else ""))
        wait_for("the layout", lambda: driver.execute_script("return window.liveEdit.layout") is not None)
        layout = driver.execute_script("return window.liveEdit.layout") or []
        check("an editing page is sent its window's gauges", len(layout) > 3, layout)
        if not layout:
            return
        g = layout[0]
        by = drag_on_canvas(driver, (g["x"] + g["w"] // 2, g["y"] + g["h"] // 2), (40, 24))
        moved = wait_for("the move", lambda: any(done and text.startswith("moved") for done, text in edit_answers(driver)))
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
        saved = wait_for("the save", lambda: any(done and text.startswith("saved") for done, text in edit_answers(driver)))
        check("a dragged gauge moves and Ctrl+S saves", moved and saved, edit_answers(driver))
        with open(panel_cfg, "rb") as f:
            after = f.read()
        old_lines, new_lines = before.split(b"\n"), after.split(b"\n")
        differing = [(o, n) for o, n in zip(old_lines, new_lines) if o != n]
        moved_to = re.match(rb"gauge00=timepiece_gauges!Clock, +(\d+), +(\d+),", differing[0][1]) if differing else None
        check("panel.cfg changed in the dragged gauge's line alone",
              len(old_lines) == len(new_lines) and len(differing) == 1 and moved_to is not None and
              abs(int(moved_to.group(1)) - (g["x"] + by[0])) <= 1 and abs(int(moved_to.group(2)) - (g["y"] + by[1])) <= 1,
              (differing, by))
        with open(panel_cfg + ".bak", "rb") as f:
            check("the file as it was is kept in panel.cfg.bak", f.read() == before)
        driver.find_element("id", "edit-fit").click()
        screen = driver.execute_script("return [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio]")
        check("fit this window to this screen: a panel pixel a pixel of the screen",
              wait_for("the fitted window", lambda: driver.execute_script(
                  "const c = document.getElementById('panel'); return [c.width, c.height]") == screen),
              (screen, edit_answers(driver)[-1:]))
    finally:
        if bench.poll() is None:
            bench.kill()
        bench.wait()


OVERLAP_PANEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "panels", "overlap")


def view_to_page(driver, x, y):
    """The page's CSS pixel of view pixel (x, y) on the canvas (which may be drawn at the screen's size)."""
    return driver.execute_script("""
        const c = document.getElementById('panel'), r = c.getBoundingClientRect();
        const [w, h] = window.liveViewSize || [c.width, c.height];
        return [r.left + (arguments[0] + 0.5) * r.width / w, r.top + (arguments[1] + 0.5) * r.height / h];""",
        x, y)


def touch(driver, points, hold_s):
    """Fingers down at once on view pixels `points`, held `hold_s`, then lifted."""
    page = [view_to_page(driver, x, y) for x, y in points]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
        "type": "touchStart", "touchPoints": [{"x": px, "y": py, "id": i} for i, (px, py) in enumerate(page)]})
    time.sleep(hold_s)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def changes_between(column, start, end):
    """How often a trace column's value changed between two times."""
    values = [v for t, v in column if start <= t <= end]
    return sum(1 for a, b in zip(values, values[1:]) if a != b)


def mean_level(driver):
    """The canvas's mean colour level, 0 to 255."""
    pixels = canvas_pixels(driver)
    colour = [v for i, v in enumerate(pixels) if i % 4 != 3]
    return sum(colour) / max(1, len(colour))


def listed_hidden(index, path):
    """Whether the index page lists the view at `path` as hidden (its line says so)."""
    at = index.find(f'href="/{path}"')
    return at >= 0 and "(hidden)" in index[at:index.find("\n", at)]


def png_size(data):
    return (int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")) if data[:4] == b"\x89PNG" else None


def check_overlapping_windows(gaugebench, a, b, out):
    """A panel where the simmer's own window ([Window02]) lies over the main
    one: the main window's page presses the main window's gauges only; two
    fingers hold two knobs at once; night lighting switched from a page
    reaches every page; the brightness and the thumbnails."""
    run_out = os.path.join(out, "overlap-run")
    bench, url = start_bench(gaugebench, "127.0.0.1:0", run_out, 40, ["--panel", OVERLAP_PANEL])
    started = time.time()

    def sim_time():  # the run flies in real time; its panel stands still, so the pages' frames do not tell
        return time.time() - started

    try:
        a.get(url + "window/0")
        # At the gauge's own size: its picture's levels compare across the night switch
        # only drawn at one size (a page drawn at its screen's size is the sharp pages' check).
        b.get(url + "gauge/GIK_2K2?scale=1")
        if not wait_for("pictures", lambda: all(stats(d)["patches"] > 0 for d in (a, b)), 20):
            check("the overlap panel's pages draw", False, [stats(d) for d in (a, b)])
            return
        index = http_status(url)[1]
        check("the index shows each view's thumbnail under the windows' titles",
              '<img src="/thumb/window/0"' in index and '<img src="/thumb/gauge/GIK_2K2"' in index and
              "My altimeter" in index and '/thumb/window/1"' not in index, index[:2000])
        status, _ = http_status(url + "thumb/window/1")
        size = png_size(http_status(url + "thumb/window/0", binary=True)[1])
        check("a thumbnail is a small PNG of the view; a hidden view has none",
              size is not None and max(size) == 160 and size[0] / size[1] == 800 / 500 and status == 404, (size, status))

        # Where the own window's altimeter has its pressure knob and the main window no gauge.
        t0 = sim_time()
        for _ in range(3):
            click_panel(a, 370, 360)
            time.sleep(0.3)
        t1 = sim_time()
        time.sleep(1)
        a.get(url + "window/2")
        wait_for("window 2", lambda: stats(a)["patches"] > 0)
        t2 = sim_time()
        click_panel(a, 370 - 200, 360 - 50)  # the same knob on the own window's page
        time.sleep(1)
        t3 = sim_time()
        a.get(url + "window/0")
        wait_for("window 0", lambda: stats(a)["patches"] > 0)
        click_panel(a, 375, 175)  # the compass's centre, under the own window's altimeter
        check("a tap on the main window's compass centre opens the ADF popup, though another window lies over it",
              wait_for("popup", lambda: not listed_hidden(http_status(url)[1], "window/1"), 5))
        time.sleep(0.5)
        t4 = sim_time()
        touch(a, [(58, 355), (705, 255)], 2.5)  # the radio's frequency knob and the main altimeter's, at once
        t5 = sim_time()

        wait_for("a steady picture", lambda: drew_nothing_for_a_second(b), 6)
        level_day = mean_level(b)
        a.find_element("id", "night").click()
        night = wait_for("night", lambda: stats(b).get("night") is True and stats(a).get("night") is True, 5)
        time.sleep(1)
        level_night = mean_level(b)
        check("night lighting asked on one page reaches another, its picture darker",
              night and level_night < 0.8 * level_day, (stats(b).get("night"), level_day, level_night))
        a.find_element("id", "night").click()
        day = wait_for("day", lambda: stats(b).get("night") is False, 5)
        lighter = wait_for("lighter", lambda: mean_level(b) > 0.9 * level_day, 8)
        check("and day again", day and lighter, (stats(b).get("night"), level_day, level_night, mean_level(b)))

        a.execute_script("const s = document.getElementById('brightness'); s.value = 0.5;"
                         "s.dispatchEvent(new Event('input'));")
        a.refresh()
        wait_for("reloaded", lambda: stats(a)["patches"] > 0)
        kept = a.execute_script("return [window.liveStats.brightness, getComputedStyle(document.getElementById('panel')).filter]")
        b.refresh()
        wait_for("reloaded", lambda: stats(b)["patches"] > 0)
        check("a page's brightness is kept by the browser for its own view only",
              kept[0] == 0.5 and "0.5" in kept[1] and stats(b)["brightness"] == 1, (kept, stats(b)["brightness"]))

        bench.wait(timeout=100)
        check("the overlap run ends cleanly", bench.returncode == 0, bench.returncode)
        trace = os.path.join(run_out, "trace.csv")
        pressure = trace_column(trace, "pressure_inhg")
        check("three taps on the main window where only the own window's knob lies change nothing",
              changes_between(pressure, t0 - 1, t1 + 1) == 0, [v for t, v in pressure if t0 <= t <= t1][::6])
        check("the same tap on the own window's page turns its knob", changes_between(pressure, t2 - 1, t3 + 1) >= 1)
        radio = changes_between(trace_column(trace, "com_mhz"), t4 - 1, t5 + 1)
        check("two fingers hold two knobs at once, each repeating",
              changes_between(pressure, t4 - 1, t5 + 1) >= 5 and radio >= 5,
              (changes_between(pressure, t4 - 1, t5 + 1), radio))
    finally:
        if bench.poll() is None:
            bench.kill()
        bench.wait()


HELD = 200


# For the pages at twice the density, a flight that switches nothing, a gauge
# it leaves as a fresh bench draws it, and a breaker (its box in window 0).
HOLD_SCENARIO = """[flight]
steps = [ { hold = 60 } ]
"""
STILL_GAUGE = ("panel_gauges", "RV_WarnKey")
SPARE_BREAKER = ("AZS_GPK", [900, 520, 24, 51])


def check_sharp_pages(gaugebench, driver, out):
    """Pages on a screen of device pixel ratio 2 are drawn at its resolution:
    with ?scale=1 a gauge's patches and canvas are twice its size, its picture
    is the bench's `render --scale` of it at that size, and a press on the
    picture's pixels reaches the gauge under it."""
    seconds = 25
    run_out = os.path.join(out, "sharp-run")
    scenario = os.path.join(out, "hold.toml")
    with open(scenario, "w") as f:
        f.write(HOLD_SCENARIO)
    bench, url = start_bench(gaugebench, "127.0.0.1:0", run_out, seconds, ["--scenario", scenario])
    started = time.time()
    module, name = STILL_GAUGE
    try:
        driver.get(url + "gauge/" + name + "?scale=1")
        view_size = lambda: driver.execute_script("return window.liveViewSize")
        canvas_size = lambda: driver.execute_script("const c = document.getElementById('panel'); return [c.width, c.height];")
        wait_for("the view's size", lambda: view_size() is not None and stats(driver)["patches"] > 0)
        size = view_size() or [0, 0]
        twice = [2 * size[0], 2 * size[1]]
        check("a gauge page at pixel ratio 2 gets patches at twice the size",
              size[0] > 0 and wait_for("twice", lambda: stats(driver)["largestPatch"] == twice and canvas_size() == twice),
              (size, stats(driver)["largestPatch"], canvas_size()))
        # The breaker's own page: a press in the picture's pixels, mapped back to the panel's.
        breaker, box = SPARE_BREAKER
        driver.get(url + "gauge/" + breaker + "?scale=1")
        wait_for("the breaker", lambda: canvas_size() == [2 * box[2], 2 * box[3]] and stats(driver)["patches"] > 0)
        wait_for("its picture drawn", lambda: drew_nothing_for_a_second(driver), 10)
        time.sleep(max(0.0, started + 3 - time.time()))  # the trace has its state before the press by now
        before = canvas_pixels(driver)
        click_panel(driver, 2 * 8 + 1, 2 * 17 + 1)
        check("a press on the sharp picture reaches the gauge under it",
              wait_for("change", lambda: canvas_pixels(driver) != before, 5), canvas_size())
        driver.get(url + "gauge/" + name + "?scale=1")
        wait_for("twice again", lambda: canvas_size() == twice)
        bench.wait(timeout=seconds + 60)
        wait_for("the last patches drawn", lambda: drew_nothing_for_a_second(driver), 10)
        # render --scale takes output pixels per bitmap pixel, and the panel
        # places this gauge at another size than its bitmap's (one scale for
        # both axes, the larger).
        picture = os.path.join(out, "sharp-gauge.png")
        said = subprocess.run([gaugebench, "render", module, name, picture], capture_output=True, text=True).stdout
        found = re.search(r"\((\d+)x(\d+)\)", said)
        scale = max(2 * size[0] / int(found.group(1)), 2 * size[1] / int(found.group(2))) if found else 2
        subprocess.run([gaugebench, "render", module, name, picture, "--scale", f"{scale:.6f}"], check=True,
                       capture_output=True)
        gauge = difference_from_gauge_png(driver, picture)
        check(f"the sharp gauge is the bench's own render --scale {scale:g} of it (under 0.5% of pixels off by over 8)",
              "share" in gauge and gauge["share"] < 0.005, gauge)
        driver.save_screenshot(os.path.join(out, "sharp_gauge.png"))
        column = trace_column(os.path.join(run_out, "trace.csv"), breaker + ".1")
        before_press = [v for t, v in column if 1 < t < 2]
        check("the press changed the trace", before_press and before_press[-1] != column[-1][1],
              (before_press[-1:], column[-1:]))
    finally:
        if bench.poll() is None:
            bench.kill()
        bench.wait()


def page_from(source, port):
    """The status /window/0 is answered with, asked from the address `source` (None: none within 2 s)."""
    page = socket.create_connection(("127.0.0.1", int(port)), timeout=5, source_address=(source, 0))
    page.sendall(f"GET /window/0 HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
    status = http_answer_status(page, 2)
    page.close()
    return status


def check_held_connections(gaugebench, out):
    """Connections that hold their place without using it, all from
    127.0.0.1, and one that floods its messages from 127.0.0.3: a browser on
    127.0.0.2 is served at once all the same, and the frames keep time."""
    seconds = 16
    bench, url = start_bench(gaugebench, "127.0.0.1:0", os.path.join(out, "held-run"), seconds)
    host, port = re.match(r"http://([^:/]+):(\d+)", url).groups()
    origin = f"http://127.0.0.1:{port}"
    held = []
    try:
        time.sleep(1)
        idle = [open_socket(url, "/live?view=window/0", origin) for _ in range(HELD // 2)]
        half = []
        for _ in range(HELD // 2):
            s = socket.create_connection((host, int(port)), timeout=5, source_address=("127.0.0.1", 0))
            s.sendall(f"GET /window/0 HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n".encode())
            half.append(s)
        idle_refused = [status for _, status in idle if status != 101]
        half_answers = [http_answer_status(s, 0.05) for s in half]
        held = [s for s, status in idle if status == 101] + [s for s, a in zip(half, half_answers) if a is None]
        check(f"of {HELD} held from one address, those past its limits are refused at once with 503",
              set(idle_refused) == {503} and set(half_answers) == {None, 503}, (idle_refused[:3], half_answers[:3]))
        print(f"figures: of {HELD} from 127.0.0.1 ({HELD // 2} idle WebSockets, {HELD // 2} half requests) "
              f"{len(held)} held, {HELD - len(held)} refused", flush=True)

        start = time.time()
        status = page_from("127.0.0.2", port)
        page_s = time.time() - start
        live, live_status = open_socket(url, "/live?view=window/0", origin, source="127.0.0.2")
        patched = live_status == 101 and got_a_patch(live, 2)
        live_s = time.time() - start
        check(f"with {len(held)} of them held, a browser elsewhere gets /window/0 and its picture within 2 s",
              status == 200 and patched and live_s < 2, (status, live_status, round(page_s, 3), round(live_s, 3)))
        print(f"figures: {len(held)} held: /window/0 from 127.0.0.2 in "
              f"{page_s * 1000:.1f} ms, its first patch {live_s * 1000:.1f} ms", flush=True)

        # Not the limits alone: half requests from as many addresses, all held, cost the server nothing either.
        for i in range(150):
            s = socket.create_connection((host, int(port)), timeout=5, source_address=(f"127.0.1.{i + 1}", 0))
            s.sendall(f"GET /window/0 HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n".encode())
            held.append(s)
        start = time.time()
        status = page_from("127.0.0.2", port)
        spread_s = time.time() - start
        check(f"with {len(held)} held from 151 addresses, /window/0 comes within 2 s",
              status == 200 and spread_s < 2, (status, spread_s))
        print(f"figures: {len(held)} held from 151 addresses: /window/0 in {spread_s * 1000:.1f} ms", flush=True)

        big = socket.create_connection((host, int(port)), timeout=5, source_address=("127.0.0.4", 0))
        big.sendall(f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nX-Pad: {'x' * 9000}\r\n\r\n".encode())
        check("headers over 8192 bytes are answered 431", http_answer_status(big, 5) == 431)
        big.close()
        check("a request not sent whole within 5 s is answered 408", http_answer_status(half[0], 6) == 408)

        # A page that sends presses as fast as it can.
        flood, flood_status = open_socket(url, "/live?view=window/0", origin, source="127.0.0.3")
        flood.settimeout(5)
        message = masked_text_frame("press 600 400") + masked_text_frame("release")
        flood_end = time.time() + 3
        sent = 0
        while time.time() < flood_end:
            flood.sendall(message * 200)
            sent += 400
        watcher, _ = open_socket(url, "/live?view=window/0", origin, source="127.0.0.5")
        check(f"a page that floods ({sent} messages in 3 s) leaves others served",
              flood_status == 101 and got_a_patch(watcher, 2), sent)
        print(f"figures: flood of {sent} messages in 3 s", flush=True)
        bench.wait(timeout=seconds + 60)
        with open(os.path.join(out, "held-run", "summary.txt")) as f:
            found = re.search(r"in ([0-9.]+) s of wall time", f.read())
        wall = float(found.group(1)) if found else None
        check("and the frames keep real time through it all (wall time within 5% of flight time)",
              bench.returncode == 0 and wall is not None and wall < seconds * 1.05, (bench.returncode, wall))
    finally:
        for s in held:
            s.close()
        if bench.poll() is None:
            bench.kill()
        bench.wait()


BREAKER = [980, 520, 24, 46]  # AZS_RV's box in window 0: the flight switches it on in its first seconds


def windows_main(gaugebench_exe, out):
    """The Windows bench under Wine serves; Chromium on Linux shows window 0
    and clicks the breaker."""
    seconds = 30
    os.makedirs(out, exist_ok=True)
    run_out = os.path.join(out, "run")
    profiles = tempfile.TemporaryDirectory()
    driver = browser(os.path.join(profiles.name, "w"))
    started = time.time()
    bench, url = start_bench(["wine", gaugebench_exe], "127.0.0.1:0", run_out, seconds)
    print(f"figures: the Windows bench listened {time.time() - started:.1f} s after its start", flush=True)
    try:
        status, index = http_status(url)
        check("the Windows bench serves / on the loopback", status == 200 and 'href="/window/0"' in index, status)
        check("and refuses a foreign Host", http_status(url, {"Host": "attacker.example:80"})[0] == 403)
        driver.get(url + "window/0")
        check("its window 0 connects and draws", wait_for("picture", lambda: stats(driver)["patches"] > 0, 20),
              stats(driver))
        check("the flight goes on past 6 s",
              wait_for("6 s", lambda: stats(driver)["frame"] >= 6 * FRAMES_PER_S, 30), stats(driver))
        before = canvas_pixels(driver, BREAKER)
        click_panel(driver, BREAKER[0] + 8, BREAKER[1] + 17)
        check("a click in the browser is drawn back", wait_for("change", lambda: canvas_pixels(driver, BREAKER) != before, 5))
        bench.wait(timeout=seconds + 120)
        check("the Windows bench ends cleanly", bench.returncode == 0, bench.returncode)
        wait_for("the last patches drawn", lambda: drew_nothing_for_a_second(driver), 10)
        window = difference_from_png(driver, os.path.join(run_out, "panel_end.png"), [0, 0, 1280, 800])
        check("the browser's window 0 is the Windows bench's own last picture (under 0.5% of pixels off by over 8)",
              "share" in window and window["share"] < 0.005, window)
        column = trace_column(os.path.join(run_out, "trace.csv"), "AZS_RV.1")
        start = [v for t, v in column if 3 < t < 5]
        end = [v for t, v in column if t > seconds - 1]
        check("the click changed the Windows bench's trace", start and end and start[-1] != end[-1],
              (start[-1:], end[-1:]))
        latencies = stats(driver)["latencies"]
        if latencies:
            print("figures:", json.dumps({"windows_latency_ms_median": statistics.median(latencies),
                                          "windows_latency_ms_p95": sorted(latencies)[int(len(latencies) * 0.95)]}))
    finally:
        driver.quit()
        if bench.poll() is None:
            bench.kill()
        bench.wait()
    print(f"{len(PASSED)} passed, {len(FAILED)} failed")
    return 1 if FAILED else 0


def check_refused_after_a_restart(gaugebench, out):
    """A page left open while the bench starts again with another token
    says why it is refused and what to do, rather than trying for ever."""
    with socket.socket() as s:
        s.bind(("127.0.0.2", 0))
        port = s.getsockname()[1]
    first, url = start_bench(gaugebench, f"127.0.0.2:{port}", os.path.join(out, "restart-first"), 6,
                             ("--token", os.urandom(16).hex()))
    profiles = tempfile.TemporaryDirectory()
    page = browser(os.path.join(profiles.name, "restart"))
    try:
        page.get(url.split("?")[0] + "window/0?" + url.split("?")[1])
        check("a page opens before the restart", wait_for("connected", lambda: stats(page)["connected"]))
        first.wait(timeout=60)
        second, _ = start_bench(gaugebench, f"127.0.0.2:{port}", os.path.join(out, "restart-second"), 10,
                                ("--token", os.urandom(16).hex()))
        banner = lambda: page.execute_script("return document.getElementById('banner').textContent")
        check("after a restart with another token the page says it is refused, why and what to do",
              wait_for("refused", lambda: "refused" in banner() and "open the address" in banner(), 10), banner())
        second.wait(timeout=60)
    finally:
        page.quit()


KEFLAVIK_STREAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "world", "flightgear",
                               "keflavik_stream.txt")


def stream_flightgear(port, seconds, silence):
    """A stand-in for FlightGear: the recorded Keflavik datagrams to `port` at their
    pace, looped, for `seconds`, with no datagram in the (start, end) `silence`."""
    with open(KEFLAVIK_STREAM) as f:
        stream = [(float(t), (d + "\n").encode()) for t, d in (line.rstrip("\n").split(" ", 1) for line in f)]
    length = stream[-1][0] + 0.1
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    t0, i = time.time(), 0
    while True:
        t, datagram = stream[i % len(stream)]
        at = t + length * (i // len(stream))
        i += 1
        if at > seconds:
            break
        if silence[0] <= at < silence[1]:
            continue
        time.sleep(max(0.0, t0 + at - time.time()))
        sender.sendto(datagram, ("127.0.0.1", port))
    sender.close()


def check_lost_data_on_every_page(gaugebench, out):
    """FlightGear stopped: every page, a window's and a gauge's, dims its
    instruments under a banner at once, and clears it when the data is back;
    the bench gone: the pages say so the same way."""
    ports = []
    for _ in range(2):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.bind(("127.0.0.1", 0))
            ports.append(s.getsockname()[1])
    log_path = os.path.join(out, "lost-data.log")
    log = open(log_path, "w")
    bench = subprocess.Popen([gaugebench, "flightgear", "--connect", "--no-window", "--quiet", "--no-trace", "--wait", "0",
                              "--port", str(ports[0]), "--input-port", str(ports[1]), "--serve", "127.0.0.1:0",
                              "--out", os.path.join(out, "lost-data")], stdout=log, stderr=subprocess.STDOUT)
    profiles = tempfile.TemporaryDirectory()
    pages = [browser(os.path.join(profiles.name, name)) for name in ("w", "g")]
    banner = lambda d: d.execute_script("return [document.getElementById('banner').style.display, "
                                        "document.getElementById('banner').textContent, "
                                        "document.getElementById('panel').classList.contains('stale')]")
    try:
        printed = lambda: re.search(r"serving the panel at (http://\S+)", open(log_path).read())
        wait_for("the URL", printed, 20)
        url = printed().group(1) if printed() else ""
        for d, path in zip(pages, ("window/0", "gauge/GIK_2K2")):
            d.get(url + path)
        check("before FlightGear's first packet every page says it waits for it, dimmed",
              wait_for("waiting", lambda: all(b[0] == "block" and "waiting for FlightGear" in b[1] and b[2]
                                              for b in map(banner, pages))), [banner(d) for d in pages])
        # 9 s of stream, silent from 3 s to 6 s.
        streamer = threading.Thread(target=stream_flightgear, args=(ports[0], 9, (3, 6)))
        streamer.start()
        check("with the data flowing the banner goes and the instruments are bright",
              wait_for("flowing", lambda: all(b[0] == "none" and not b[2] for b in map(banner, pages)), 10),
              [banner(d) for d in pages])
        check("FlightGear stopped: every page at once shows it, dimmed under a banner",
              wait_for("stopped", lambda: all(b[0] == "block" and "NO DATA" in b[1] and "went quiet" in b[1] and b[2]
                                              for b in map(banner, pages)), 10), [banner(d) for d in pages])
        check("and clears it when the data is back",
              wait_for("back", lambda: all(b[0] == "none" and not b[2] for b in map(banner, pages)), 10),
              [banner(d) for d in pages])
        streamer.join()
        bench.send_signal(2)
        bench.wait(timeout=30)
        check("the bench gone: every page says so, dimmed under a banner",
              wait_for("no bench", lambda: all(b[0] == "block" and "NO BENCH" in b[1] and b[2]
                                               for b in map(banner, pages)), 10), [banner(d) for d in pages])
    finally:
        if bench.poll() is None:
            bench.kill()
        bench.wait()
        log.close()
        for d in pages:
            d.quit()


def main():
    if sys.argv[1] == "--windows":
        return windows_main(sys.argv[2], sys.argv[3])
    gaugebench, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    run_out = os.path.join(out, "run")
    # The browsers start first: they take seconds, the flight runs in real time.
    profiles = tempfile.TemporaryDirectory()
    a, b, g, hidden = (browser(os.path.join(profiles.name, name)) for name in "abgh")
    sharp = browser(os.path.join(profiles.name, "s"), pixel_ratio=2, size="768,1024")
    bench, url = start_bench(gaugebench, "127.0.0.1:0", run_out, FLIGHT_S)
    check("listens on the loopback without a token", url.startswith("http://127.0.0.1:") and "token" not in url, url)

    # The pages, and what is refused.
    status, index = http_status(url)
    check("/ lists the windows and gauges", status == 200 and 'href="/window/0"' in index and
          'href="/window/1"' in index and 'href="/gauge/GIK_2K2"' in index and "(hidden)" in index)
    refused = {path: http_status(url + path)[0] for path in
               ("window/9", "gauge/NoSuchGauge", "etc/passwd", "../../../../etc/passwd", "%2e%2e/%2e%2e/etc/passwd",
                "live")}
    check("nothing but the pages is served", all(s == 404 for s in refused.values()), refused)
    check("a foreign Host is refused on the loopback (DNS rebinding)",
          http_status(url, {"Host": "attacker.example:80"})[0] == 403)
    port = re.search(r":(\d+)/", url).group(1)
    s, status = open_socket(url, "/live?view=window/0", origin="http://attacker.example")
    s.close()
    check("a WebSocket from a foreign Origin is refused", status != 101, status)
    s, status = open_socket(url, "/live?view=window/0", origin=f"http://127.0.0.1:{port}")
    s.sendall(masked_text_frame("press " + "1" * 40 + " 1"))
    check("an over-long message ends the connection", status == 101 and closed_by_server(s))
    s.close()
    s, status = open_socket(url, "/live?view=window/0", origin=f"http://127.0.0.1:{port}")
    s.sendall(masked_text_frame("press -3 7"))
    check("a message not of the fixed form ends the connection", status == 101 and closed_by_server(s))
    s.close()

    # A client that opens the socket and never reads a byte.
    stalled, status = open_socket(url, "/live?view=window/0", origin=f"http://127.0.0.1:{port}")
    stalled.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)

    try:
        a.get(url + "window/0")
        b.get(url + "window/0?format=png")  # as a browser without WebP is served
        # b also stands for a slow tablet: its page is busy 150 ms in every
        # 200, so that it falls behind and is sent whole rectangles between
        # frames' changes; its picture must come out right all the same.
        b.execute_script("setInterval(() => { const end = performance.now() + 150; "
                         "while (performance.now() < end) {} }, 200);")
        g.get(url + "gauge/GIK_2K2?scale=1")
        check("the pages connect and draw", wait_for("pictures", lambda: all(
            stats(d)["patches"] > 0 for d in (a, b, g))), [stats(d) for d in (a, b, g)])

        # The breaker of the radio altimeter (AZS_RV at 980,520, 24 wide): the
        # flight switches it on in its first seconds; a click here, once the
        # trace has its state at 3 to 5 s, switches it back.
        # Ten more watching at once, beside the three browsers and the stalled one.
        crowd = [open_socket(url, "/live?view=window/0", origin=f"http://127.0.0.1:{port}") for _ in range(10)]
        check("ten more clients at once are each sent the panel",
              all(status == 101 and got_a_patch(c) for c, status in crowd), [status for _, status in crowd])
        for c, _ in crowd:
            c.close()
        check("patches come as WebP, or PNG where the page asks", stats(a)["format"] == "webp" and
              stats(b)["format"] == "png", (stats(a)["format"], stats(b)["format"]))
        check("the flight goes on past 6 s", wait_for("6 s", lambda: stats(a)["frame"] >= 6 * FRAMES_PER_S, 20),
              stats(a))
        before_b = canvas_pixels(b, BREAKER)
        click_panel(a, BREAKER[0] + 8, BREAKER[1] + 17)
        check("a click in one browser changes what a second one sees",
              wait_for("change", lambda: canvas_pixels(b, BREAKER) != before_b, 5))
        time.sleep(2)
        latencies_a = stats(a)["latencies"]
        bytes_start, t_start = stats(a)["bytes"], time.time()
        cpu_start = cpu_seconds(bench.pid)
        time.sleep(6)
        elapsed = time.time() - t_start
        rate = (stats(a)["bytes"] - bytes_start) / elapsed
        cpu_served = (cpu_seconds(bench.pid) - cpu_start) / elapsed
        a.save_screenshot(os.path.join(out, "window0.png"))
        g.save_screenshot(os.path.join(out, "gauge_GIK_2K2.png"))

        bench.wait(timeout=FLIGHT_S + 60)
        check("the bench ends cleanly", bench.returncode == 0, bench.returncode)
        end_png = os.path.join(run_out, "panel_end.png")
        window = difference_from_png(a, end_png, [0, 0, 1280, 800])
        check("the browser's window 0 is the bench's own last picture (under 0.5% of pixels off by over 8)",
              "share" in window and window["share"] < 0.005, window)
        wait_for("the slow page's last patches drawn", lambda: drew_nothing_for_a_second(b), 10)
        slow = difference_from_png(b, end_png, [0, 0, 1280, 800])
        # Exact but for a few pixels: a patch drawn out of its order leaves a
        # needle's old pixels behind (hundreds of them), which 0.5% would hide.
        check("so is a slow browser's, served PNG (under 0.01% of pixels off by over 8)",
              "share" in slow and slow["share"] < 0.0001, (slow, stats(b)["changes"], stats(b)["patches"]))
        gauge_size = g.execute_script("const c = document.getElementById('panel'); return [c.width, c.height];")
        gauge = difference_from_png(g, end_png, [530, 20] + gauge_size)
        check("the browser's gauge is the bench's own (under 0.5% of pixels off by over 8)",
              "share" in gauge and gauge["share"] < 0.005, gauge)

        column = trace_column(os.path.join(run_out, "trace.csv"), "AZS_RV.1")
        start = [v for t, v in column if 3 < t < 5]
        end = [v for t, v in column if t > FLIGHT_S - 1]
        check("the click changed the trace", start and end and start[-1] != end[-1], (start[-1:], end[-1:]))
        with open(os.path.join(run_out, "summary.txt")) as f:
            summary = f.read()
        found = re.search(r"in ([0-9.]+) s of wall time", summary)
        wall = float(found.group(1)) if found else None
        check("a client that never reads does not slow the frames (wall time within 5% of flight time)",
              wall is not None and wall < FLIGHT_S * 1.05, wall)
        figures = {"latency_ms_median": statistics.median(latencies_a) if latencies_a else None,
                   "latency_ms_p95": sorted(latencies_a)[int(len(latencies_a) * 0.95)] if latencies_a else None,
                   "bytes_per_s_window0": rate,
                   "changed_pixels_only_share": stats(a)["changes"] / max(1, stats(a)["patches"]),
                   "changed_pixels_only_share_slow": stats(b)["changes"] / max(1, stats(b)["patches"]),
                   "bench_cpu_share_3_clients": cpu_served, "wall_s": wall,
                   "differing_share_window0": window.get("share"), "differing_share_slow": slow.get("share")}
        # Measured, not tested: docs/cost.md's figures take them from here.
        print("figures:", json.dumps(figures))
    finally:
        for d in (a, b, g):
            d.quit()
        stalled.close()
        if bench.poll() is None:
            bench.kill()

    try:
        check_hidden_window(gaugebench, hidden, out)
        check_edit_mode(gaugebench, hidden, out)
    finally:
        hidden.quit()
    try:
        check_sharp_pages(gaugebench, sharp, out)
    finally:
        sharp.quit()
    check_held_connections(gaugebench, out)
    o, p = (browser(os.path.join(profiles.name, name)) for name in "op")
    try:
        check_overlapping_windows(gaugebench, o, p, out)
    finally:
        o.quit()
        p.quit()

    # Beyond 127.0.0.1 the token is wanted (127.0.0.2 stands for the network
    # here); given, so that no token file is left beside the demo panel.
    bench, url = start_bench(gaugebench, "127.0.0.2:0", os.path.join(out, "token-run"), 10,
                             ("--token", os.urandom(16).hex()))
    token = re.search(r"token=([0-9a-f]+)", url)
    bare = url.split("?")[0]
    check("beyond 127.0.0.1 the URL carries a token", token is not None and len(token.group(1)) == 32, url)
    if token:
        check("a page without the token is refused, with it served",
              http_status(bare)[0] == 403 and http_status(bare + "window/0?token=" + "0" * 32)[0] == 403 and
              http_status(bare + "window/0?token=" + token.group(1))[0] == 200)
        s, status = open_socket(bare, "/live?view=window/0")
        s.close()
        check("a WebSocket without the token is refused", status != 101, status)
        check("a thumbnail without the token is refused", http_status(bare + "thumb/window/0")[0] == 403)
    time.sleep(3)
    cpu_start = cpu_seconds(bench.pid)
    time.sleep(2)
    print("figures: bench_cpu_share_no_client", (cpu_seconds(bench.pid) - cpu_start) / 2)
    bench.wait(timeout=60)
    check_refused_after_a_restart(gaugebench, out)
    check_lost_data_on_every_page(gaugebench, out)

    print(f"{len(PASSED)} passed, {len(FAILED)} failed")
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
