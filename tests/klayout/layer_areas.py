# Compares a polygon text with a GDSII file, layer by layer, as KLayout reads them.
#
#   klayout -b -r layer_areas.py -rd gds=<GDSII file> -rd text=<polygon text> [-rd rings=union]
#
# The GDSII file is flattened from its top cells, all datatypes of a layer together, and
# merged. The rings of one layer of the polygon text combine even-odd (a hole takes its
# area out, an island in a hole puts it back), or with rings=union merge (overlaps count
# once), as in trovik's polygon text. Points of the text are rounded to the file's
# database unit grid. Prints "dbu <unit in micrometres>", then for every layer of either:
#   layer <n> text <area> gds <area> differ <area> band <area>
#         polygons <text count> <gds count> holes <text count> <gds count> boundaries <n>
# (one line). Areas are in square database units: "differ" is covered by one and not by
# the other, "band" is the outline length of the GDSII reading times one database unit,
# the most that rounding to the grid can move. Polygons and holes are those of the merged
# regions; "boundaries" counts the shapes of the GDSII file that reach the layer.
import re

import pya


def text_regions(path, dbu, union):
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
        points = [pya.DPoint(*map(float, line.split()[:2])) for line in lines[at : at + count]]
        at += count
        ring = pya.Region(pya.DPolygon(points, True).to_itype(dbu))
        if layer not in regions:
            regions[layer] = ring
        elif union:
            regions[layer] += ring
        else:
            regions[layer] ^= ring
    return {layer: region.merged() for layer, region in regions.items()}


# Layer number -> (merged region, number of shapes), flattened from the top cells.
def layout_regions(layout):
    regions = {}
    for top in layout.top_cells():
        for index in layout.layer_indexes():
            layer = layout.get_info(index).layer
            region, shapes = regions.get(layer, (pya.Region(), 0))
            flat = pya.Region(top.begin_shapes_rec(index))
            regions[layer] = (region + flat, shapes + flat.count())
    return {layer: (region.merged(), shapes) for layer, (region, shapes) in regions.items()}


def hole_count(region):
    return sum(polygon.holes() for polygon in region.each())


# Prints the comparison lines of a polygon text with a layout read by KLayout.
def compare(text_path, layout, union):
    found = layout_regions(layout)
    expected = text_regions(text_path, layout.dbu, union)
    for layer in sorted(set(expected) | set(found)):
        a = expected.get(layer, pya.Region())
        b, shapes = found.get(layer, (pya.Region(), 0))
        print(
            "layer %d text %d gds %d differ %d band %d polygons %d %d holes %d %d boundaries %d"
            % (layer, a.area(), b.area(), (a ^ b).area(), b.perimeter(), a.count(), b.count(),
               hole_count(a), hole_count(b), shapes)
        )


if __name__ == "__main__" and "gds" in globals():
    stream = pya.Layout()
    stream.read(gds)
    print("dbu %g" % stream.dbu)
    compare(text, stream, globals().get("rings") == "union")
