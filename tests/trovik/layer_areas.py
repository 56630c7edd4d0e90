# Run by klayout in batch mode:  klayout -b -r layer_areas.py -rd folder=<folder>
# For every "<name>.gds" in the folder that has trovik's polygon text "<name>.gds.txt"
# beside it, writes "<name>.gds.areas" with one line per layer number:
#   layer klayout_area trovik_area difference_area grid_band_area
# all in square micrometres. klayout_area is klayout's own reading of the stream,
# flattened from its top cell; trovik_area is that of the polygon text; difference_area
# is covered by one of them and not by the other; grid_band_area is the outline length
# of klayout's reading times the database unit, the most that rounding to the grid can
# move. Areas are those of the merged region of the layer (overlaps count once, all
# datatypes together), on the stream's database unit grid.
import glob
import os

import pya


def stream_regions(layout):
    top = layout.top_cell()
    regions = {}
    for index in layout.layer_indexes():
        layer = layout.get_info(index).layer
        regions.setdefault(layer, pya.Region())
        regions[layer].insert(pya.Region(top.begin_shapes_rec(index)))
    return regions


def polygon_text_regions(path, dbu):
    with open(path) as text:
        lines = [line.strip() for line in text]
    regions = {}
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if not words:
            i += 1
            continue
        count, layer = int(words[1]), int(words[2])
        points = [pya.DPoint(*map(float, line.split()[:2])) for line in lines[i + 1:i + 1 + count]]
        regions.setdefault(layer, pya.Region())
        regions[layer].insert(pya.DPolygon(points, True).to_itype(dbu))
        i += 1 + count
    return regions


for gds in sorted(glob.glob(os.path.join(folder, "*.gds"))):
    if not os.path.exists(gds + ".txt"):
        continue
    layout = pya.Layout()
    layout.read(gds)
    dbu = layout.dbu
    streams = stream_regions(layout)
    texts = polygon_text_regions(gds + ".txt", dbu)
    with open(gds + ".areas", "w") as out:
        for layer in sorted(set(streams) | set(texts)):
            stream = streams.get(layer, pya.Region()).merged()
            text = texts.get(layer, pya.Region()).merged()
            areas = [stream.area() * dbu * dbu, text.area() * dbu * dbu,
                     (stream ^ text).area() * dbu * dbu, stream.perimeter() * dbu * dbu]
            out.write("%d %.17g %.17g %.17g %.17g\n" % (layer, *areas))
