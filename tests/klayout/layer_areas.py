# Compares a polygon text with a GDSII file, layer by layer, as KLayout reads them. The
# rings of one layer of the polygon text combine even-odd (a hole takes its area out, an
# island in a hole puts it back); the boundaries of the GDSII file are merged. For every
# layer of either it prints: "layer <n> text <area> gds <area> differ <area>", areas in
# square database units (nanometres).
#
#   klayout -b -r layer_areas.py -rd text=<polygon text> -rd gds=<GDSII file>
import re

import pya


def text_regions(path):
    regions = {}
    with open(path, newline="") as source:
        lines = [line.rstrip("\r\n") for line in source]
    at = 0
    while at < len(lines):
        header = lines[at].strip()
        at += 1
        if not header.startswith("polygon"):
            continue
        fields = re.split(r"[,\s]+", header)
        count, layer = int(fields[1]), int(fields[2])
        points = []
        for line in lines[at : at + count]:
            x, y = line.split()[:2]
            points.append(pya.Point(round(float(x) * 1000), round(float(y) * 1000)))
        at += count
        ring = pya.Region(pya.Polygon(points))
        regions[layer] = regions[layer] ^ ring if layer in regions else ring
    return regions


def gds_regions(path):
    layout = pya.Layout()
    layout.read(path)
    print("dbu %g" % layout.dbu)
    regions = {}
    for top in layout.top_cells():
        for index in layout.layer_indexes():
            layer = layout.get_info(index).layer
            region = regions.setdefault(layer, pya.Region())
            region.insert(pya.Region(top.begin_shapes_rec(index)))
    for region in regions.values():
        region.merge()
    return regions


expected = text_regions(text)
written = gds_regions(gds)
for layer in sorted(set(expected) | set(written)):
    a = expected.get(layer, pya.Region())
    b = written.get(layer, pya.Region())
    print("layer %d text %d gds %d differ %d" % (layer, a.area(), b.area(), (a ^ b).area()))
