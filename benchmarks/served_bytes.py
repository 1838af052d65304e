#!/usr/bin/python3
"""What the panel server sends one client of a view over a whole flight: the
bench flies the demo in real time with --serve on the loopback, and this
client reads the view's live socket as a browser that draws at once would
(it acknowledges each patch as it comes), counting the bytes.

usage: served_bytes.py GAUGEBENCH [SECONDS] [VIEW] [--size W H R]
  SECONDS  how long to fly (default 680: the whole demo flight)
  VIEW     the view to watch (default window/0)
  --size   say the page's room as a page does ("size W H R": W x H CSS pixels
           at R device pixels each), so that the view is drawn at that size;
           e.g. --size 180 180 4 for the compass at 4 times its size
Prints the bytes a second in each 10 s of the flight, then the mean and the
median of those, and each in Mbit/s, and the bench's processor time over the
flight as a share of one core.
"""
import base64
import collections
import os
import re
import socket
import statistics
import struct
import subprocess
import sys
import time

SPAN_S = 10


def start_bench(gaugebench, seconds):
    bench = subprocess.Popen([gaugebench, "run", "--serve", "127.0.0.1:0", "--seconds", str(seconds), "--quiet",
                              "--out", os.path.join("/tmp", f"served-bytes-{os.getpid()}")],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in bench.stdout:
        found = re.search(r"serving the panel at (http://\S+)", line)
        if found:
            return bench, found.group(1)
    raise SystemExit("served_bytes: gaugebench printed no URL")


def cpu_seconds(pid):
    """The process's processor time so far (user and system), from /proc."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class LiveSocket:
    """The client side of the bench's WebSocket, as far as this needs it."""

    def __init__(self, url, view):
        host, port = re.match(r"http://([^:/]+):(\d+)", url).groups()
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /live?view={view} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n"
                           f"Origin: http://{host}:{port}\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.read_some()
        if not self.buffer.startswith(b"HTTP/1.1 101"):
            raise SystemExit("served_bytes: the bench refused the socket: " + self.buffer.split(b"\r\n")[0].decode())
        self.buffer = self.buffer.split(b"\r\n\r\n", 1)[1]

    def read_some(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise EOFError
        return chunk

    def exactly(self, n):
        while len(self.buffer) < n:
            self.buffer += self.read_some()
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def message(self):
        """(opcode, payload) of the next frame."""
        head = self.exactly(2)
        n = head[1] & 127
        if n == 126:
            n = struct.unpack(">H", self.exactly(2))[0]
        elif n == 127:
            n = struct.unpack(">Q", self.exactly(8))[0]
        return head[0] & 15, self.exactly(n)

    def send_text(self, text):
        data, mask = text.encode(), os.urandom(4)
        self.sock.sendall(bytes([0x81, 0x80 | len(data)]) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(sys.argv) >= 2 else 2
    args = sys.argv[1:]
    size = None
    if "--size" in args:
        at = args.index("--size")
        size, args = args[at + 1:at + 4], args[:at] + args[at + 4:]
        if len(size) != 3:
            print(__doc__.strip())
            return 2
    gaugebench = args[0]
    seconds = int(args[1]) if len(args) > 1 else 680
    view = args[2] if len(args) > 2 else "window/0"
    bench, url = start_bench(gaugebench, seconds + 5)
    live = LiveSocket(url, view)
    if size:
        live.send_text("size " + " ".join(size))
    cpu_start = cpu_seconds(bench.pid)
    per_span = collections.Counter()
    start = time.time()
    try:
        while time.time() - start < seconds:
            opcode, payload = live.message()
            per_span[int((time.time() - start) // SPAN_S)] += len(payload)
            if opcode == 2:
                live.send_text("drawn")
    except EOFError:
        pass
    finally:
        cpu = cpu_seconds(bench.pid) - cpu_start
        bench.kill()
        bench.wait()
    # The first span holds the whole first picture: not a flight's steady cost.
    rates = [per_span[i] / SPAN_S for i in range(1, int(seconds // SPAN_S))]
    for i, rate in enumerate(rates, 1):
        print(f"{i * SPAN_S:4d}-{(i + 1) * SPAN_S:4d} s: {rate / 1000:7.1f} KB/s  {rate * 8 / 1e6:5.2f} Mbit/s")
    if rates:
        mean, median = statistics.mean(rates), statistics.median(rates)
        print(f"mean {mean / 1000:.1f} KB/s ({mean * 8 / 1e6:.2f} Mbit/s), median {median / 1000:.1f} KB/s "
              f"({median * 8 / 1e6:.2f} Mbit/s) over {len(rates)} spans of {SPAN_S} s")
    print(f"bench CPU: {cpu:.1f} s over {seconds} s, {cpu / seconds:.3f} of a core")
    return 0


if __name__ == "__main__":
    sys.exit(main())
