#!/usr/bin/env python3
"""check_links.py TOP: every relative link of the README, docs/*.md and
examples/README.md names a file that is there and, with #ANCHOR, a heading
of that file (GitHub's anchors: lower case, punctuation dropped, blanks as -)."""
import glob
import os
import re
import sys

top = sys.argv[1]
files = [os.path.join(top, f) for f in ("README.md", "examples/README.md")] + sorted(glob.glob(os.path.join(top, "docs/*.md")))


def anchors(path):
    text = re.sub(r"```.*?```", "", open(path, encoding="utf-8").read(), flags=re.S)
    return {re.sub(r"[^\w\- ]", "", h.strip().lower()).replace(" ", "-") for h in re.findall(r"^#+ (.*)$", text, flags=re.M)}


broken = []
for f in files:
    for n, line in enumerate(open(f, encoding="utf-8"), 1):
        for target in re.findall(r"\]\(([^)\s]+)\)", line):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            dest = os.path.normpath(os.path.join(os.path.dirname(f), path)) if path else f
            if not os.path.exists(dest):
                broken.append(f"{os.path.relpath(f, top)}:{n}: {target}: no such file")
            elif anchor and dest.endswith(".md") and anchor not in anchors(dest):
                broken.append(f"{os.path.relpath(f, top)}:{n}: {target}: no heading '{anchor}' in {os.path.relpath(dest, top)}")
for b in broken:
    print(b)
print(f"links: {len(files)} files, {'broken links: ' + str(len(broken)) if broken else 'every link found'}")
sys.exit(1 if broken else 0)
