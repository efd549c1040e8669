#!/usr/bin/env python3
"""Renders the lumetra --html page of every mode in headless Chromium and
checks that every chart is drawn where the page puts it.

    html_render_test.py LUMETRA SOURCE_DIR

A page is written for each mode (a spectrum with a flicker waveform, a
response step, a gray ramp, a grating), its charts' positions are
read from the laid-out page (a copy with a script that records them, printed
with --dump-dom), and a screenshot of the page itself is checked for ink
(pixels that are not white) inside each chart's rectangle. Exits 77
(skipped) when Chromium is not installed (Debian package chromium).
"""

import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 1400, 4200
# The arguments of each page (<samples> the bundled samples) and the charts
# it must show.
PAGES = [
    (["<samples>/cie_illuminant_f11.spd", "--flicker", "<samples>/led_mains_ripple.csv"],
     {"spectrum", "cie1931-xy", "cie1976-upvp", "cri", "tm30", "alpha-opic", "flicker", "ieee1789"}),
    (["--response", "<samples>/display_step.csv"], {"response"}),
    (["--gamma", "<samples>/display_gray_ramp.xyz"], {"gamma"}),
    (["--grating", "--distance", "100", "--lines-per-mm", "600", "--pixel-width", "0.014", "--pixels", "2048",
      "--alignment-wavelength", "700", "--alignment-pixel", "1024"], {"grating"}),
]


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def run_chromium(browser, profile, *arguments):
    command = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
               "--user-data-dir=" + profile, "--window-size=%d,%d" % (WIDTH, HEIGHT)] + list(arguments)
    return subprocess.run(command, capture_output=True, timeout=60)


def read_png(path):
    """Width, height and rows of RGB(A) bytes of an 8-bit PNG (no palette)."""
    with open(path, "rb") as handle:
        data = handle.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position, idat, width, height, channels = 8, b"", 0, 0, 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format %d/%d" % (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if filter_type == 1:
                line[x] = (line[x] + a) & 255
            elif filter_type == 2:
                line[x] = (line[x] + b) & 255
            elif filter_type == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif filter_type == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def check_page(program, browser, scratch, arguments, charts):
    page = os.path.join(scratch, "report.html")
    result = subprocess.run([program, "--html", page] + arguments, capture_output=True, timeout=60)
    if result.returncode != 0:
        print("lumetra --html failed:", result.stderr.decode())
        return 1
    with open(page, encoding="utf-8") as handle:
        text = handle.read()
    if "<img" in text or "src=\"http" in text or "href=\"http" in text:
        print("the page is not self-contained")
        return 1
    # Inline drawings share one name space: an id used twice shows the
    # first drawing's glyphs in the second.
    ids = re.findall(r'\bid="([^"]+)"', text)
    if len(ids) != len(set(ids)):
        print("ids used twice on the page:", sorted({i for i in ids if ids.count(i) > 1})[:5])
        return 1
    probe = os.path.join(scratch, "probe.html")
    script = ("<script>document.body.setAttribute('data-rects', JSON.stringify("
              "Array.from(document.querySelectorAll('figure.chart')).map(function (f) {"
              "var r = f.querySelector('svg').getBoundingClientRect();"
              "return [f.getAttribute('data-chart'), r.left, r.top + window.scrollY, r.width, r.height]; })));"
              "</script>")
    with open(probe, "w", encoding="utf-8") as handle:
        handle.write(text.replace("</body>", script + "</body>"))
    profile = os.path.join(scratch, "profile")
    dom = run_chromium(browser, profile, "--dump-dom", "file://" + probe).stdout.decode("utf-8", "replace")
    marker = 'data-rects="'
    start = dom.find(marker)
    if start < 0:
        print("no chart positions in the rendered page")
        return 1
    rects = json.loads(html.unescape(dom[start + len(marker):dom.find('"', start + len(marker))]))
    found = {r[0] for r in rects}
    if not charts <= found:
        print("charts missing from the page:", charts - found)
        return 1
    shot = os.path.join(scratch, "shot.png")
    if os.path.exists(shot):
        os.remove(shot)
    run_chromium(browser, profile, "--screenshot=" + shot, "file://" + page)
    if not os.path.exists(shot):
        print("no screenshot")
        return 1
    width, height, channels, rows = read_png(shot)
    for name, left, top, w, h in rects:
        x0, y0 = max(0, int(left)), max(0, int(top))
        x1, y1 = min(width, int(left + w)), min(height, int(top + h))
        if x1 - x0 < 50 or y1 - y0 < 50:
            print("%s: outside the screenshot (%s)" % (name, (left, top, w, h)))
            return 1
        ink = total = 0
        for y in range(y0, y1, 2):
            row = rows[y]
            for x in range(x0, x1, 2):
                r, g, b = row[x * channels:x * channels + 3]
                total += 1
                if r < 200 or g < 200 or b < 200:
                    ink += 1
        share = ink / total
        print("%s: %.1f %% ink at %d,%d %dx%d" % (name, 100 * share, x0, y0, x1 - x0, y1 - y0))
        if share < 0.01:
            print("%s: blank where the chart should be" % name)
            return 1
    return 0


def main():
    program, source = sys.argv[1:3]
    browser = chromium()
    if not browser:
        print("chromium not installed: skipped")
        return 77
    samples = os.path.join(source, "data", "samples")
    for arguments, charts in PAGES:
        arguments = [a.replace("<samples>", samples) for a in arguments]
        print("page of", " ".join(os.path.basename(a) for a in arguments))
        with tempfile.TemporaryDirectory() as scratch:
            if check_page(program, browser, scratch, arguments, charts):
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
