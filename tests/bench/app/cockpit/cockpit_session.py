#!/usr/bin/python3
"""The bench as a home cockpit runs it, with a stand-in for FlightGear (the
stored Keflavik stream sent over UDP on the loopback) and raw HTTP and
WebSocket clients for the tablets:

- flightgear --no-window without --seconds serves the panel before the first
  packet, says "waiting for FlightGear" on the pages, and that it went
  quiet when the stream stops; SIGTERM stops it with its summary, and --no-trace
  leaves no trace;
- a session a browser pressed, recorded, replays to the same trace;
- the token kept beside the panel survives a restart, and a page with
  another token is told why it is refused.

usage: cockpit_session.py GAUGEBENCH STREAM_FILE SCRATCH_DIR
Ends with "N passed, M failed"; exits non-zero when one failed.
"""
import base64
import json
import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.request

PASSED, FAILED = [], []
FRAMES_PER_S = 18


def check(name, ok, detail=""):
    (PASSED if ok else FAILED).append(name)
    print(("ok    " if ok else "FAIL  ") + name + ("" if ok or not detail else ": " + str(detail)), flush=True)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def keflavik_stream(path):
    stream = []
    with open(path) as f:
        for line in f:
            t, datagram = line.rstrip("\n").split(" ", 1)
            stream.append((float(t), (datagram + "\n").encode()))
    return stream


class Bench:
    """gaugebench in the background, its output in a log; the served URL once printed."""

    def __init__(self, args, log):
        self.log_path = log
        self.log = open(log, "w")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)

    def url(self, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            with open(self.log_path) as f:
                m = re.search(r"serving the panel at (http://\S+)", f.read())
            if m:
                return m.group(1)
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise SystemExit("gaugebench printed no URL:\n" + self.output())

    def output(self):
        with open(self.log_path) as f:
            return f.read()

    def wait(self, seconds=90):
        try:
            return self.process.wait(timeout=seconds)
        finally:
            self.log.close()


def http(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as r:
            return r.status, r.read().decode()
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode()


def masked_text_frame(text):
    data = text.encode()
    mask = os.urandom(4)
    return bytes([0x81, 0x80 | len(data)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data))


class Page:
    """A page's WebSocket by hand: keeps the view messages (JSON) it is sent
    and acknowledges each patch as drawn, as the page does."""

    def __init__(self, url, view="window/0"):
        host, port = re.match(r"http://([^:/]+):(\d+)", url).groups()
        token = re.search(r"token=(\w+)", url)
        self.socket = socket.create_connection((host, int(port)), timeout=5)
        key = base64.b64encode(os.urandom(16)).decode()
        path = f"/live?view={view}" + (f"&token={token.group(1)}" if token else "")
        self.socket.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                             f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            answer += self.socket.recv(1)
        self.status = int(answer.split(b" ")[1])
        self.views = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def exactly(self, n):
        data = b""
        while len(data) < n:
            chunk = self.socket.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def read(self):
        self.socket.settimeout(None)
        try:
            while True:
                head = self.exactly(2)
                n = head[1] & 127
                if n == 126:
                    n = int.from_bytes(self.exactly(2), "big")
                elif n == 127:
                    n = int.from_bytes(self.exactly(8), "big")
                body = self.exactly(n)
                if head[0] & 15 == 1:
                    with self.lock:
                        self.views.append(json.loads(body))
                elif head[0] & 15 == 2:
                    self.send("drawn")
                elif head[0] & 15 == 8:
                    return
        except (OSError, EOFError):
            return

    def send(self, text):
        with self.lock:
            self.socket.sendall(masked_text_frame(text))

    def feeds(self):
        with self.lock:
            return [v.get("feed") for v in self.views]

    def wait_for_feed(self, wanted, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            feeds = self.feeds()
            if feeds and feeds[-1] == wanted:
                return True
            time.sleep(0.05)
        return False

    def close(self):
        try:
            self.socket.close()
        except OSError:
            pass


def send_stream(stream, port, until_s, pause=None):
    """The stream's datagrams at their pace up to `until_s` (looped), with an optional (start, length) silence."""
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    t0 = time.time()
    length = stream[-1][0] + 0.1
    elapsed_before = 0.0
    i = 0
    while True:
        t, datagram = stream[i % len(stream)]
        at = t + length * (i // len(stream))
        if pause and at >= pause[0]:
            at += pause[1]
        if at > until_s:
            break
        delay = t0 + at - time.time()
        if delay > 0:
            time.sleep(delay)
        sender.sendto(datagram, ("127.0.0.1", port))
        i += 1
    sender.close()


def cockpit_until_stopped(gaugebench, stream, scratch):
    port, input_port = free_udp_port(), free_udp_port()
    out = os.path.join(scratch, "until-stopped")
    bench = Bench([gaugebench, "flightgear", "--connect", "--no-window", "--quiet", "--no-trace", "--wait", "0",
                   "--port", str(port), "--input-port", str(input_port), "--serve", "127.0.0.1:0", "--out", out],
                  os.path.join(scratch, "until-stopped.log"))
    url = bench.url()
    check("a page is served before FlightGear's first packet", http(url + "window/0")[0] == 200, bench.output())
    page = Page(url)
    check("its socket is taken before the first packet", page.status == 101, page.status)
    check("the page is told it waits for FlightGear", page.wait_for_feed("waiting for FlightGear"), page.feeds())
    # 6 s of stream with a 2.5 s silence from 3 s on.
    sender = threading.Thread(target=send_stream, args=(stream, port, 8.5, (3.0, 2.5)))
    sender.start()
    check("once the data flows the page is told so", page.wait_for_feed("", 5), page.feeds())
    check("a stream that goes quiet is said on the page", page.wait_for_feed("FlightGear went quiet; waiting for it", 6), page.feeds())
    check("and so is its coming back", page.wait_for_feed("", 6), page.feeds())
    sender.join()
    bench.process.send_signal(signal.SIGTERM)
    status = bench.wait(30)
    page.close()
    check("SIGTERM stops a run without --seconds (exit 128 + 15)", status == 143, (status, bench.output()))
    summary = open(os.path.join(out, "summary.txt")).read() if os.path.exists(os.path.join(out, "summary.txt")) else ""
    check("it keeps its summary, which says the run had no trace",
          "trace:     none (--no-trace)" in summary and "SIGTERM" in bench.output(), summary)
    check("--no-trace writes no trace", not any(os.path.exists(os.path.join(out, f))
                                                for f in ("trace.csv", "trace_columns.csv", "trace.csv.part")),
          os.listdir(out) if os.path.isdir(out) else "no folder")


def taps_replayed(gaugebench, stream, scratch):
    port, input_port = free_udp_port(), free_udp_port()
    live, replay = os.path.join(scratch, "taps-live"), os.path.join(scratch, "taps-replay")
    recording = os.path.join(scratch, "taps.fgrec")
    bench = Bench([gaugebench, "flightgear", "--connect", "--no-window", "--quiet", "--seconds", "8",
                   "--port", str(port), "--input-port", str(input_port), "--serve", "127.0.0.1:0",
                   "--record", recording, "--out", live], os.path.join(scratch, "taps-live.log"))
    page = Page(bench.url())
    sender = threading.Thread(target=send_stream, args=(stream, port, 12))
    sender.start()
    page.wait_for_feed("", 10)
    # The radio altimeter's breaker (AZS_RV at 980,520 on window 0), pressed twice, held a while.
    for pause_s in (1.5, 0.7):
        time.sleep(pause_s)
        page.send("press 988 537")
        time.sleep(0.3)
        page.send("release")
    status = bench.wait(60)
    sender.join()
    page.close()
    check("the pressed session ends well", status == 0, bench.output())
    done = subprocess.run([gaugebench, "replay", recording, "--no-window", "--fast", "--quiet", "--out", replay],
                          capture_output=True, text=True)
    check("its replay ends well and says nothing diverged", done.returncode == 0 and "note:" not in done.stderr,
          done.stderr)
    live_trace = open(os.path.join(live, "trace.csv")).read()
    replay_trace = open(os.path.join(replay, "trace.csv")).read() if os.path.exists(os.path.join(replay, "trace.csv")) else ""
    header = live_trace.split("\n", 1)[0].split(",")
    switch = header.index("AZS_RV.1")
    states = {row.split(",")[switch] for row in live_trace.strip().split("\n")[1:]}
    check("the browser's presses changed the session's trace", len(states) > 1, states)
    check("the replay's trace is the session's, byte for byte", replay_trace == live_trace,
          f"{len(replay_trace)} and {len(live_trace)} bytes")


def token_kept(gaugebench, scratch):
    folder = os.path.join(scratch, "own-panel")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "panel.cfg"), "w") as f:
        f.write("[Window00]\nsize_mm=100,100\ngauge00=timepiece_gauges!Clock, 0, 0, 100\n")
    with open(os.path.join(folder, "s.toml"), "w") as f:
        f.write("[flight]\nsteps = [ { hold = 30 } ]\n")
    modules = os.path.dirname(gaugebench)
    token_file = os.path.join(folder, "gaugebench-token.txt")

    def serve(name):
        bench = Bench([gaugebench, "run", "--panel", os.path.join(folder, "panel.cfg"), "--scenario",
                       os.path.join(folder, "s.toml"), "--modules", modules, "--serve", "127.0.0.2:0", "--seconds", "2",
                       "--quiet", "--out", os.path.join(scratch, name)], os.path.join(scratch, name + ".log"))
        url = bench.url()
        return bench, url, http(url.split("?")[0] + "window/0?" + url.split("?")[1])[0]

    first, first_url, first_status = serve("token-first")
    first.wait()
    mode = stat.S_IMODE(os.stat(token_file).st_mode) if os.path.exists(token_file) else None
    check("the token is kept beside the panel, for its owner only", mode == 0o600, (mode, first.output()))
    check("the banner says where the token is", "token: new, kept in " + token_file in first.output(), first.output())
    second, second_url, second_status = serve("token-second")
    token = re.search(r"token=(\w+)", second_url).group(1)
    check("a restart serves the same address, and it opens the page",
          second_url.split(":")[2] and token == re.search(r"token=(\w+)", first_url).group(1) and second_status == 200,
          (first_url, second_url, second_status))
    check("the banner says the token was kept", "token: kept in " + token_file in second.output(), second.output())
    bare = second_url.split("?")[0]
    refused = http(bare + "live-check?token=" + "0" * 32)
    check("a page with another token is told why it is refused and what to do",
          refused[0] == 403 and "started again" in refused[1] and "open the address" in refused[1], refused)
    check("a page with the token may come in", http(bare + "live-check?token=" + token) == (200, "ok\n"))
    second.wait()
    given = subprocess.run([gaugebench, "run", "--panel", os.path.join(folder, "panel.cfg"), "--scenario",
                            os.path.join(folder, "s.toml"), "--modules", modules, "--serve", "127.0.0.2:0",
                            "--seconds", "1", "--quiet", "--token", "short", "--out", os.path.join(scratch, "bad")],
                           capture_output=True, text=True)
    check("a --token that is no token is refused, named", given.returncode != 0 and "--token 'short'" in given.stderr,
          given.stderr)


def main():
    gaugebench, stream_path, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    stream = keflavik_stream(stream_path)
    cockpit_until_stopped(gaugebench, stream, scratch)
    taps_replayed(gaugebench, stream, scratch)
    token_kept(gaugebench, scratch)
    print(f"{len(PASSED)} passed, {len(FAILED)} failed")
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
