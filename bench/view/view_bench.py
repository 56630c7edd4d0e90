#!/usr/bin/env python3
"""The layout view on generated layouts of 10^4, 10^5 and 10^6 polygons.

Writes a project (.cut and polygon text) per size: rectangles and 20-vertex shapes on four
layers, two of them filled (one stippled). Opens each in the real tessary under a virtual
display with --time-redraws and prints its open time (from the program's start to its first
picture on the screen), peak memory and the CPU time of a redraw of the whole layout ("fit")
and of a zoom in, a zoom out and a pan redraw.

    python3 bench/view/view_bench.py build/bin/tessary [SIZE ...] [--keep DIR] [--shots DIR]
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

LAYERS = ((1, "p etch  silicon", 0, -1), (2, "n change_material poly  /air", 1, -1),
          (3, "p etch  oxide", 0, 2), (4, "p etch  nitride", 1, 3))


def write_layout(folder, count):
    """The polygon text and .cut of `count` polygons on a square grid of 10 um pitch."""
    side = math.ceil(math.sqrt(count))
    lines = []
    for k in range(count):
        x0, y0 = (k % side) * 10.0, (k // side) * 10.0
        number, _, fill, stipple = LAYERS[k % len(LAYERS)]
        if k % 5 == 4:
            points = [(x0 + 5 + 4 * math.cos(2 * math.pi * i / 20),
                       y0 + 5 + 4 * math.sin(2 * math.pi * i / 20)) for i in range(20)]
        else:
            points = [(x0 + 1, y0 + 2), (x0 + 8, y0 + 2), (x0 + 8, y0 + 7), (x0 + 1, y0 + 7)]
        lines.append("polygon, %d, %d, layer%d #%d #%d #%d" %
                     (len(points), number, number, stipple, 0x40 * number, fill))
        lines.extend("%.4f    %.4f" % p for p in points)
        lines.append("")
    with open(os.path.join(folder, "layout.txt"), "w") as text:
        text.write("\n".join(lines) + "\n")
    size = side * 10.0
    layer_lines = "\n".join("%d %s" % (number, words) for number, words, _, _ in LAYERS)
    with open(os.path.join(folder, "layout.cut"), "w", newline="\r\n") as cut:
        cut.write("gdstxt_file layout.txt\nmask_outfile layout_mask\nbegin_layer\n%s\n"
                  "end_layer\nbegin_topview\ncut_dir x\nxrange 0 %g\nyrange 0 %g\n"
                  "end_topview\nunit_factor 1\nvirtual_zspace 0.001\nmask_thick 1\n"
                  "substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon\n"
                  % (layer_lines, size, size))
    return os.path.join(folder, "layout.cut")


def run(tessary, cut, shots):
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", tessary, cut, "--time-redraws"]
    if shots:
        command += ["--screenshot", shots]
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.dirname(cut))
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=600)
    if result.returncode != 0:
        sys.exit("tessary failed on %s:\n%s%s" % (cut, result.stdout, result.stderr))
    return dict((m.group(1), float(m.group(2)))
                for m in re.finditer(r"^(\w[\w ]*?) (?:redraw cpu |memory )?([\d.]+)",
                                     result.stdout, re.M))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tessary")
    parser.add_argument("sizes", nargs="*", type=int, default=[10**4, 10**5, 10**6])
    parser.add_argument("--keep", help="write the projects into this folder and keep them")
    parser.add_argument("--shots", help="save the view's pictures of each step in this folder")
    args = parser.parse_args()
    tessary = os.path.abspath(args.tessary)
    print("%9s %8s %10s %9s %9s %9s %9s" %
          ("polygons", "open s", "peak MiB", "fit s", "zoomin s", "zoomout s", "pan s"))
    for count in args.sizes:
        with tempfile.TemporaryDirectory() as scratch:
            folder = os.path.join(args.keep or scratch, "view%d" % count)
            os.makedirs(folder, exist_ok=True)
            cut = write_layout(folder, count)
            shots = (os.path.join(os.path.abspath(args.shots), "view%d.png" % count)
                     if args.shots else None)
            if shots:
                os.makedirs(os.path.dirname(shots), exist_ok=True)
            r = run(tessary, cut, shots)
            print("%9d %8.3f %10.1f %9.4f %9.4f %9.4f %9.4f" %
                  (count, r["open"], r["peak"], r["fit"], r["zoomin"], r["zoomout"], r["pan"]),
                  flush=True)


if __name__ == "__main__":
    main()
