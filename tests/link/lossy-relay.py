#!/usr/bin/python3
"""lossy-relay.py LISTEN_PORT LINK_PORT SECONDS [DROP_EVERY]: a UDP relay on
the loopback between benches and a Link gauge that drops every DROP_EVERY-th
datagram (default 10) each way, and while it runs sends the link garbage:
short, foreign, of another version and of a malformed length. Prints what it
passed and dropped at the end."""

import select
import socket
import struct
import sys
import time

listen_port, link_port, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
drop_every = int(sys.argv[4]) if len(sys.argv) > 4 else 10
link = ("127.0.0.1", link_port)
benches = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
benches.bind(("127.0.0.1", listen_port))
upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
upstream.bind(("127.0.0.1", 0))
garbage = [b"", b"GLNK", b"hello, simulator", b"GLNK\x02\x02\x18\x00\x01\x00\x00\x00" + bytes(12),
           b"GLNK\x01\x02\x19\x00\x01\x00\x00\x00" + bytes(12)]
bench = None
count = {"up": 0, "down": 0}
dropped = {"up": 0, "down": 0}
end = time.time() + seconds
next_garbage = time.time()
while time.time() < end:
    if time.time() >= next_garbage:
        for g in garbage:
            upstream.sendto(g, link)
        next_garbage += 1.0
    ready, _, _ = select.select([benches, upstream], [], [], 0.05)
    for s in ready:
        data, sender = s.recvfrom(65536)
        way = "up" if s is benches else "down"
        if way == "up":
            bench = sender
        count[way] += 1
        if count[way] % drop_every == 0:
            dropped[way] += 1
            continue
        if way == "up":
            upstream.sendto(data, link)
        elif bench is not None:
            benches.sendto(data, bench)
print(f"relay: up {count['up']} ({dropped['up']} dropped), down {count['down']} ({dropped['down']} dropped)")
